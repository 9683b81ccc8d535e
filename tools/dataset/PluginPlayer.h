#pragma once
#include <cstddef>
#include <vector>

#include "tools/dataset/TimedMessage.h"

class CSynthPlugin;

// What a plug-in instance played on its first output pair.
struct StereoRender {
  std::vector<float> left, right;
  size_t Frames() const { return left.size(); }
};

// Plays timed MIDI messages through a plug-in instance the way a host does:
// host calls of 512 frames, every message at its sample offset inside the
// call that covers it.
class CPluginPlayer {
 public:
  static constexpr int kHostFrames = 512;

  // `seconds` of the first pair while the messages (in time order) arrive.
  static StereoRender Render(CSynthPlugin& plugin, const std::vector<TimedMessage>& messages, double seconds,
                             double rate);

 private:
  static void SendCall(CSynthPlugin& plugin, const std::vector<TimedMessage>& messages, size_t& next, int64_t callStart,
                       double rate);
};
