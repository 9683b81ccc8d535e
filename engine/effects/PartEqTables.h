#pragma once
#include <complex>
#include <cstdint>

// Coefficient tables of the part equaliser, per internal rate, as 16-bit
// integers (used divided by 32768 and the scale of each column). Built once
// from their design rules the first time they are asked for.
namespace PartEqTables {

inline constexpr int kGainSteps = 31;       // gain index 0..30, 15 flat
inline constexpr int kMidFrequencies = 17;  // 200 Hz .. 8000 Hz
inline constexpr int kMidQs = 5;            // Q about 0.5, 1, 2, 4, 8
inline constexpr int kRates = 3;            // 32000, 44100, 48000 Hz

struct ShelfRow {
  int16_t a;
  int16_t b;
  int16_t c;
};
struct MidBoostRow {
  int16_t a;
  int16_t b;
  int16_t c;
};
struct MidCutRow {
  int16_t a;
  int16_t b;
  int16_t c;
  int16_t d;
};

// Row of a rate: 0 for 32000, 1 for 44100, 2 for 48000 Hz; -1 for any other.
int RateRow(uint32_t rate);

const ShelfRow& LowShelf(int rateRow, int gain);
const ShelfRow& HighShelf(int rateRow, int gain);
// n = frequency index + 17 x rate row.
int16_t MidFrequency(int n);
const MidBoostRow& MidBoost(int n, int q);
const MidCutRow& MidCut(int n, int gain, int q);  // gain 0..14
int16_t MidGainQ0(int n, int boostStep);          // boost step = gain - 15, 0..15
int16_t MidGainBoost(int boostStep);              // Q index 1..4

// Response of the middle band's second integrator per unit input scale M at
// w0 radians per sample, for the coefficients F, D and E.
std::complex<double> MidBandResponse(double w0, double f, double d, double e);

extern const uint32_t kMidFrequencyHz[kMidFrequencies];

}  // namespace PartEqTables
