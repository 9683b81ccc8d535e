/*
 * Checks two ramps that move one step per Tick, a tick standing for 128 frames at 32000 Hz, or 4
 * ms: a crossfade between two pairs held as a 31-bit position, and a glide from one value to
 * another.
 */
#include <gtest/gtest.h>

#include "engine/FadeRamp.h"
#include "engine/LinearRamp.h"

namespace {
constexpr float kBlock = 128.0f;
constexpr float kRate = 32000.0f;
}  // namespace

TEST(FadeRamp, DisabledGivesUnity) {
  CFadeRamp ramp;
  ramp.Init(kRate, kBlock);
  ramp.SetPosition(100);
  EXPECT_EQ(ramp.GetValue(0), 1.0f);
  EXPECT_EQ(ramp.GetValue(1), 1.0f);
}

TEST(FadeRamp, PositionsWeighThePairs) {
  CFadeRamp ramp;
  ramp.Init(kRate, kBlock);
  ramp.SetEnable(1);
  ramp.SetPosition(0);
  // The literal 2147483647.0f rounds to 2^31 in float, so the value expected here is 1.0.
  EXPECT_FLOAT_EQ(ramp.GetValue(0), 2147483647.0f / 2147483648.0f);
  EXPECT_EQ(ramp.GetValue(1), 0.0f);
  ramp.SetPosition(127);
  EXPECT_FLOAT_EQ(ramp.GetValue(1), 127.0f / 128.0f);
  EXPECT_NEAR(ramp.GetValue(0), 1.0f / 128.0f, 1e-6f);
}

TEST(FadeRamp, SwitchTimeFollowsController2) {
  CFadeRamp ramp;
  ramp.Init(kRate, kBlock);
  ramp.SetEnable(1);
  ramp.SetTime(50 * 0.01f);  // CC2 = 50: 0.5 s
  // 0.008 x 2^31, truncated, is 17179869. After 125 such steps the position is 2147483625, 22
  // short of the top, so it takes a 126th tick, which must stop at the top.
  const uint32_t step = static_cast<uint32_t>(128.0 / (0.5 * 32000.0) * 2147483648.0);
  EXPECT_NEAR(static_cast<double>(ramp.GetStep()), step, 2.0);
  ramp.SetPosition(0);
  ramp.Start(CFadeRamp::kUp);
  int blocks = 0;
  while (ramp.IsRunning() && blocks < 1000) {
    ramp.Tick();
    ++blocks;
  }
  // 0.5 s of 4 ms blocks, and one more for the truncated step to pass the top.
  EXPECT_EQ(blocks, 126);
  EXPECT_EQ(ramp.GetPosition(), 0x7FFFFFFFu);
  ramp.Start(CFadeRamp::kDown);
  // 200 ticks are more than the way down needs: the position has to stop at 0 and not wrap.
  for (int i = 0; i < 200; ++i) ramp.Tick();
  EXPECT_EQ(ramp.GetPosition(), 0u);
  EXPECT_FALSE(ramp.IsRunning());
}

TEST(LinearRamp, GlideStartsAtFromAndEndsExactlyAtTo) {
  CLinearRamp ramp;
  ramp.SetTiming(kRate, kBlock);
  ramp.Reset();
  ramp.Start(-1200.0f, 0.0f, 0.041f);  // 10.25 blocks: 11 steps
  // The first tick gives the start value and the eleventh the target; those between stay below it.
  ramp.Tick();
  EXPECT_EQ(ramp.GetCurrent(), -1200.0f);
  int ticks = 1;
  while (ramp.IsActive() && ticks < 100) {
    EXPECT_LT(ramp.GetCurrent(), 0.0f);
    ramp.Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(ramp.GetCurrent(), 0.0f);
  ramp.Tick();
  EXPECT_EQ(ramp.GetCurrent(), 0.0f);
}

TEST(LinearRamp, ZeroAndVeryShortTimes) {
  CLinearRamp ramp;
  ramp.SetTiming(kRate, kBlock);
  ramp.Start(100.0f, 0.0f, 0.0f);
  ramp.Tick();
  EXPECT_FALSE(ramp.IsActive());
  EXPECT_EQ(ramp.GetCurrent(), 0.0f);
  // Exactly one block would be an increment of 2^32, and shorter times more:
  // the glide still ends, instead of wrapping to a tiny increment.
  for (float seconds : {128.0f / 32000.0f, 1e-6f}) {
    ramp.Start(100.0f, 5.0f, seconds);
    for (int i = 0; i < 3; ++i) ramp.Tick();
    EXPECT_FALSE(ramp.IsActive()) << seconds;
    EXPECT_EQ(ramp.GetCurrent(), 5.0f);
  }
}
