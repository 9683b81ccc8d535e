/*
 * Turns a stereo note into one loudness figure. The constructor derives two filter stages for the
 * sample rate, Weight runs a channel through both and adds its squared output to a shared array,
 * and MomentaryPeakDb slides a window over that array and converts the largest mean to dB. The
 * meter keeps just the rate and the coefficients, so one measurement leaves nothing behind for the
 * next.
 */
#include "tools/dataset/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWindowSeconds = 0.4;
constexpr double kHopSeconds = 0.1;

}  // namespace

// The two stages from their analogue prototypes, so any sample rate gets the
// curve the 48 kHz coefficients of the recommendation describe.
CLoudnessMeter::CLoudnessMeter(double sampleRate) : m_rate(sampleRate) {
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / m_rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    m_shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / m_rate);
    const double a0 = 1.0 + k / q + k * k;
    m_highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
}

// Adds the squares of the weighted signal to `squares`.
void CLoudnessMeter::Weight(const float* input, size_t frames, double* squares) const {
  // The delay states start at zero on each call, so the right channel does not inherit the left
  // one's tail.
  double s1 = 0.0, s2 = 0.0, h1 = 0.0, h2 = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    const double x = input[i];
    const double y = m_shelf.b0 * x + s1;
    s1 = m_shelf.b1 * x - m_shelf.a1 * y + s2;
    s2 = m_shelf.b2 * x - m_shelf.a2 * y;
    const double z = m_highPass.b0 * y + h1;
    h1 = m_highPass.b1 * y - m_highPass.a1 * z + h2;
    h2 = m_highPass.b2 * y - m_highPass.a2 * z;
    squares[i] += z * z;
  }
}

double CLoudnessMeter::MomentaryPeakDb(const float* left, const float* right, size_t frames) const {
  if (frames == 0) return kSilenceDb;
  std::vector<double> squares(frames, 0.0);
  Weight(left, frames, squares.data());
  Weight(right, frames, squares.data());
  std::vector<double> sums(frames + 1, 0.0);
  // sums[i] is the total of the first i squares, so a window's energy is one subtraction.
  for (size_t i = 0; i < frames; ++i) sums[i + 1] = sums[i] + squares[i];
  const size_t window = static_cast<size_t>(std::lround(kWindowSeconds * m_rate));
  const size_t hop = static_cast<size_t>(std::lround(kHopSeconds * m_rate));
  double loudest = 0.0;
  for (size_t start = 0;; start += hop) {
    const size_t end = std::min(frames, start + window);
    // Divides by the full window even where end was cut: at 48 kHz a 9600-frame note is averaged
    // over 19200 frames, which reads 3 dB lower.
    loudest = std::max(loudest, (sums[end] - sums[start]) / static_cast<double>(window));
    if (end == frames) break;
  }
  // The logarithm of zero would be minus infinity.
  if (loudest <= 0.0) return kSilenceDb;
  return -0.691 + 10.0 * std::log10(loudest);
}
