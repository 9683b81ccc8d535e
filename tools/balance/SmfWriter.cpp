/*
 * Turns timed messages into a one-track MIDI file image. The track is built first, because its
 * byte length has to stand in the chunk header before it. Times are absolute on input and become
 * differences between neighbouring events.
 */
#include "tools/balance/SmfWriter.h"

#include <algorithm>
#include <cmath>

namespace {

void PutBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Seven bits per byte, highest group first, with the top bit set on all but the last: 200 becomes
// 0x81 0x48. Five groups cover 32 bits.
void PutVariable(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

int MessageSize(uint8_t status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3; }

}  // namespace

std::vector<uint8_t> CSmfWriter::Write(const std::vector<TimedMessage>& messages) {
  std::vector<TimedMessage> sorted = messages;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });
  std::vector<uint8_t> track;
  PutVariable(track, 0);
  track.insert(track.end(), {0xFF, 0x51, 0x03});
  PutBe(track, 1000000, 3);
  uint32_t now = 0;
  for (const TimedMessage& message : sorted) {
    const auto tick = static_cast<uint32_t>(std::lround(std::max(0.0, message.seconds) * 1000.0));
    // The subtraction is unsigned, so the smaller of the two is taken off to keep the difference
    // from wrapping below zero.
    PutVariable(track, tick - std::min(tick, now));
    now = std::max(now, tick);
    track.insert(track.end(), message.bytes, message.bytes + MessageSize(message.bytes[0]));
  }
  PutVariable(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
  PutBe(out, 6, 4);
  PutBe(out, 0, 2);
  PutBe(out, 1, 2);
  PutBe(out, 1000, 2);
  out.insert(out.end(), {'M', 'T', 'r', 'k'});
  PutBe(out, static_cast<uint32_t>(track.size()), 4);
  out.insert(out.end(), track.begin(), track.end());
  return out;
}
