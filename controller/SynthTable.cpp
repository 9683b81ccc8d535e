/*
 * Supplies the synthesizer's parameter curves: velocity scaling, envelope and LFO times,
 * portamento, stretch tuning, tempo-synced lengths and random spread. The Build functions fill in
 * whole tables from a few known rows when the program starts, and the public functions then clamp
 * or reject their input and look the value up, some of them scaling it by key, velocity or tempo.
 * After start-up the tables are read only. The one state that changes is the noise register, which
 * LfsrStep writes and NextRandom reads back.
 */
#include "controller/SynthTable.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace SynthTable {
namespace {

struct Anchor {
  double x;
  double y;
};

// Monotone cubic (Fritsch-Carlson) through the anchors, evaluated at 0..127.
// Used where only a few rows of a curve are known: it passes through every
// known row exactly and never overshoots between them.
std::array<double, 128> MonotoneCurve(const std::vector<Anchor>& a) {
  const size_t n = a.size();
  std::vector<double> h(n - 1), delta(n - 1), m(n);
  for (size_t k = 0; k + 1 < n; ++k) {
    h[k] = a[k + 1].x - a[k].x;
    delta[k] = (a[k + 1].y - a[k].y) / h[k];
  }
  m[0] = delta[0];
  m[n - 1] = delta[n - 2];
  for (size_t k = 1; k + 1 < n; ++k) {
    // Where the slope changes sign or is flat, the tangent is set to 0, which keeps the curve from
    // overshooting the anchor. Elsewhere it is a weighted harmonic mean of the two neighbouring
    // slopes, which stays between them.
    if (delta[k - 1] * delta[k] <= 0.0) {
      m[k] = 0.0;
      continue;
    }
    const double w1 = 2.0 * h[k] + h[k - 1];
    const double w2 = h[k] + 2.0 * h[k - 1];
    m[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k]);
  }
  std::array<double, 128> out{};
  size_t k = 0;
  for (int i = 0; i < 128; ++i) {
    while (k + 2 < n && i > a[k + 1].x) ++k;
    // t runs from 0 at the left anchor to 1 at the right, and the cubic below gives exactly the
    // anchor's y at both ends.
    const double t = (i - a[k].x) / h[k];
    const double t2 = t * t, t3 = t2 * t;
    out[i] = (2 * t3 - 3 * t2 + 1) * a[k].y + (t3 - 2 * t2 + t) * h[k] * m[k] + (-2 * t3 + 3 * t2) * a[k + 1].y +
             (t3 - t2) * h[k] * m[k + 1];
  }
  return out;
}

// Velocity curve k at velocities 32, 64 and 96; every curve runs from 255 at
// velocity 0 down to 0 at 127 (curve 1, 254 - 2v, has a formula).
const int kVelocityRows[7][3] = {{190, 126, 62}, {233, 194, 123}, {252, 240, 191}, {122, 65, 27},
                                 {62, 31, 13},   {241, 123, 13},  {144, 127, 110}};

std::array<std::array<uint8_t, 128>, 7> BuildVelocityCurves() {
  std::array<std::array<uint8_t, 128>, 7> curves{};
  for (int v = 0; v < 128; ++v) curves[0][v] = static_cast<uint8_t>(254 - 2 * v);
  // Curve index 0 is already filled from its formula, so the interpolation starts at 1.
  for (int k = 1; k < 7; ++k) {
    const auto& r = kVelocityRows[k];
    const auto c = MonotoneCurve({{0, 255}, {32, double(r[0])}, {64, double(r[1])}, {96, double(r[2])}, {127, 0}});
    for (int v = 0; v < 128; ++v) {
      // The clamp keeps a rounded value inside the byte range, since a value outside it would wrap
      // in the cast.
      const long n = std::lround(c[v]);
      curves[k][v] = static_cast<uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n));
    }
  }
  return curves;
}

// Time table: entries 0..7, then every eighth entry, then entry 127. Between
// them t + 103 grows geometrically (the known rows fit that within a few
// milliseconds), so the rows between are interpolated on log(t + 103).
const uint32_t kTimeFirstRows[8] = {0, 2, 7, 13, 20, 25, 31, 37};
const uint32_t kTimeEighthRows[16] = {0,    43,   106,  194,  322,  505,   766,   1141,
                                      1677, 2445, 3546, 5122, 7380, 10614, 15246, 21880};
constexpr double kTimeOffset = 103.0;

std::array<uint32_t, 128> BuildTimes() {
  std::array<uint32_t, 128> t{};
  std::vector<Anchor> anchors;
  // Anchors start at entry 8, because entries 0 to 7 come from the first-rows table and entry 0 of
  // the eighth rows would duplicate one of them.
  for (int j = 1; j < 16; ++j) anchors.push_back({8.0 * j, double(kTimeEighthRows[j])});
  anchors.push_back({127.0, 30000.0});
  for (int i = 0; i < 8; ++i) t[i] = kTimeFirstRows[i];
  for (size_t k = 0; k + 1 < anchors.size(); ++k) {
    const double la = std::log(anchors[k].y + kTimeOffset), lb = std::log(anchors[k + 1].y + kTimeOffset);
    for (int i = int(anchors[k].x); i <= int(anchors[k + 1].x); ++i) {
      const double f = (i - anchors[k].x) / (anchors[k + 1].x - anchors[k].x);
      // Entry 12 lies halfway between 43 at 8 and 106 at 16: the root of 146 * 209 is about 174.7,
      // less 103 gives 72. Both ends of a segment are included, so a shared anchor is written
      // twice with the same value.
      t[i] = static_cast<uint32_t>(std::lround(std::exp(la + f * (lb - la)) - kTimeOffset));
    }
  }
  return t;
}

// LFO periods: every eighth entry and entry 127; the known rows fall by a
// near-constant ratio per eight entries, so the rest is log-linear between
// them, rounded to 0.1 ms as the known rows are.
const float kLfoPeriodRows[16] = {20.48f,  13.6533f, 9.2304f, 6.1826f, 4.201f,  2.8248f, 1.9107f, 1.2926f,
                                  0.8738f, 0.5904f,  0.3991f, 0.2698f, 0.1823f, 0.1233f, 0.0833f, 0.0563f};

std::array<float, 128> BuildLfoPeriods() {
  std::array<float, 128> p{};
  for (int i = 0; i < 128; ++i) {
    // The last segment is shorter, running from 120 to 127, so k stops at 15 and the end value
    // comes from entry 127. Entry 4 lies halfway between 20.48 and 13.6533 and becomes about
    // 16.7218.
    const int k = i / 8 < 15 ? i / 8 : 15;
    const double x0 = 8.0 * k, x1 = k < 15 ? 8.0 * (k + 1) : 127.0;
    const double y0 = kLfoPeriodRows[k], y1 = k < 15 ? kLfoPeriodRows[k + 1] : 0.04;
    const double f = (i - x0) / (x1 - x0);
    p[i] = static_cast<float>(std::round(y0 * std::pow(y1 / y0, f) * 10000.0) / 10000.0);
  }
  for (int k = 0; k < 16; ++k) p[8 * k] = kLfoPeriodRows[k];
  p[127] = 0.04f;
  return p;
}

// Portamento times: entries 0..4, every eighth entry and entry 127. The known
// rows step by a constant amount within each run of eight (the step doubling
// about every sixteen entries), so the rest is linear between them, rounded
// to the millisecond as the known rows are.
const float kPortaFirstRows[5] = {0.0f, 0.003f, 0.007f, 0.012f, 0.015f};
const float kPortaEighthRows[16] = {0.0f,   0.031f, 0.064f, 0.096f, 0.129f, 0.194f, 0.259f, 0.389f,
                                    0.519f, 0.784f, 1.043f, 1.578f, 2.105f, 3.243f, 4.8f,   10.0f};

std::array<float, 128> BuildPortamentoTimes() {
  std::array<float, 128> p{};
  for (int i = 0; i < 128; ++i) {
    const int k = i / 8 < 15 ? i / 8 : 15;
    double x0 = 8.0 * k, y0 = kPortaEighthRows[k];
    const double x1 = k < 15 ? 8.0 * (k + 1) : 127.0;
    const double y1 = k < 15 ? kPortaEighthRows[k + 1] : 120.0;
    // The first segment starts at entry 4 with 0.015, so entry 6 becomes 0.023. Entries 0 to 3 get
    // extrapolated values here, which the first rows overwrite below; that loop must therefore
    // come after this one.
    if (k == 0) {
      x0 = 4.0;
      y0 = kPortaFirstRows[4];
    }
    const double f = (i - x0) / (x1 - x0);
    p[i] = static_cast<float>(std::round((y0 + f * (y1 - y0)) * 1000.0) / 1000.0);
  }
  for (int i = 0; i < 5; ++i) p[i] = kPortaFirstRows[i];
  for (int k = 0; k < 16; ++k) p[8 * k] = kPortaEighthRows[k];
  p[127] = 120.0f;
  return p;
}

// Stretch tuning: each row is known at keys 0, 60 and 127. Like a piano's
// stretch it stays nearly flat around the middle and bends away towards both
// ends; each side is a parabola from the key-60 value, flat at key 60.
const float kStretchRows[3][3] = {{-4.4f, -0.6f, 3.7f}, {-14.2f, -1.1f, 6.0f}, {-24.0f, -1.2f, 24.0f}};

std::array<std::array<float, 128>, 3> BuildStretch() {
  std::array<std::array<float, 128>, 3> s{};
  for (int r = 0; r < 3; ++r) {
    const double low = kStretchRows[r][0], mid = kStretchRows[r][1], high = kStretchRows[r][2];
    for (int key = 0; key < 128; ++key) {
      // u is the distance from key 60 as a fraction of its side, 60 keys down or 67 up. For the
      // first row, key 30 has u = 0.5 and gets -0.6 + (-3.8 * 0.25) = -1.55.
      const double u = key < 60 ? (60 - key) / 60.0 : (key - 60) / 67.0;
      const double end = key < 60 ? low : high;
      s[r][key] = static_cast<float>(mid + (end - mid) * u * u);
    }
    s[r][0] = kStretchRows[r][0];
    s[r][60] = kStretchRows[r][1];
    s[r][127] = kStretchRows[r][2];
  }
  return s;
}

// Milliseconds in steps that widen upwards: 10 up to entry 100, then 100 up to entry 120, then the
// listed values. Entry 50 is 500, entry 110 is 2000 and entry 127 is 5000.
std::array<int32_t, 128> BuildSyncedBase() {
  std::array<int32_t, 128> b{};
  for (int i = 0; i <= 100; ++i) b[i] = 10 * i;
  for (int i = 101; i <= 120; ++i) b[i] = 1000 + 100 * (i - 100);
  const int32_t top[7] = {3200, 3400, 3600, 3800, 4000, 4500, 5000};
  for (int i = 121; i <= 127; ++i) b[i] = top[i - 121];
  return b;
}

std::array<std::array<float, 128>, 7> BuildDepthCurves(const std::array<std::array<uint8_t, 128>, 7>& vel) {
  // Depth curve k mirrors velocity curve k: (255 - c_k(v)) / 255. This holds
  // for every known row of both tables.
  std::array<std::array<float, 128>, 7> d{};
  for (int k = 0; k < 7; ++k)
    for (int v = 0; v < 128; ++v) d[k][v] = static_cast<float>(255 - vel[k][v]) / 255.0f;
  return d;
}

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Sensitivity -63..63 onto -200..200.
int SensitivityToIndex(int s) {
  if (s >= 33) return (s - 32) * 100 / 31 + 100;
  if (s >= 1) return s * 25 / 8;
  if (s >= -32) return -(std::abs(s) * 100 / 32);
  return -((std::abs(s) - 32) * 100 / 31) - 100;
}

// Maps the index to a signed gain in which 65536 is full scale: 100 gives 32768, and 200 or more
// gives 65536.
int32_t SensitivityGain(int x) {
  const int ax = std::abs(x);
  const int32_t g = ax >= 200 ? 65536 : static_cast<int32_t>(int64_t(ax) * 65536 / 200);
  return x < 0 ? -g : g;
}

// The result is a factor with 32768 as unity, and the clamp means it can only attenuate. A
// positive g cuts by g * c / 256, so low velocities, where c is high, lose the most; a negative g
// cuts by the remaining share and works the other way. With g = 32768 and c = 126 the result is
// 16640, about 0.51; with g = -32768 it is 16128.
int32_t ScaleByCurve(int32_t g, int c) {
  int64_t r = 32768 + ((int64_t(g) * (256 - c)) >> 8);
  if (g > 0) r -= g;
  return static_cast<int32_t>(r < 0 ? 0 : (r > 32768 ? 32768 : r));
}

std::atomic<uint32_t> g_noiseRegister{0};

// Beat lengths in seconds for tempo 0..250; entry 251 is 0.
double BeatLength(int tempo) {
  if (tempo < 0 || tempo > 250) return 0.0;
  // Tempos below 20 count as 20, which limits a beat to 3 seconds and avoids dividing by zero.
  return 60.0 / (tempo < 20 ? 20 : tempo);
}

}  // namespace

const std::array<std::array<uint8_t, 128>, 7> kVelocityCurves = BuildVelocityCurves();
// This must stay below kVelocityCurves: globals in one source file are initialised in order, and
// this table is computed from that one.
const std::array<std::array<float, 128>, 7> kDepthCurves = BuildDepthCurves(kVelocityCurves);
const std::array<uint32_t, 128> kTimesMs = BuildTimes();
const std::array<float, 128> kLfoPeriods = BuildLfoPeriods();
const std::array<float, 128> kPortamentoTimes = BuildPortamentoTimes();
const std::array<std::array<float, 128>, 3> kStretchTuning = BuildStretch();
const std::array<int32_t, 128> kSyncedBaseMs = BuildSyncedBase();

// Curves are numbered from 1, and an unknown number gives 0.
float CurveValue(int v, int curve) {
  if (curve < 1 || curve > 7) return 0.0f;
  return kDepthCurves[curve - 1][ClampInt(v, 0, 127)];
}

float DepthCurveCents(int v, int depth, int curve) {
  if (depth == 0 || curve < 1 || curve > 7) return 0.0f;
  return CurveValue(v, curve) * static_cast<float>(depth) * 228.57143f;
}

// Zero sensitivity or an unknown curve leaves the level unchanged at 1.0.
float VelocityScale(int velocity, int sensitivity, int curve) {
  if (sensitivity == 0 || curve < 1 || curve > 7) return 1.0f;
  const int32_t g = SensitivityGain(SensitivityToIndex(sensitivity));
  const int c = kVelocityCurves[curve - 1][ClampInt(velocity, 0, 127)];
  return static_cast<float>(ScaleByCurve(g, c)) / 32768.0f;
}

// Uses the first curve only and returns the integer factor, with 32768 as unity, which is also the
// result for zero sensitivity.
int32_t VelocityScaleQ15(int velocity, int sensitivity) {
  const int32_t g = sensitivity == 0 ? 0 : SensitivityGain(SensitivityToIndex(sensitivity));
  return ScaleByCurve(g, kVelocityCurves[0][ClampInt(velocity, 0, 127)]);
}

float SignedValue(int v) {
  // The magnitude is limited to 63, so -64 gives -1.0 like -63.
  const int a = ClampInt(std::abs(v), 0, 63);
  const float level = static_cast<float>(a) / 63.0f;
  return v < 0 ? -level : level;
}

float LinearValue(int v) { return static_cast<float>(ClampInt(v, 0, 127)) / 127.0f; }

float FractionValue(int v) {
  // Quantizes to steps of 1/8192: 64 becomes 4128 / 8192, slightly below the exact 64 / 127, while
  // 127 still reaches 1.0.
  const int32_t n = ClampInt(v, 0, 127) * 8192 / 127;
  return static_cast<float>(n) / 8192.0f;
}

// Velocity shifts the table time before the multiplier applies. With v = 64 (1677 ms), velocity
// 100 and sensitivity 10, the shift is 14400 / 256 = 56, leaving 1621 ms. A table time of 0 stays
// 0 whatever the velocity, and a shift past zero also returns 0.
float TimeValue(int v, int velocity, int sensitivity, float multiplier) {
  int64_t base = kTimesMs[ClampInt(v, 0, 127)];
  if (base == 0) return 0.0f;
  if (sensitivity != 0) {
    const int64_t num = int64_t(velocity - 64) * sensitivity * 40;
    // floor division: the velocity term rounds towards minus infinity.
    int64_t q = num / 256;
    if (num % 256 != 0 && num < 0) --q;
    base -= q;
    if (base < 0) return 0.0f;
  }
  return static_cast<float>(base) * multiplier * 0.001f;
}

// Returns a factor with 16 fractional bits, 0x10000 being 1.0. At follow 100 it halves with each
// octave above key 60 and doubles with each octave below: key 72 gives 0x8000 and key 48 gives
// 0x20000. Follow counts in whole tens, so 1 to 9 have no effect, and magnitudes above 100 act as
// 100.
uint32_t LfoTimeKeyMultiplier(int key, int follow) {
  if (follow == 0) return 0x10000u;
  const int af = std::abs(follow);
  const uint64_t a = af >= 100 ? 65536u : 4096u * uint64_t(af / 10);
  int d = key - 60;
  int f = follow;
  // A key below 60 is mirrored above it with the follow sign flipped, so the rest needs to handle
  // only upward distances.
  if (d < 0) {
    d = -d;
    f = -f;
  }
  const int octaves = d / 12, n = d % 12;
  // Within an octave the factor changes linearly by semitone; whole octaves are applied one at a
  // time in the loops below.
  const uint64_t s = 0x10000u + (uint64_t(n) * a) / 12;
  const uint64_t p = 0x10000u + a;
  uint64_t q;
  if (f >= 0) {
    // The dividing branch works with 8 fractional bits until the final multiplication by 256, so
    // its result is coarser: key 66 at follow 100 gives 170 * 256 = 43520.
    q = (uint64_t(1) << 24) / s;
    for (int o = 0; o < octaves; ++o) q = (q * 65536u) / p;
    q *= 256u;
  } else {
    q = s;
    for (int o = 0; o < octaves; ++o) q = ((q / 256u) * p) / 256u;
  }
  return q > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(q);
}

float KeyScaledMultiplier(int key, int follow) {
  return static_cast<float>(static_cast<double>(LfoTimeKeyMultiplier(key, follow)) / 65536.0);
}

// Values 0 to 127 are fixed times, and 128 to 149 are the 22 note lengths, which depend on tempo.
// At tempo 120, value 140 is one beat, 0.5 s; 138 is its triplet, 0.333 s, and 142 its dotted
// form, 0.75 s. Anything outside both ranges gives 0.
float SyncedTime(int v, int tempo) {
  if (v < 0) return 0.0f;
  if (v < 128) return static_cast<float>(kSyncedBaseMs[v]) * 0.001f;
  if (v >= 150) return 0.0f;
  // Note lengths in beats and the beat kind: 0 plain, 1 triplet, 2 dotted.
  static const struct {
    double beats;
    int kind;
  } kNotes[22] = {{1.0 / 16, 1}, {1.0 / 16, 0}, {1.0 / 8, 1}, {1.0 / 8, 0}, {1.0 / 4, 1}, {1.0 / 8, 2},
                  {1.0 / 4, 0},  {1.0 / 2, 1},  {1.0 / 4, 2}, {1.0 / 2, 0}, {1.0, 1},     {1.0 / 2, 2},
                  {1.0, 0},      {2.0, 1},      {1.0, 2},     {2.0, 0},     {4.0, 1},     {2.0, 2},
                  {4.0, 0},      {8.0, 1},      {4.0, 2},     {8.0, 0}};
  const auto& note = kNotes[v - 128];
  const double factor = note.kind == 1 ? 2.0 / 3.0 : (note.kind == 2 ? 1.5 : 1.0);
  return static_cast<float>(note.beats * BeatLength(tempo) * factor);
}

float LfoPeriod(int v, int tempo) {
  if (v >= 0 && v < 128) return kLfoPeriods[v];
  return SyncedTime(v, tempo);
}

float LfoTime(int v, int key, int follow) {
  const uint32_t t = kTimesMs[ClampInt(v, 0, 127)];
  if (t == 0) return 0.0f;
  const uint32_t m = LfoTimeKeyMultiplier(key, follow);
  if (m == 0x10000u) return static_cast<float>(t) * 0.001f;
  // The whole and fractional parts of the factor are multiplied separately and truncated: 1677 ms
  // at factor 0x8000 becomes 838. A scaled time is then kept within 1 to 65535 ms, so a nonzero
  // time cannot shrink to 0.
  uint64_t scaled = uint64_t(m >> 16) * t + (uint64_t(m & 0xFFFFu) * t) / 65536u;
  if (scaled > 65535u) scaled = 65535u;
  if (scaled < 1u) scaled = 1u;
  return static_cast<float>(scaled) * 0.001f;
}

float StretchTune(int depth, int key) {
  if (depth < 1 || depth > 3) return 0.0f;
  return kStretchTuning[depth - 1][ClampInt(key, 0, 127)];
}

// Shifts in seven new bits, each the parity of bits 15, 11, 2 and 0. Only the low 16 bits are
// stored, while the returned value also keeps the bits shifted above them, so callers must mask
// it. A seed of 0 yields 0 for good.
uint32_t LfsrStep(uint32_t seed) {
  uint32_t value = seed;
  for (int n = 0; n < 7; ++n) {
    const uint32_t bit = ((value >> 15) ^ (value >> 11) ^ (value >> 2) ^ value) & 1u;
    value = value * 2u + bit;
  }
  g_noiseRegister.store(value & 0xFFFFu, std::memory_order_relaxed);
  return value;
}

uint32_t NextRandom() { return LfsrStep(g_noiseRegister.load(std::memory_order_relaxed)); }

float PortamentoTime(int v) { return kPortamentoTimes[ClampInt(v, 0, 127)]; }

// The table time covers an interval of 12 keys and is scaled to the actual distance: 700 cents at
// 100 per key with v = 64 takes 0.519 * 700 / 1200, about 0.303 s. The absolute value makes a
// downward glide last as long as an upward one.
float PortamentoTimeForInterval(int v, float intervalCents, float centsPerKey) {
  if (centsPerKey == 0.0f) return 0.0f;
  return std::fabs(PortamentoTime(v) * intervalCents / (12.0f * centsPerKey));
}

// The steps widen with v: 1 per step up to 10, then 20 to 100 in tens, then 200 to 1200 in
// hundreds. The draw is spread evenly over minus spread to plus spread, and each draw advances the
// shared noise register.
float RandomSpread(int v) {
  if (v < 0 || v > 31) return 0.0f;
  float spread = 0.0f;
  if (v <= 10)
    spread = static_cast<float>(v);
  else if (v <= 19)
    spread = 20.0f + 10.0f * (v - 11);
  else if (v <= 30)
    spread = 200.0f + 100.0f * (v - 20);
  const float r = static_cast<float>(NextRandom() & 0xFFFFu);
  return (r / 65535.0f - 0.5f) * spread * 2.0f;
}

// Gives the pitch difference in cents between the two rates: a 48000 Hz recording on a 32000 Hz
// engine gives about +702. A rate not listed gives 0, meaning no correction.
float RomRatePitchOffset(int engineRate, int recordingRate) {
  const bool engineOk = engineRate == 32000 || engineRate == 44100 || engineRate == 48000;
  bool recordingOk = false;
  for (int r : {30000, 31200, 32000, 44000, 44100, 48000}) recordingOk = recordingOk || r == recordingRate;
  if (!engineOk || !recordingOk) return 0.0f;
  return static_cast<float>(1200.0 * std::log2(static_cast<double>(recordingRate) / engineRate));
}

}  // namespace SynthTable
