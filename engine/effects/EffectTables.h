#pragma once
#include <array>
#include <cstdint>

// Constant tables of the chorus/delay, shared in part with the reverb
// algorithms. Q15 values are used divided by 32768.

// Level curve of the chorus level, feedback and delay tap levels, and of the
// reverb level (index 0..127).
extern const uint16_t kChorusLevelCurve[128];
// Chorus LFO rates in Hz (index 0..127).
extern const std::array<float, 128> kChorusRate;
extern const uint16_t kChorusDepth[128];
// Phase offset of the second chorus tap, 16384 = half an LFO period (index 0..90).
extern const std::array<uint16_t, 91> kChorusPhase;
// Pre-delay lengths in samples at 32000 Hz (index 0..127).
extern const std::array<uint16_t, 128> kPreDelay;
// Signed delay feedback (index 0..98, 49 none).
extern const std::array<int16_t, 99> kDelayFeedback;

inline constexpr int kEffectRates = 3;
// Row of an internal rate in the per-rate tables: 0 for 32000, 1 for 44100,
// 2 for 48000 Hz; -1 for any other rate.
int EffectRateRow(uint32_t rate);

// Per rate and cutoff index 0..16: low-pass gain, high-pass gain, pole.
struct ChorusFilterRow {
  int16_t lowPass;
  int16_t highPass;
  int16_t a1;
};
extern const ChorusFilterRow kChorusFilter[kEffectRates][17];

// Per rate and index 0..17: one-pole low-pass gain and pole; 17 passes.
struct DampingRow {
  int16_t b0;
  int16_t a1;
};
extern const DampingRow kDampingCoef[kEffectRates][18];
