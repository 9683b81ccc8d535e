/*
 * Renders a plug-in to stereo by acting as its host: time is cut into blocks of 512 frames, and
 * each block first delivers its MIDI and then asks for audio. Render owns the position in the
 * message list and passes it by reference to SendCall, which moves it past what it has sent, so
 * messages must be sorted by time.
 */
#include "tools/dataset/PluginPlayer.h"

#include <algorithm>
#include <cmath>

#include "plugin/SynthPlugin.h"

void CPluginPlayer::SendCall(CSynthPlugin& plugin, const std::vector<TimedMessage>& messages, size_t& next,
                             int64_t callStart, double rate) {
  std::vector<VstMidiEvent> midi;
  for (; next < messages.size(); ++next) {
    const auto frame = static_cast<int64_t>(std::llround(messages[next].seconds * rate));
    // At 44100 Hz a message at 0.02 s falls on frame 882: the call starting at 0 stops here, and
    // the call starting at 512 sends it with offset 370.
    if (frame >= callStart + kHostFrames) break;
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = static_cast<int32_t>(std::max<int64_t>(0, frame - callStart));
    for (int b = 0; b < 3; ++b) event.midiData[b] = static_cast<char>(messages[next].bytes[b]);
    midi.push_back(event);
  }
  if (midi.empty()) return;
  // The event records stay in `midi` and the list holds pointers to them, so `midi` must not grow
  // from here on.
  std::vector<char> block(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*));
  auto* list = reinterpret_cast<VstEvents*>(block.data());
  list->numEvents = static_cast<int32_t>(midi.size());
  // The list runs past the two pointers the record declares.
  VstEvent** slots = &list->events[0];
  for (size_t i = 0; i < midi.size(); ++i) slots[i] = reinterpret_cast<VstEvent*>(&midi[i]);
  plugin.processEvents(list);
}

StereoRender CPluginPlayer::Render(CSynthPlugin& plugin, const std::vector<TimedMessage>& messages, double seconds,
                                   double rate) {
  StereoRender out;
  std::vector<std::vector<float>> channels(8, std::vector<float>(kHostFrames));
  float* outputs[8];
  for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
  size_t next = 0;
  const auto total = static_cast<int64_t>(seconds * rate);
  out.left.reserve(static_cast<size_t>(total));
  out.right.reserve(static_cast<size_t>(total));
  for (int64_t start = 0; start < total; start += kHostFrames) {
    SendCall(plugin, messages, next, start, rate);
    plugin.processReplacing(nullptr, outputs, kHostFrames);
    // The plug-in is asked for full blocks even at the end; the surplus of the last one is cut off
    // here.
    const auto keep = static_cast<size_t>(std::min<int64_t>(kHostFrames, total - start));
    out.left.insert(out.left.end(), channels[0].begin(), channels[0].begin() + keep);
    out.right.insert(out.right.end(), channels[1].begin(), channels[1].begin() + keep);
  }
  return out;
}
