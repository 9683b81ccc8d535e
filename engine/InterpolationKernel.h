#pragma once
#include <array>
#include <cstdint>

// The renderer's four-tap interpolation kernel: row r serves the fraction r/128
// of a sample; its four integers are multiples of 8 that add up to 32768, and
// the taps are stored as those integers / 32767.
//
// The rows for every eighth fraction (and the last) are the measured kernel;
// the rows between them come from one curve. Tap k of row r samples a single
// function K(d) at d = k - 1 - r/128, so the given rows are 69 samples of K on
// [-2, 2] (with K(-2) = 0). K is the monotone piecewise-cubic (Fritsch-Carlson)
// interpolant of those samples; each other row takes K at its four taps,
// scales them to add up to 32768, rounds each to a multiple of 8 and gives the
// rounding remainder to its largest tap.
namespace interpolation_kernel_detail {

inline constexpr int kGivenRows = 17;
inline constexpr int kGivenRowIndex[kGivenRows] = {0,  8,  16, 24, 32,  40,  48,  56, 64,
                                                   72, 80, 88, 96, 104, 112, 120, 127};
inline constexpr int32_t kGivenRowTaps[kGivenRows][4] = {
    {5688, 21400, 5680, 0},    {4720, 21296, 6728, 24},   {3856, 20992, 7872, 48},   {3112, 20480, 9080, 96},
    {2472, 19784, 10352, 160}, {1928, 18928, 11656, 256}, {1472, 17928, 12976, 392}, {1104, 16800, 14296, 568},
    {808, 15576, 15584, 800},  {568, 14304, 16800, 1096}, {392, 12976, 17928, 1472}, {256, 11656, 18928, 1928},
    {152, 10352, 19784, 2480}, {80, 9080, 20480, 3128},   {40, 7864, 20992, 3872},   {16, 6728, 21296, 4728},
    {8, 5800, 21408, 5552},
};

// Samples of K in units of 1/128 of a slot: d128 = 128 (k - 1) - r.
inline constexpr int kSamples = kGivenRows * 4 + 1;

struct Curve {
  double x[kSamples] = {};
  double y[kSamples] = {};
  double slope[kSamples] = {};
  int count = 0;
};

constexpr Curve BuildCurve() {
  Curve c;
  // K(-2) = 0: the first tap of the row one slot on from row 0.
  c.x[c.count] = -256.0;
  c.y[c.count] = 0.0;
  ++c.count;
  for (int g = 0; g < kGivenRows; ++g) {
    for (int k = 0; k < 4; ++k) {
      c.x[c.count] = 128.0 * (k - 1) - kGivenRowIndex[g];
      c.y[c.count] = kGivenRowTaps[g][k];
      ++c.count;
    }
  }
  // Sort by position (insertion sort; a constant expression).
  for (int i = 1; i < c.count; ++i) {
    for (int j = i; j > 0 && c.x[j - 1] > c.x[j]; --j) {
      double tx = c.x[j], ty = c.y[j];
      c.x[j] = c.x[j - 1];
      c.y[j] = c.y[j - 1];
      c.x[j - 1] = tx;
      c.y[j - 1] = ty;
    }
  }
  // Fritsch-Carlson slopes: zero at a local extremum, else a weighted harmonic mean.
  double secant[kSamples] = {};
  for (int i = 0; i + 1 < c.count; ++i) secant[i] = (c.y[i + 1] - c.y[i]) / (c.x[i + 1] - c.x[i]);
  c.slope[0] = secant[0];
  c.slope[c.count - 1] = secant[c.count - 2];
  for (int i = 1; i + 1 < c.count; ++i) {
    double a = secant[i - 1], b = secant[i];
    if (a * b <= 0.0) {
      c.slope[i] = 0.0;
      continue;
    }
    double h0 = c.x[i] - c.x[i - 1], h1 = c.x[i + 1] - c.x[i];
    double w1 = 2.0 * h1 + h0, w2 = h1 + 2.0 * h0;
    c.slope[i] = (w1 + w2) / (w1 / a + w2 / b);
  }
  return c;
}

constexpr double Evaluate(const Curve& c, double x) {
  if (x <= c.x[0]) return c.y[0];
  for (int i = 0; i + 1 < c.count; ++i) {
    if (x > c.x[i + 1]) continue;
    double h = c.x[i + 1] - c.x[i];
    double t = (x - c.x[i]) / h;
    double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * c.y[i] + (t3 - 2 * t2 + t) * h * c.slope[i] + (-2 * t3 + 3 * t2) * c.y[i + 1] +
           (t3 - t2) * h * c.slope[i + 1];
  }
  return c.y[c.count - 1];
}

constexpr int32_t RoundToEight(double v) {
  if (v <= 0.0) return 0;
  return 8 * static_cast<int32_t>(v / 8.0 + 0.5);
}

using IntegerTable = std::array<std::array<int32_t, 4>, 128>;

constexpr IntegerTable BuildIntegerTable() {
  IntegerTable table{};
  Curve curve = BuildCurve();
  for (int r = 0; r < 128; ++r) {
    double raw[4] = {};
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
      raw[k] = Evaluate(curve, 128.0 * (k - 1) - r);
      sum += raw[k];
    }
    int32_t total = 0;
    int largest = 0;
    for (int k = 0; k < 4; ++k) {
      table[r][k] = RoundToEight(raw[k] * 32768.0 / sum);
      total += table[r][k];
      if (table[r][k] > table[r][largest]) largest = k;
    }
    table[r][largest] += 32768 - total;
  }
  for (int g = 0; g < kGivenRows; ++g) {
    for (int k = 0; k < 4; ++k) table[kGivenRowIndex[g]][k] = kGivenRowTaps[g][k];
  }
  return table;
}

struct alignas(16) FloatTable {
  float row[128][4];
};

constexpr FloatTable BuildFloatTable(const IntegerTable& integers) {
  FloatTable table{};
  for (int r = 0; r < 128; ++r) {
    for (int k = 0; k < 4; ++k) table.row[r][k] = static_cast<float>(integers[r][k]) / 32767.0f;
  }
  return table;
}

}  // namespace interpolation_kernel_detail

inline constexpr interpolation_kernel_detail::IntegerTable kInterpolationKernelInteger =
    interpolation_kernel_detail::BuildIntegerTable();
// 16-byte aligned rows, so the SSE build loads a row as one vector.
inline constexpr interpolation_kernel_detail::FloatTable kInterpolationKernel =
    interpolation_kernel_detail::BuildFloatTable(kInterpolationKernelInteger);
