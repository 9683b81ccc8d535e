/*
 * Drives CEnvelope by hand, one Tick per block, and compares its output and state with values
 * worked out from the levels and times. Times are multiples of kSpb, so a stage length reads
 * directly as a number of steps. The state moves through stages 0 to 2, holds at or releases from
 * stage 3, and then goes idle. GetRawOutput gives the level itself, while GetOutput may pass it
 * through the output curve, depending on the switch given to SetTiming.
 */
#include "engine/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 128 frames at 32000 Hz: 4 ms per block.
constexpr float kBlock = 128.0f;
constexpr float kRate = 32000.0f;
// Seconds per block, 128 / 32000 = 0.004, so 10 * kSpb asks for a stage of ten steps.
constexpr float kSpb = kBlock / kRate;

// Timing is set before Init, so the block length and rate are known when the times in seconds
// arrive. The array references make the compiler reject a level list that is not five long or a
// time list that is not four long.
CEnvelope MakeEnvelope(bool curves, const float (&levels)[5], const float (&times)[4], uint8_t mode) {
  CEnvelope env;
  env.SetTiming(kBlock, kRate, curves);
  env.Init(levels, times, mode);
  return env;
}

}  // namespace

// Pins chosen entries of both curves. The output curve is stated as numerators over 65535, the
// attack curve as plain integers.
TEST(EnvelopeCurves, OutputCurveMatchesStatedRows) {
  const struct {
    int index;
    int numerator;
  } rows[] = {{0, 0},     {1, 10},     {2, 20},      {3, 32},      {4, 43},     {5, 55},
              {64, 3621}, {96, 15678}, {120, 45890}, {127, 62681}, {128, 65535}};
  for (const auto& row : rows) {
    EXPECT_FLOAT_EQ(kEnvOutputCurve[row.index], row.numerator / 65535.0f) << row.index;
  }
  // The entry after 128 repeats full level, so reading the neighbour above the last step still
  // gives 1.0.
  EXPECT_EQ(kEnvOutputCurve[129], 1.0f);
  EXPECT_EQ(kEnvAttackCurve[0], 0);
  EXPECT_EQ(kEnvAttackCurve[1], 11670);
  EXPECT_EQ(kEnvAttackCurve[255], 65495);
  EXPECT_EQ(kEnvAttackCurve[256], 65535);
  // The attack curve may stay level but must not fall; i + 1 reaches 256, the last entry checked
  // above.
  for (int i = 0; i < 256; ++i) EXPECT_LE(kEnvAttackCurve[i], kEnvAttackCurve[i + 1]);
}

// A stage of n blocks takes n steps plus the tick that enters the next stage. Here the hold begins
// after 11 + 6 + 21 = 38 ticks.
TEST(Envelope, LinearStagesReachTheirLevelsAtTheirTimes) {
  // 10, 5 and 20 blocks; then it holds at L3 until released over 8 blocks.
  const float levels[5] = {0.0f, 1.0f, 0.5f, 0.25f, 0.0f};
  const float times[4] = {10 * kSpb, 5 * kSpb, 20 * kSpb, 8 * kSpb};
  CEnvelope env = MakeEnvelope(false, levels, times, CEnvelope::kModeSustain);
  EXPECT_EQ(env.GetOutput(), 0.0f);
  for (int i = 0; i < 10; ++i) env.Tick();
  EXPECT_NEAR(env.GetOutput(), 1.0f, 1e-6f);
  env.Tick();  // the stage ends: the output is set to the level itself
  EXPECT_EQ(env.GetOutput(), 1.0f);
  // Each stage reaches its level after its step count; the next tick enters
  // the following stage at exactly that level.
  for (int i = 0; i < 5; ++i) env.Tick();
  EXPECT_NEAR(env.GetOutput(), 0.5f, 1e-6f);
  env.Tick();
  EXPECT_EQ(env.GetOutput(), 0.5f);
  for (int i = 0; i < 20; ++i) env.Tick();
  EXPECT_NEAR(env.GetOutput(), 0.25f, 1e-6f);
  // The level is already reached, yet holding starts only with the tick that enters stage 3.
  EXPECT_FALSE(env.IsHolding());
  env.Tick();
  EXPECT_EQ(env.GetOutput(), 0.25f);
  EXPECT_TRUE(env.IsHolding());
  EXPECT_FALSE(env.IsReleasing());
  // Exact equality after fifty more ticks shows that the hold adds nothing to the output.
  for (int i = 0; i < 50; ++i) env.Tick();
  EXPECT_EQ(env.GetOutput(), 0.25f);

  // The release length is the argument given here. From 0.25 to 0 over eight blocks, each tick
  // takes off 0.03125.
  env.NoteOff(8 * kSpb, false);
  EXPECT_TRUE(env.IsReleasing());
  for (int i = 0; i < 8; ++i) env.Tick();
  EXPECT_NEAR(env.GetOutput(), 0.0f, 1e-6f);
  EXPECT_FALSE(env.IsIdle());
  env.Tick();
  EXPECT_TRUE(env.IsIdle());
  EXPECT_EQ(env.GetOutput(), 0.0f);
}

TEST(Envelope, ShortTimesTakeOneBlockAndShortReleasesEndAtTheNextTick) {
  const float levels[5] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  const float times[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  CEnvelope env = MakeEnvelope(false, levels, times, CEnvelope::kModeSustain);
  env.Tick();
  EXPECT_EQ(env.GetOutput(), 1.0f);
  // Six ticks in all: three stages of one step each, plus one entering tick for each.
  for (int i = 0; i < 5; ++i) env.Tick();
  EXPECT_TRUE(env.IsHolding());
  // A release of time 0 has no ramp step, so the very next tick is idle.
  env.NoteOff(0.0f, false);
  env.Tick();
  EXPECT_TRUE(env.IsIdle());
  EXPECT_EQ(env.GetOutput(), 0.0f);
}

// With the curves on, one step of a one-block attack stops just short of full level, and the tick
// after it sets exactly 1.0.
TEST(Envelope, AmplitudeAttackOfOneBlockFollowsTheCurve) {
  const float levels[5] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  const float times[4] = {kSpb, kSpb, kSpb, kSpb};
  CEnvelope env = MakeEnvelope(true, levels, times, CEnvelope::kModeSustain);
  env.Tick();
  EXPECT_FLOAT_EQ(env.GetRawOutput(), 65534.0f / 65535.0f);
  env.Tick();
  EXPECT_EQ(env.GetRawOutput(), 1.0f);
  // Full raw level is read 511/512 of the way from entry 127 to the top. Entry 127 is about
  // 0.95645, so the result is 1 - 0.04355 / 512, about 0.99991 and not quite 1.0.
  const float expected = kEnvOutputCurve[127] + (511.0f / 512.0f) * (1.0f - kEnvOutputCurve[127]);
  EXPECT_FLOAT_EQ(env.GetOutput(), expected);
  EXPECT_NEAR(env.GetOutput(), 0.99991f, 1e-5f);
}

TEST(Envelope, OutputCurveAtHalfLevel) {
  const float levels[5] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  const float times[4] = {kSpb, kSpb, kSpb, kSpb};
  CEnvelope env = MakeEnvelope(true, levels, times, CEnvelope::kModeSustain);
  // Raw 0.5 falls on entry 64 of 128, which is 3621 / 65535, about 0.0552.
  EXPECT_NEAR(env.GetOutput(), 0.0552f, 1e-4f);
  // Above 1.0 reads the top of the table.
  const float loud[5] = {3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
  CEnvelope high = MakeEnvelope(true, loud, times, CEnvelope::kModeSustain);
  EXPECT_NEAR(high.GetOutput(), 1.0f, 1e-3f);
}

TEST(Envelope, ReleaseRules) {
  const float levels[5] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  const float times[4] = {4 * kSpb, kSpb, kSpb, 4 * kSpb};
  // Output 0 and end level 0: silenced at once, also in one-shot mode.
  for (uint8_t mode : {CEnvelope::kModeSustain, CEnvelope::kModeOneShot}) {
    // No tick has run, so the output is still the start level 0. The one-second release is skipped
    // because there is nothing to fade.
    CEnvelope env = MakeEnvelope(false, levels, times, mode);
    env.NoteOff(1.0f, false);
    EXPECT_TRUE(env.IsIdle()) << int(mode);
  }
  // A one-shot envelope ignores an ordinary release but obeys a forced one.
  CEnvelope oneShot = MakeEnvelope(false, levels, times, CEnvelope::kModeOneShot);
  // One tick of the four-block attack lifts the output off 0; otherwise the rule for a silent
  // envelope would apply instead.
  oneShot.Tick();
  oneShot.NoteOff(0.0f, false);
  EXPECT_EQ(oneShot.GetStage(), 0u);
  oneShot.NoteOff(0.0f, true);
  EXPECT_TRUE(oneShot.IsReleasing());
  oneShot.Tick();
  EXPECT_TRUE(oneShot.IsIdle());
}

TEST(Envelope, OneShotRunsThroughItsReleaseByItself) {
  const float levels[5] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  const float times[4] = {kSpb, kSpb, kSpb, 4 * kSpb};
  CEnvelope env = MakeEnvelope(false, levels, times, CEnvelope::kModeOneShot);
  // The sixth tick enters stage 3, which in one-shot mode starts the release without any NoteOff.
  for (int i = 0; i < 6; ++i) env.Tick();
  EXPECT_EQ(env.GetStage(), 3u);
  EXPECT_TRUE(env.IsReleasing());
  for (int i = 0; i < 4; ++i) env.Tick();
  EXPECT_NEAR(env.GetOutput(), 0.0f, 1e-6f);
  env.Tick();
  EXPECT_TRUE(env.IsIdle());
}

// Sustain and end level are both 0, so holding would only keep silence alive; the sixth tick goes
// idle instead.
TEST(Envelope, ZeroSustainAndEndGoesIdleAtStageThree) {
  const float levels[5] = {0.0f, 1.0f, 0.5f, 0.0f, 0.0f};
  const float times[4] = {kSpb, kSpb, kSpb, kSpb};
  CEnvelope env = MakeEnvelope(false, levels, times, CEnvelope::kModeSustain);
  for (int i = 0; i < 6; ++i) env.Tick();
  EXPECT_TRUE(env.IsIdle());
  EXPECT_EQ(env.GetOutput(), 0.0f);
}

TEST(Envelope, ResumeGlidesBackToSustain) {
  const float levels[5] = {0.0f, 1.0f, 1.0f, 0.8f, 0.0f};
  const float times[4] = {kSpb, kSpb, kSpb, 10 * kSpb};
  CEnvelope env = MakeEnvelope(false, levels, times, CEnvelope::kModeSustain);
  EXPECT_FALSE(env.Resume(kSpb));  // not in stage 3: nothing changes
  EXPECT_EQ(env.GetStage(), 0u);
  for (int i = 0; i < 6; ++i) env.Tick();
  env.NoteOff(10 * kSpb, false);
  // Five of ten release steps of 0.08 bring 0.8 down to 0.4.
  for (int i = 0; i < 5; ++i) env.Tick();
  EXPECT_NEAR(env.GetOutput(), 0.4f, 1e-5f);
  // The glide back takes four steps of 0.1 and runs as stage 2, so the usual entering tick leads
  // on to the hold.
  EXPECT_TRUE(env.Resume(4 * kSpb));
  EXPECT_EQ(env.GetStage(), 2u);
  for (int i = 0; i < 4; ++i) env.Tick();
  EXPECT_NEAR(env.GetOutput(), 0.8f, 1e-5f);
  env.Tick();
  EXPECT_TRUE(env.IsHolding());
  EXPECT_EQ(env.GetOutput(), 0.8f);
}

TEST(Envelope, CopyKeepsOwnTimingAndCurveSwitch) {
  const float levels[5] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  const float times[4] = {10 * kSpb, kSpb, kSpb, kSpb};
  CEnvelope linear = MakeEnvelope(false, levels, times, CEnvelope::kModeSustain);
  // Half of the ten-block attack, so the raw level is near 0.5, where the curve and the straight
  // line lie far apart.
  for (int i = 0; i < 5; ++i) linear.Tick();
  CEnvelope amp;
  amp.SetTiming(kBlock, kRate, true);
  // The copy takes over the running level but leaves the curve switch set just before in place.
  amp.CopyFrom(linear);
  EXPECT_EQ(amp.GetRawOutput(), linear.GetRawOutput());
  EXPECT_NE(amp.GetOutput(), linear.GetOutput());  // read through its own curve
}
