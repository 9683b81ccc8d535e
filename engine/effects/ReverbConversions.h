#pragma once
#include <cstdint>

#include "engine/effects/ReverbNetwork.h"

// Conversions the figure-of-eight algorithms (B and C) share: the decay gains
// of a time value, the one-pole high cut and the two tank shelves, each at
// the effect rate in force.
struct ReverbTimeGains {
  float g = 0.0f;
  float negG = 0.0f;
  float bassGain = 0.0f;
};
ReverbTimeGains ReverbTimeGainsFrom(int32_t timeGain);

struct ReverbHighCut {
  float in = 1.0f;
  float feedback = 0.0f;
};
// Value 20 is the open filter.
ReverbHighCut ReverbHighCutAt(uint32_t rate, uint16_t v);

// Read offset of the pre-delay line, kept within its region (offsets 1..4800)
// so the longest values at 48000 Hz never read the input diffusers' memory.
uint32_t ReverbPreDelayAt(uint32_t rate, uint16_t v);

ReverbShelf ReverbLowShelfAt(uint32_t rate, uint16_t freq, uint16_t gain);
ReverbShelf ReverbHighShelfAt(uint32_t rate, uint16_t freq, uint16_t gain);
