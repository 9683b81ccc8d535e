#pragma once
#include <cstdint>

// One shared LFO clock of the engine, advanced once per engine block. LFOs
// that are not synchronised to the key start from its phase and share its
// random value.
struct SharedLfoClock {
  float rate;
  float block;
  uint32_t phase;      // one cycle = 2^32
  uint32_t increment;  // phase advance per block
  uint16_t randomValue;
  uint8_t randomDrawn;  // a random value was drawn in the current block
  float period;         // 0: no period given yet
};
