#pragma once
#include <array>
#include <cstdint>

#include "engine/effects/EffectTables.h"

// Tables shared by reverb algorithms B and C (Q15 unless said). The per-rate
// tables take the row of EffectRateRow.

// Decay gain g x 32768 per time value 0..127.
extern const int16_t kReverbTime[128];
// Size factor x 4096 per rate and size 0..7; 48000 Hz at size 7 is 1.0.
extern const uint16_t kReverbSize[kEffectRates][8];
// Feedback coefficient of the output low-pass per rate and high cut 0..19.
extern const int16_t kReverbHighCut[kEffectRates][20];
// Pole of the low shelf per rate and corner 0..19 (50 Hz to 4 kHz).
extern const int16_t kShelfLowCorner[kEffectRates][20];
// Pole of the high shelf per rate and corner 0..7 (4 kHz to 20 kHz).
extern const int16_t kShelfHighCorner[kEffectRates][8];
// Shelf gain per gain index 0..36: 1 dB steps from -36 dB to 0 dB (32768).
extern const std::array<int32_t, 37> kShelfGain;
