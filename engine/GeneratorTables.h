#pragma once
#include <array>
#include <cstdint>

// Constant tables of the generator's per-block update: pitch ratios in
// tenths of a cent, cutoff and resonance coefficients, and the pan law.
extern const std::array<float, 47> kPitchCoarse;                     // 2^(256 k / 12000)
extern const std::array<float, 256> kPitchFine;                      // 2^(i / 12000)
extern const std::array<float, 11> kOctaveUp;                        // 2^k
extern const std::array<float, 10> kOctaveDown;                      // 2^-(k+1)
extern const std::array<int16_t, 128> kCutoffScale;                  // cutoff units of a cutoff value
extern const std::array<std::array<uint16_t, 64>, 3> kCutoffByRate;  // 32000, 44100, 48000 Hz
extern const uint16_t kResonanceDamping[128];
extern const std::array<float, 127> kPanLaw;

// Row of kCutoffByRate for an internal rate (44100 Hz for any other).
const std::array<uint16_t, 64>& CutoffTableForRate(uint32_t rate);
