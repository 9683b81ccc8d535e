#pragma once
// Renders one balance note alone through a plug-in instance.
#include <cstdint>
#include <vector>

#include "plugin/SynthPlugin.h"
#include "tools/balance/BalanceNotes.h"
#include "tools/dataset/PluginPlayer.h"

namespace notetest {

constexpr double kRate = 44100.0;

// The channel's selection, the key held for `holdSeconds`, `seconds` of
// sound from the start of its slot; then every sound on the channel is cut,
// so the next note starts in silence.
inline StereoRender RenderNote(CSynthPlugin& plugin, const BalanceVoice& voice, double holdSeconds, double seconds) {
  std::vector<TimedMessage> messages;
  AppendBalanceMessages(voice, holdSeconds, 0.0, messages);
  StereoRender out = CPluginPlayer::Render(plugin, messages, seconds, kRate);
  const std::vector<TimedMessage> cut{
      {0.0, {static_cast<uint8_t>(0x80 | voice.channel), static_cast<uint8_t>(voice.key), 0}},
      {0.0, {static_cast<uint8_t>(0xB0 | voice.channel), 120, 0}}};
  CPluginPlayer::Render(plugin, cut, 2.0 * CPluginPlayer::kHostFrames / kRate, kRate);
  return out;
}

}  // namespace notetest
