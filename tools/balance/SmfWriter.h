#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/balance/BalanceNotes.h"

// Writes channel messages as a Standard MIDI File of format 0 whose ticks
// are milliseconds (1000 ticks per quarter note at 60 beats per minute).
class CSmfWriter {
 public:
  // The messages in time order (ties keep their order); an image to write.
  static std::vector<uint8_t> Write(const std::vector<TimedMessage>& messages);
};
