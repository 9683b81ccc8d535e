#pragma once
#include <cstdint>

// One clock shared by the LFOs of one (part, tone, LFO): LFOs that are not
// synchronised to the key start from its phase and share its random value.
struct SharedLfoClock {
  float rate = 0.0f;         // the internal rate in Hz
  float block = 0.0f;        // engine block length in frames
  uint32_t phase = 0;        // one full cycle = 2^32
  uint32_t increment = 0;    // phase advance per engine block
  uint16_t randomValue = 0;  // drawn by the first LFO that uses the clock in a block
  uint8_t randomDrawn = 0;
  float period = 0.0f;  // seconds per cycle; 0 = none given yet

  // A period of 0 is ignored.
  void SetPeriod(float seconds);
  void RecomputeIncrement();
};

// Clock of (part, tone, LFO).
constexpr int SharedLfoClockIndex(int part, int tone, int lfo) { return (part * 4 + tone) * 2 + lfo; }
