/*
 * Pins the lookup tables and conversion functions that turn 7-bit settings into levels, times,
 * periods, cents and multipliers. The table tests compare sampled rows with fixed numbers and then
 * walk neighbouring entries, so a wrong value between two samples shows up as a break in the
 * order. The other tests check the arithmetic around the tables, mainly at neutral settings, at
 * the limits and where rounding decides the result. The noise functions share one register, so the
 * order of those calls matters.
 */
#include "controller/SynthTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SynthTable;

TEST(SynthTableCurves, VelocityAndDepthCurvesKeepTheirStatedRows) {
  const struct {
    int curve;
    int at32, at64, at96;
  } rows[] = {{2, 233, 194, 123}, {3, 252, 240, 191}, {4, 122, 65, 27},
              {5, 62, 31, 13},    {6, 241, 123, 13},  {7, 144, 127, 110}};
  for (const auto& r : rows) {
    // Curves are numbered from 1, so the table index is one less; number 0 means no curve.
    const auto& c = kVelocityCurves[r.curve - 1];
    EXPECT_EQ(c[0], 255) << r.curve;
    EXPECT_EQ(c[32], r.at32) << r.curve;
    EXPECT_EQ(c[64], r.at64) << r.curve;
    EXPECT_EQ(c[96], r.at96) << r.curve;
    EXPECT_EQ(c[127], 0) << r.curve;
    for (int v = 0; v < 127; ++v) EXPECT_GE(c[v], c[v + 1]) << r.curve << " " << v;
  }
  // Curve 1 is the straight line and the one that starts at 254 instead of 255, so that steps of 2
  // end exactly at 0.
  for (int v = 0; v < 128; ++v) EXPECT_EQ(kVelocityCurves[0][v], 254 - 2 * v);

  const struct {
    int curve;
    int v;
    float value;
  } depth[] = {{1, 0, 1.0f / 255}, {1, 127, 1.0f},   {2, 64, 0.2392f}, {3, 64, 0.0588f},
               {4, 64, 0.7451f},   {5, 64, 0.8784f}, {6, 32, 0.0549f}, {6, 64, 0.5176f},
               {6, 96, 0.949f},    {7, 32, 0.4353f}, {7, 64, 0.502f},  {7, 96, 0.5686f}};
  // The expected values follow from the same tables as (255 - entry) / 255: curve 2 holds 194 at
  // 64, which gives 61 / 255 = 0.2392.
  for (const auto& d : depth) EXPECT_NEAR(CurveValue(d.v, d.curve), d.value, 5e-5f) << d.curve << " " << d.v;
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(CurveValue(127, k), 1.0f);
  EXPECT_EQ(CurveValue(64, 0), 0.0f);
  EXPECT_EQ(DepthCurveCents(64, 0, 1), 0.0f);
  // Full depth spans 63 * 228.57143 = 14400 cents, or twelve octaves.
  EXPECT_NEAR(DepthCurveCents(127, 63, 1), 63 * 228.57143f, 1e-2f);
}

TEST(SynthTableCurves, TimeTablesKeepTheirStatedRows) {
  const uint32_t first[8] = {0, 2, 7, 13, 20, 25, 31, 37};
  const uint32_t eighth[16] = {0, 43, 106, 194, 322, 505, 766, 1141, 1677, 2445, 3546, 5122, 7380, 10614, 15246, 21880};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(kTimesMs[i], first[i]);
  // Samples are eight entries apart. Entry 127 falls outside that grid and is checked on its own.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(kTimesMs[8 * k], eighth[k]) << k;
  EXPECT_EQ(kTimesMs[127], 30000u);
  for (int i = 0; i < 127; ++i) EXPECT_LT(kTimesMs[i], kTimesMs[i + 1]) << i;

  const float periods[16] = {20.48f,  13.6533f, 9.2304f, 6.1826f, 4.201f,  2.8248f, 1.9107f, 1.2926f,
                             0.8738f, 0.5904f,  0.3991f, 0.2698f, 0.1823f, 0.1233f, 0.0833f, 0.0563f};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(LfoPeriod(8 * k, 120), periods[k]) << k;
  EXPECT_EQ(LfoPeriod(127, 120), 0.04f);
  // Periods shrink as the setting grows, the opposite direction to the two time tables.
  for (int i = 0; i < 127; ++i) EXPECT_GT(kLfoPeriods[i], kLfoPeriods[i + 1]) << i;

  const float porta[16] = {0.0f,   0.031f, 0.064f, 0.096f, 0.129f, 0.194f, 0.259f, 0.389f,
                           0.519f, 0.784f, 1.043f, 1.578f, 2.105f, 3.243f, 4.8f,   10.0f};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(PortamentoTime(8 * k), porta[k]) << k;
  const float portaFirst[5] = {0.0f, 0.003f, 0.007f, 0.012f, 0.015f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PortamentoTime(i), portaFirst[i]);
  EXPECT_EQ(PortamentoTime(127), 120.0f);
  for (int i = 0; i < 127; ++i) EXPECT_LT(kPortamentoTimes[i], kPortamentoTimes[i + 1]) << i;
}

// Stretch rows are depths 1 to 3 at the lowest key, key 60 and the highest key. Neighbouring keys
// may share a value, hence the comparison that allows equality.
TEST(SynthTableCurves, StretchAndSyncedRows) {
  const float rows[3][3] = {{-4.4f, -0.6f, 3.7f}, {-14.2f, -1.1f, 6.0f}, {-24.0f, -1.2f, 24.0f}};
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(StretchTune(d, 0), rows[d - 1][0]);
    EXPECT_EQ(StretchTune(d, 60), rows[d - 1][1]);
    EXPECT_EQ(StretchTune(d, 127), rows[d - 1][2]);
    for (int k = 0; k < 127; ++k) EXPECT_LE(StretchTune(d, k), StretchTune(d, k + 1));
  }
  EXPECT_EQ(StretchTune(0, 10), 0.0f);
  EXPECT_EQ(kSyncedBaseMs[100], 1000);
  EXPECT_EQ(kSyncedBaseMs[101], 1100);
  EXPECT_EQ(kSyncedBaseMs[120], 3000);
  EXPECT_EQ(kSyncedBaseMs[121], 3200);
  EXPECT_EQ(kSyncedBaseMs[127], 5000);
  // At tempo 120 a beat lasts 0.5 s. Setting 140 is one beat and 146 four; 128 is a sixteenth of a
  // beat as a triplet, about 0.0208 s, and 133 a dotted eighth of a beat, 0.09375 s. Setting 150
  // is past the last note length and gives 0.
  EXPECT_FLOAT_EQ(SyncedTime(140, 120), 0.5f);
  EXPECT_FLOAT_EQ(SyncedTime(146, 120), 2.0f);
  EXPECT_FLOAT_EQ(SyncedTime(128, 120), 0.5f / 16 * 2 / 3);
  EXPECT_FLOAT_EQ(SyncedTime(133, 120), 0.5f / 8 * 1.5f);
  EXPECT_EQ(SyncedTime(150, 120), 0.0f);
  EXPECT_FLOAT_EQ(SyncedTime(50, 120), 0.5f);
  EXPECT_FLOAT_EQ(LfoPeriod(140, 120), 0.5f);
  // A beat at tempo 20 lasts 60 / 20 = 3 s; without the lower bound, tempo 10 would give 6 s.
  EXPECT_FLOAT_EQ(SyncedTime(140, 10), 3.0f);  // tempi below 20 count as 20
}

TEST(SynthTable, LevelConversions) {
  EXPECT_EQ(SignedValue(63), 1.0f);
  EXPECT_EQ(SignedValue(-63), -1.0f);
  EXPECT_FLOAT_EQ(SignedValue(21), 21.0f / 63);
  EXPECT_FLOAT_EQ(LinearValue(127), 1.0f);
  EXPECT_EQ(FractionValue(127), 1.0f);
  // The fraction is cut to whole steps of 1/8192: 1 * 8192 / 127 is 64.5 and becomes 64, while 2
  // gives 129.01 and becomes 129. Rounding would turn the first into 65.
  EXPECT_EQ(FractionValue(1), 64.0f / 8192);
  EXPECT_EQ(FractionValue(2), 129.0f / 8192);
  EXPECT_EQ(FractionValue(3), 193.0f / 8192);
}

// Positive sensitivity makes soft notes quieter, negative sensitivity makes loud notes quieter.
// Sensitivity 0 or a curve outside 1 to 7 leaves the level unchanged.
TEST(SynthTable, VelocityScale) {
  for (int k = 1; k <= 7; ++k) {
    EXPECT_EQ(VelocityScale(127, 40, k), 1.0f) << k;
    EXPECT_EQ(VelocityScale(0, 63, k), 0.0f) << k;
    EXPECT_GT(VelocityScale(0, -63, k), 0.98f) << k;
    EXPECT_LT(VelocityScale(127, -63, k), 0.01f) << k;
  }
  EXPECT_EQ(VelocityScale(10, 0, 3), 1.0f);
  EXPECT_EQ(VelocityScale(10, 30, 8), 1.0f);
  // In this fixed-point form 32768 stands for a gain of 1.
  EXPECT_EQ(VelocityScaleQ15(50, 0), 32768);
  EXPECT_EQ(VelocityScaleQ15(0, 63), 0);
  // s = 32 maps to a gain of 32768: half the velocity term.
  EXPECT_EQ(VelocityScaleQ15(0, 32), 32768 + ((32768 * 2) >> 8) - 32768);
}

TEST(SynthTable, TimeValue) {
  EXPECT_EQ(TimeValue(0, 0, 63, 1.0f), 0.0f);
  // Setting 0 stays at 0 although the offset term, 63 * 63 * 40 / 256 or about 620 ms, would
  // lengthen it here.
  EXPECT_EQ(TimeValue(0, 127, -63, 2.0f), 0.0f);
  // The same term with the opposite sign exceeds the 322 ms of setting 32, and the result stops at
  // 0 instead of going negative.
  EXPECT_EQ(TimeValue(32, 127, 63, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(TimeValue(32, 64, 63, 1.0f), 0.322f);
  EXPECT_FLOAT_EQ(TimeValue(32, 0, 10, 2.0f), (322 + 100) * 2 * 0.001f);  // -64*10*40/256 = -100
  EXPECT_FLOAT_EQ(TimeValue(32, 63, 1, 1.0f), (322 + 1) * 0.001f);        // floor(-0.156) = -1
}

// At a follow of 100 the multiplier halves per octave above key 60 and doubles per octave below
// it. Key 60 is the pivot, where the follow amount has no effect.
TEST(SynthTable, KeyFollowMultipliers) {
  EXPECT_FLOAT_EQ(KeyScaledMultiplier(72, 100), 0.5f);
  EXPECT_FLOAT_EQ(KeyScaledMultiplier(48, 100), 2.0f);
  EXPECT_FLOAT_EQ(KeyScaledMultiplier(84, 100), 0.25f);
  EXPECT_FLOAT_EQ(KeyScaledMultiplier(72, -100), 2.0f);
  for (int f : {-100, -37, 0, 5, 63, 150}) EXPECT_EQ(KeyScaledMultiplier(60, f), 1.0f) << f;
  EXPECT_EQ(LfoTimeKeyMultiplier(30, 0), 0x10000u);
  for (int v : {5, 40, 127})
    for (int f : {-80, 20, 100}) EXPECT_EQ(LfoTime(v, 60, f), LfoTime(v, 90, 0));
  // The product is cut to whole milliseconds: 1677 / 2 gives 838, hence the integer division. Two
  // octaves down, 30000 ms would become 120000, far beyond the limit.
  EXPECT_FLOAT_EQ(LfoTime(64, 72, 100), (1677 / 2) * 0.001f);
  EXPECT_FLOAT_EQ(LfoTime(127, 36, 100), 65.535f);  // limited to 65535 ms
}

// LfsrStep also stores its result as the shared state, and NextRandom continues from there. The
// value is fetched before the comparison steps the register again; another draw in between would
// break the match.
TEST(SynthTable, NoiseRegisterAndSpreads) {
  const uint32_t seeded = LfsrStep(0xFFFF);
  const uint32_t next = NextRandom();
  EXPECT_EQ(next, LfsrStep(seeded & 0xFFFF));
  LfsrStep(0x1234);
  for (int i = 0; i < 100; ++i) {
    const float r = RandomSpread(30);
    EXPECT_LE(std::fabs(r), 1200.0f);
  }
  EXPECT_EQ(RandomSpread(0), 0.0f);
  EXPECT_EQ(RandomSpread(31), 0.0f);
  EXPECT_EQ(PortamentoTimeForInterval(64, 1200, 0), 0.0f);
  // The direction of the glide does not matter: -1200 at full scaling gives the plain table time
  // of setting 64.
  EXPECT_FLOAT_EQ(PortamentoTimeForInterval(64, -1200, 100), 0.519f);
}

// The first pair gives 1200 * log2(44100 / 48000), about -146.7 cents. The other pairs expect 0
// even where the rates differ; the bare ratio of the second would be a whole octave.
TEST(SynthTable, RomRatePitchOffset) {
  EXPECT_NEAR(RomRatePitchOffset(48000, 44100), -146.7f, 0.05f);
  EXPECT_EQ(RomRatePitchOffset(44100, 22050), 0.0f);
  EXPECT_EQ(RomRatePitchOffset(96000, 44100), 0.0f);
  EXPECT_EQ(RomRatePitchOffset(32000, 32000), 0.0f);
}
