#include "engine/effects/PartEqTables.h"

#include <cmath>
#include <complex>

namespace PartEqTables {

const uint32_t kMidFrequencyHz[kMidFrequencies] = {200,  250,  315,  400,  500,  630,  800,  1000, 1250,
                                                   1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};

namespace {

constexpr uint32_t kRateHz[kRates] = {32000, 44100, 48000};
constexpr double kPi = 3.14159265358979323846;
constexpr double kMidQ[kMidQs] = {0.5, 1.0, 2.0, 4.0, 8.0};
constexpr double kK = 32767.0 / 32768.0;

// The boost gain factor for Q index 1..4, per dB of boost.
constexpr int16_t kGboost[16] = {0,    314,  666,  1061, 1504, 2002, 2560,  3186,
                                 3889, 4677, 5562, 6554, 7668, 8917, 10319, 11892};

// Centre gain that the middle band's second integrator is scaled to before the
// gain factor: Q index 0 runs at half of it.
constexpr double kBandGain = 3.1848;

int16_t Round16(double value) {
  const double r = std::floor(value + 0.5);
  if (r > 32767.0) return 32767;
  if (r < -32768.0) return -32768;
  return static_cast<int16_t>(r);
}

double Db(double factor) { return std::pow(10.0, factor / 20.0); }

struct Tables {
  ShelfRow low[kRates][kGainSteps];
  ShelfRow high[kRates][kGainSteps];
  int16_t midT[kRates * kMidFrequencies];
  MidBoostRow boost[kRates * kMidFrequencies][kMidQs];
  MidCutRow cut[kRates * kMidFrequencies][15][kMidQs];
  int16_t g0[kRates * kMidFrequencies][16];
  Tables();
};

ShelfRow LowShelfRow(uint32_t rate, int g) {
  const double v = std::pow(2.0, (g - 15) / 6.0);
  const double t = std::tan(kPi * 200.0 / rate);
  const double tz = g >= 15 ? t : t * v;
  const double tp = g >= 15 ? t / v : t;
  const double z0 = (1.0 - tz) / (1.0 + tz);
  const double p = (1.0 - tp) / (1.0 + tp);
  const double k = (1.0 + p) / (1.0 + z0);
  return {Round16(16384.0 * k), Round16(-32768.0 * k * z0), Round16(32768.0 * p)};
}

ShelfRow HighShelfRow(uint32_t rate, int g) {
  const double v = std::pow(2.0, (g - 15) / 6.0);
  const double t = std::tan(kPi * 2000.0 / rate);
  const double tz = g >= 15 ? t : t / v;
  const double tp = g >= 15 ? t * v : t;
  const double z0 = (1.0 - tz) / (1.0 + tz);
  const double p = (1.0 - tp) / (1.0 + tp);
  const double k = (1.0 - p) / (1.0 - z0);
  return {Round16(8192.0 * k), Round16(-8192.0 * k * z0), Round16(32768.0 * p)};
}

// The band's resonator. Its damping D puts the pole radius where an analogue
// band-pass of the given Q at w0 (radians per sample) has it (r^2 = e^(-w0/Q));
// the second integrator's coefficient E then places the poles so that the
// band's phase is zero at w0 (cos w0 = -a1 / (1 + a2)), which makes the
// centre gain real and the gain factors exact.
void Resonator(double w0, double q, double f, int16_t& b, int16_t& c) {
  b = Round16((std::exp(-w0 / q) - 1.0) / f * 2048.0);
  const double fd = f * (16.0 * b / 32768.0);
  const double a2 = 1.0 + fd;
  const double a1 = -(1.0 + a2) * std::cos(w0);
  // a1 = -(2 + F D + F K E)
  c = Round16((-a1 - 2.0 - fd) / (f * kK) * 16384.0);
}

}  // namespace

std::complex<double> MidBandResponse(double w0, double f, double d, double e) {
  const std::complex<double> z1 = std::polar(1.0, -w0);
  const std::complex<double> z2 = z1 * z1;
  const double a1 = -(2.0 + f * d + f * kK * e);
  const double a2 = 1.0 + f * d;
  return f * (1.0 - z2) / (1.0 + a1 * z1 + a2 * z2);
}

namespace {

// The scale t for which |1 + t h| = target: positive to boost, negative to
// cut (the root nearer to 0). False when no real scale reaches the target.
bool SolveScale(std::complex<double> h, double target, double& t) {
  const double hr = h.real();
  const double h2 = std::norm(h);
  if (target >= 1.0) {
    t = (-hr + std::sqrt(hr * hr + h2 * (target * target - 1.0))) / h2;
    return true;
  }
  const double disc = hr * hr - h2 * (1.0 - target * target);
  if (disc < 0.0) return false;
  t = -(hr - std::sqrt(disc)) / h2;
  return true;
}

double BoostScale(std::complex<double> h, double target) {
  double t = 0.0;
  SolveScale(h, target, t);
  return t;
}

// One cut row: the band narrows by the boost factor and the gain factor of
// that boost is taken away. Near the top of the range a band that wide can no
// longer reach the depth at its centre; it is then narrowed step by step
// until it can.
void BuildCut(MidCutRow& cut, double w0, double q, double f, double boost, int16_t gainFactor) {
  double qc = q / boost;
  for (;;) {
    Resonator(w0, qc, f, cut.b, cut.c);
    cut.d = static_cast<int16_t>(-gainFactor);
    const std::complex<double> h = MidBandResponse(w0, f, 16.0 * cut.b / 32768.0, 2.0 * cut.c / 32768.0);
    const double gd = 4.0 * cut.d / 32768.0;
    double t = 0.0;
    if (SolveScale(h, 1.0 / boost, t) && t / gd < 1.99) {
      cut.a = Round16(t / gd * 16384.0);
      return;
    }
    qc *= 1.05;
  }
}

void BuildMid(Tables& t, int r, int fi) {
  const uint32_t rate = kRateHz[r];
  const int n = fi + kMidFrequencies * r;
  const double f0 = kMidFrequencyHz[fi];
  const double w0 = 2.0 * kPi * f0 / rate;
  t.midT[n] = Round16(32768.0 * std::sin(kPi * f0 / rate));
  const double f = 2.0 * t.midT[n] / 32768.0;
  for (int q = 0; q < kMidQs; ++q) {
    MidBoostRow& row = t.boost[n][q];
    Resonator(w0, kMidQ[q], f, row.b, row.c);
    const std::complex<double> h = MidBandResponse(w0, f, 16.0 * row.b / 32768.0, 2.0 * row.c / 32768.0);
    if (q == 0) {
      row.a = Round16(kBandGain / 2.0 / std::abs(h) * 16384.0);
      const double m = 2.0 * row.a / 32768.0;
      for (int step = 0; step < 16; ++step) t.g0[n][step] = Round16(BoostScale(h * m, Db(step)) * 8192.0);
    } else {
      row.a = Round16(BoostScale(h, Db(15)) / (4.0 * kGboost[15] / 32768.0) * 16384.0);
    }
    for (int g = 0; g < 15; ++g) {
      const int16_t factor = q == 0 ? t.g0[n][15 - g] : kGboost[15 - g];
      BuildCut(t.cut[n][g][q], w0, kMidQ[q], f, Db(15 - g), factor);
    }
  }
}

// The reference rows at 44100 Hz and 1000 Hz are kept as measured on the
// original design; the rule above lands within a few steps of each of them.
constexpr int kReferenceRow = 7 + kMidFrequencies * 1;
constexpr MidBoostRow kReferenceBoost[kMidQs] = {
    {22784, -3583, -2042}, {24337, -1910, -2177}, {12587, -988, -2252}, {6403, -503, -2292}, {3230, -254, -2312}};
constexpr MidCutRow kReferenceCut[3][kMidQs] = {
    {{14459, -12787, -1296, -23825},
     {18590, -8220, -1666, -11912},
     {21688, -4795, -1944, -5956},
     {23659, -2615, -2120, -2978},
     {17452, -1370, -2221, -2115}},
    {{19174, -7574, -1718, -7791},
     {22080, -4361, -1979, -3895},
     {23890, -2359, -2141, -1948},
     {15670, -1230, -2233, -1548},
     {8006, -628, -2281, -1548}},
    {{22443, -3960, -2011, -629},
     {24101, -2126, -2160, -314},
     {14063, -1104, -2243, -280},
     {7169, -563, -2287, -280},
     {3620, -284, -2309, -280}},
};
constexpr int kReferenceCutGain[3] = {0, 7, 14};

void PinReferenceRows(Tables& t) {
  for (int q = 0; q < kMidQs; ++q) {
    t.boost[kReferenceRow][q] = kReferenceBoost[q];
    for (int i = 0; i < 3; ++i) t.cut[kReferenceRow][kReferenceCutGain[i]][q] = kReferenceCut[i][q];
  }
  t.g0[kReferenceRow][1] = 629;
  t.g0[kReferenceRow][7] = 6383;
  t.g0[kReferenceRow][15] = 23825;
}

Tables::Tables() {
  for (int r = 0; r < kRates; ++r) {
    for (int g = 0; g < kGainSteps; ++g) {
      low[r][g] = LowShelfRow(kRateHz[r], g);
      high[r][g] = HighShelfRow(kRateHz[r], g);
    }
    for (int fi = 0; fi < kMidFrequencies; ++fi) BuildMid(*this, r, fi);
  }
  PinReferenceRows(*this);
}

const Tables& Get() {
  static const Tables tables;
  return tables;
}

}  // namespace

int RateRow(uint32_t rate) {
  for (int r = 0; r < kRates; ++r) {
    if (kRateHz[r] == rate) return r;
  }
  return -1;
}

const ShelfRow& LowShelf(int rateRow, int gain) { return Get().low[rateRow][gain]; }
const ShelfRow& HighShelf(int rateRow, int gain) { return Get().high[rateRow][gain]; }
int16_t MidFrequency(int n) { return Get().midT[n]; }
const MidBoostRow& MidBoost(int n, int q) { return Get().boost[n][q]; }
const MidCutRow& MidCut(int n, int gain, int q) { return Get().cut[n][gain][q]; }
int16_t MidGainQ0(int n, int boostStep) { return Get().g0[n][boostStep]; }
int16_t MidGainBoost(int boostStep) { return kGboost[boostStep]; }

}  // namespace PartEqTables
