#pragma once
#include <cstdint>

// A MIDI channel message at its time in seconds from the start of a phrase.
struct TimedMessage {
  double seconds;
  uint8_t bytes[3];
};
