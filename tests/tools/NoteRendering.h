#pragma once
// Plays timed MIDI messages through a plug-in instance the way a host does:
// host calls of 512 frames, every message at its sample offset inside the
// call that covers it, and the first output pair kept.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plugin/SynthPlugin.h"
#include "tests/support/PluginHarness.h"
#include "tools/balance/BalanceNotes.h"

namespace notetest {

constexpr int kHostFrames = 512;

struct StereoRender {
  std::vector<float> left, right;
  size_t Frames() const { return left.size(); }
};

inline void SendAt(CSynthPlugin& plugin, const std::vector<TimedMessage>& messages, size_t& next, int64_t callStart,
                   double rate) {
  std::vector<VstMidiEvent> midi;
  for (; next < messages.size(); ++next) {
    const auto frame = static_cast<int64_t>(std::llround(messages[next].seconds * rate));
    if (frame >= callStart + kHostFrames) break;
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = static_cast<int32_t>(std::max<int64_t>(0, frame - callStart));
    for (int b = 0; b < 3; ++b) event.midiData[b] = static_cast<char>(messages[next].bytes[b]);
    midi.push_back(event);
  }
  if (midi.empty()) return;
  std::vector<char> block(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = static_cast<int32_t>(midi.size());
  for (size_t i = 0; i < midi.size(); ++i) list->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
  plugin.processEvents(list);
}

// Renders `seconds` of the plug-in's first pair while the messages (in time
// order) arrive.
inline StereoRender Render(CSynthPlugin& plugin, const std::vector<TimedMessage>& messages, double seconds,
                           double rate = 44100.0) {
  StereoRender out;
  plugintest::HostOutputs host(kHostFrames);
  size_t next = 0;
  const auto total = static_cast<int64_t>(seconds * rate);
  for (int64_t start = 0; start < total; start += kHostFrames) {
    SendAt(plugin, messages, next, start, rate);
    plugin.processReplacing(nullptr, host.outputs, kHostFrames);
    const auto keep = static_cast<size_t>(std::min<int64_t>(kHostFrames, total - start));
    out.left.insert(out.left.end(), host.channels[0].begin(), host.channels[0].begin() + keep);
    out.right.insert(out.right.end(), host.channels[1].begin(), host.channels[1].begin() + keep);
  }
  return out;
}

// One note alone: the channel's selection, the key held for `holdSeconds`,
// `seconds` of sound from the start of its slot; then every sound on the
// channel is cut, so the next note starts in silence.
inline StereoRender RenderNote(CSynthPlugin& plugin, const BalanceVoice& voice, double holdSeconds, double seconds,
                               double rate = 44100.0) {
  std::vector<TimedMessage> messages;
  AppendBalanceMessages(voice, holdSeconds, 0.0, messages);
  StereoRender out = Render(plugin, messages, seconds, rate);
  const std::vector<TimedMessage> cut{{0.0, {static_cast<uint8_t>(0x80 | voice.channel), static_cast<uint8_t>(voice.key), 0}},
                                      {0.0, {static_cast<uint8_t>(0xB0 | voice.channel), 120, 0}}};
  Render(plugin, cut, 2.0 * kHostFrames / rate, rate);
  return out;
}

}  // namespace notetest
