/*
 * Builds the lookup tables declared in the header once, during static initialisation, so later
 * readers only index them. Small builder functions fill most tables from formulas in double
 * precision or integers, while the pan law and the resonance damping start from literal numbers.
 * Initialisers of other source files must not read the built tables, since the order between files
 * is unspecified.
 */
#include "engine/GeneratorTables.h"

#include <cmath>

namespace {

// Each entry is computed directly as 2^(first + step * i) and narrowed to float last, so no
// rounding error builds up along the table.
template <size_t N>
std::array<float, N> PowerTable(double step, double first) {
  std::array<float, N> t{};
  for (size_t i = 0; i < N; ++i) t[i] = static_cast<float>(std::exp2(first + step * static_cast<double>(i)));
  return t;
}

std::array<int16_t, 128> BuildCutoffScale() {
  std::array<int16_t, 128> t{};
  // Integer division truncates: 64 gives 7041, and 127 gives exactly 13972.
  for (int k = 0; k < 128; ++k) t[k] = static_cast<int16_t>(k * 13972 / 127);
  return t;
}

// 32768 x 2 sin(pi fc / rate), fc rising by 256 cents per entry from
// 4.9735 Hz; 65535 once fc reaches half the rate or the value passes 65535.
std::array<uint16_t, 64> BuildCutoffRow(double rate) {
  std::array<uint16_t, 64> t{};
  const double pi = 3.14159265358979323846;
  // Past half the rate the sine falls again, so this flag holds the rest of the row at its
  // maximum; at 32000 Hz that starts at entry 55.
  bool above = false;
  for (int i = 0; i < 64; ++i) {
    const double fc = 4.9735 * std::exp2(256.0 * i / 1200.0);
    if (fc >= rate / 2.0) above = true;
    const double v = std::round(32768.0 * 2.0 * std::sin(pi * fc / rate));
    // The clamp comes before the cast, because 65536 would wrap to 0 in 16 bits.
    t[i] = (above || v > 65535.0) ? 65535 : static_cast<uint16_t>(v);
  }
  return t;
}

// Numerators of the pan law over 127; every index from 90 on is 127.
const uint8_t kPanLawNumerators[90] = {
    0,  1,  2,   4,   5,   7,   8,   9,   11,  12,  14,  15,  16,  18,  19,  21,  22,  23,  25,  26,  28, 29, 31,
    32, 33, 35,  36,  38,  39,  40,  42,  43,  45,  46,  47,  49,  50,  52,  53,  55,  56,  57,  59,  60, 62, 63,
    64, 66, 67,  69,  70,  71,  73,  74,  76,  77,  79,  80,  81,  83,  84,  86,  87,  89,  89,  91,  93, 94, 95,
    97, 98, 100, 101, 103, 104, 105, 107, 108, 110, 111, 112, 114, 115, 117, 118, 119, 121, 122, 124, 125};

std::array<float, 127> BuildPanLaw() {
  std::array<float, 127> t{};
  for (int i = 0; i < 127; ++i) t[i] = static_cast<float>(i < 90 ? kPanLawNumerators[i] : 127) / 127.0f;
  return t;
}

}  // namespace

// 47 coarse steps of 256 and 256 fine steps span an octave of 12000: 7000 = 27 * 256 + 88, so its
// ratio is kPitchCoarse[27] * kPitchFine[88].
const std::array<float, 47> kPitchCoarse = PowerTable<47>(256.0 / 12000.0, 0.0);
const std::array<float, 256> kPitchFine = PowerTable<256>(1.0 / 12000.0, 0.0);
const std::array<float, 11> kOctaveUp = PowerTable<11>(1.0, 0.0);
// Starts at one octave down, so entry 0 is 0.5, not 1.
const std::array<float, 10> kOctaveDown = PowerTable<10>(-1.0, -1.0);
const std::array<int16_t, 128> kCutoffScale = BuildCutoffScale();
// The row order must match the indices in CutoffTableForRate.
const std::array<std::array<uint16_t, 64>, 3> kCutoffByRate = {BuildCutoffRow(32000.0), BuildCutoffRow(44100.0),
                                                               BuildCutoffRow(48000.0)};
const std::array<float, 127> kPanLaw = BuildPanLaw();

// Damping of the resonant filter for resonance 0..127; measured, no formula.
const uint16_t kResonanceDamping[128] = {
    32768, 31712, 30690, 29701, 28745, 27818, 26922, 26055, 25215, 24403, 23617, 22856, 22120, 21407, 20717, 20050,
    19404, 18779, 18174, 17588, 17022, 16473, 15942, 15429, 14932, 14451, 13985, 13535, 13098, 12676, 12268, 11873,
    11490, 11120, 10762, 10415, 10080, 9755,  9441,  9136,  8842,  8557,  8281,  8015,  7756,  7506,  7265,  7031,
    6804,  6585,  6373,  6167,  5969,  5776,  5590,  5410,  5236,  5067,  4904,  4746,  4593,  4445,  4302,  4163,
    4029,  3899,  3774,  3652,  3534,  3420,  3310,  3204,  3100,  3000,  2904,  2810,  2720,  2632,  2547,  2465,
    2386,  2309,  2234,  2162,  2093,  2025,  1960,  1897,  1836,  1777,  1719,  1664,  1610,  1558,  1508,  1460,
    1413,  1367,  1323,  1280,  1239,  1199,  1160,  1123,  1087,  1052,  1018,  985,   836,   809,   783,   758,
    710,   665,   623,   583,   546,   529,   448,   394,   340,   295,   250,   130,   102,   74,    37,    0};

const std::array<uint16_t, 64>& CutoffTableForRate(uint32_t rate) {
  if (rate == 32000) return kCutoffByRate[0];
  if (rate == 48000) return kCutoffByRate[2];
  return kCutoffByRate[1];
}
