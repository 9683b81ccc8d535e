/*
 * Tests reverb algorithm B mostly by itself on a ReverbStage, and finally through the whole reverb
 * unit. One group of tests compares line offsets and converted coefficients with values worked out
 * from the parameters. The other sends an impulse or test signal through and checks arrival
 * frames, decay and the agreement of the SSE and 3DNow! builds. MakeAlgoB brings an instance into
 * a settled state first, so the measurements start from steady gains.
 */
#include "engine/effects/ReverbAlgoB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/effects/Reverb.h"
#include "engine/effects/ReverbTables.h"
#include "tests/support/ReverbRig.h"

using namespace reverbtest;

namespace {

// An algorithm B on the stage with its defaults changed by `changes`
// (entry, value), both ramps at 1.
std::unique_ptr<CReverbAlgoB> MakeAlgoB(uint32_t build, ReverbStage& s,
                                        std::vector<std::pair<int, uint16_t>> changes = {}) {
  // The build is picked while the object is constructed, so the override is needed just for that
  // moment.
  SetCpuFeaturesOverride(build);
  auto algo = std::make_unique<CReverbAlgoB>();
  ClearCpuFeaturesOverride();
  EXPECT_TRUE(algo->Init(&s.stage));
  uint16_t block[CReverbAlgoB::kParamCount] = {};
  uint32_t mask = 0;
  for (auto [entry, value] : changes) {
    // A bit in the mask marks an entry as given, which keeps a wanted 0 apart from an entry left
    // out: {3, 20} and {4, 0} make the mask 0x18.
    block[entry] = value;
    mask |= 1u << entry;
  }
  algo->ApplyParams(block, mask, true);
  algo->RampInputGain(1.0f);
  algo->RampOutputLevel(1.0f);
  // One silent block carries the ramps to their targets; without it the test's first signal would
  // meet gains that are still moving.
  s.Block({}, [&] { algo->Process(); });
  return algo;
}

float Q15(int v) { return static_cast<float>(v) / 32768.0f; }

TEST(ReverbAlgoBTest, LinesFollowTheSizeAndThePreDelay) {
  ReverbStage s(48000);
  auto algo = MakeAlgoB(kCpuSse, s);
  // At size 7 and 48000 Hz a line is read at its full length: this one starts at 29699 and is 2076
  // long, which gives 31775.
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoB::kTank2Delay3), 31775u);
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoB::kInputA1), 4801u + 49u);
  EXPECT_EQ(algo->TapOffset(0, 0), 6565u + 1011u);
  EXPECT_EQ(algo->TapOffset(1, 15), 29699u + 1170u);
  EXPECT_EQ(algo->PreDelayRead(), 48u);
  const uint16_t pre[CReverbAlgoB::kParamCount] = {125};
  algo->ApplyParams(pre, 1, true);
  // The longest pre-delay reads at 4800, and input A1's line starts at 4801. Larger settings
  // therefore leave the read where it was.
  EXPECT_EQ(algo->PreDelayRead(), 4800u);
  // 126 and 127 at 48000 Hz would reach past the region into input A1's memory.
  for (uint16_t v : {126, 127}) {
    const uint16_t past[CReverbAlgoB::kParamCount] = {v};
    algo->ApplyParams(past, 1, true);
    EXPECT_EQ(algo->PreDelayRead(), 4800u) << v;
  }
  // Size 7 at 32000 Hz: every read at 2730 / 4096 of the length.
  ASSERT_TRUE(algo->SetSampleRate(32000));
  // The division drops the fraction: 2730 * 2076 / 4096 is 1383, so the read moves to 31082. The
  // factor is close to 32000 / 48000, which keeps the delay about the same in time.
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoB::kTank2Delay3), 29699u + 2730u * 2076u / 4096u);
  EXPECT_EQ(algo->TapOffset(1, 11), 23529u + 2730u * 184u / 4096u);
  // The size and rate move the reads, while the write position stays at the start of the line.
  EXPECT_EQ(algo->WriteOffset(CReverbAlgoB::kTank2Delay3), 29699u);
  EXPECT_FALSE(algo->SetSampleRate(22050));
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoB::kTank2Delay3), 29699u + 2730u * 2076u / 4096u);
}

TEST(ReverbAlgoBTest, ConversionsFollowTheirRulesAndRefuseOutOfRange) {
  ReverbStage s(44100);
  auto algo = MakeAlgoB(kCpu3dNow, s);
  // Defaults: time 64, density and diffusion 127, high cut 19.
  const int32_t t64 = kReverbTime[64];
  EXPECT_EQ(algo->TimeGain(), Q15(t64));
  EXPECT_EQ(algo->InputGain(CReverbAlgoB::kInputA1).k, Q15(26624));
  EXPECT_EQ(algo->InputGain(CReverbAlgoB::kInputB2).k, Q15(26624));
  EXPECT_EQ(algo->InputGain(CReverbAlgoB::kInputA3).k, Q15(26600));
  EXPECT_EQ(algo->TankGain().k, Q15(-(16 * t64 / 14)));  // held to 8/7 of the decay gain
  EXPECT_EQ(algo->HighCutFeedback(), Q15(7843));
  EXPECT_EQ(algo->TankFilters().low.b0, Q15(32767));  // gain 36 is flat

  // Values just past their ranges, such as 21 for the high cut, which takes 0 to 20. Though all
  // ten mask bits are set, each entry keeps its default.
  const uint16_t bad[CReverbAlgoB::kParamCount] = {128, 128, 8, 21, 128, 128, 20, 37, 8, 37};
  algo->ApplyParams(bad, 0x3FF, true);
  const uint16_t defaults[10] = {10, 64, 7, 19, 127, 127, 19, 36, 0, 36};
  for (int n = 0; n < 10; ++n) EXPECT_EQ(algo->GetParams()[n], defaults[n]) << n;
  EXPECT_EQ(algo->TimeGain(), Q15(t64));

  const uint16_t edit[CReverbAlgoB::kParamCount] = {0, 0, 0, 20, 64, 0, 5, 0, 2, 12};
  // 0x3FA has bits 0 and 2 clear, so the zeros in those two places are ignored, while the zeros
  // for time and diffusion count.
  algo->ApplyParams(edit, 0x3FA, true);  // all but pre-delay and size
  // Time 0 still leaves a tiny decay gain of 4 / 32768.
  EXPECT_EQ(algo->TimeGain(), Q15(4));
  // High cut 20 turns the filter off: the input passes whole and nothing is fed back.
  EXPECT_EQ(algo->HighCutInput(), 1.0f);
  EXPECT_EQ(algo->HighCutFeedback(), 0.0f);
  // Density scales the gain in whole numbers: 39700 * 64 / 127 is 20006.
  EXPECT_EQ(algo->InputGain(CReverbAlgoB::kInputB1).k, Q15(39700 * 64 / 127));
  EXPECT_EQ(algo->InputGain(CReverbAlgoB::kInputA2).k, Q15(33600 * 64 / 127));
  // Without diffusion the all-pass gain is 0, and the tank's all-passes become plain delays.
  EXPECT_EQ(algo->TankGain().k, 0.0f);
  EXPECT_EQ(algo->TankGain().c, Q15(32767));
  EXPECT_EQ(algo->TankFilters().low.a1, Q15(kShelfLowCorner[1][5]));
  EXPECT_EQ(algo->TankFilters().high.a1, Q15(kShelfHighCorner[1][2]));
  EXPECT_EQ(algo->GetParams()[9], 12);
}

TEST(ReverbAlgoBTest, ImpulseReachesTheTapsAtTheirLengths) {
  for (uint32_t build : kBuilds) {
    // Density 0 turns the input all-passes into plain delays (gain 32767 / 32768):
    // yA comes 49 + 166 + 282 frames after the pre-delay, yB 42 + 134 + 337.
    ReverbStage s(48000);
    // High cut 20 keeps the impulse one frame wide; a working filter would smear it over the
    // frames checked for silence.
    auto algo = MakeAlgoB(build, s, {{3, 20}, {4, 0}});
    const auto out = s.Impulse(20, [&] { algo->Process(); });
    const float c = Q15(32767);
    const float y = c * (c * (c * 1.0f));
    // The pre-delay of 48 plus 49 + 166 + 282 = 497 gives frame 545 for the right side; 42 + 134 +
    // 337 = 513 gives 561 for the left.
    const size_t a = 48 + 497, b = 48 + 513;
    // Exact zeros up to the first arrival rule out an early tap as well as leftovers in the
    // memory.
    for (size_t i = 0; i < a; ++i) ASSERT_EQ(out[i].right, 0.0f) << i;
    for (size_t i = 0; i < b; ++i) ASSERT_EQ(out[i].left, 0.0f) << i;
    EXPECT_FLOAT_EQ(out[a].right, 0.5f * y) << build;
    EXPECT_FLOAT_EQ(out[b].left, 0.5f * y);
    // Right: tank 1 all-pass 1 at 613; left: tank 2 delay 1 at 288 and tank
    // 1 delay 1 at 1011, each behind its tank's first all-pass.
    const float k = algo->TankGain().k;
    for (size_t i = a + 1; i < a + 613; ++i) ASSERT_EQ(out[i].right, 0.0f) << i;
    EXPECT_FLOAT_EQ(out[a + 613].right, 0.5f * y);
    for (size_t i = b + 1; i < b + 288; ++i) ASSERT_EQ(out[i].left, 0.0f) << i;
    // On its first pass through a tank's all-pass the impulse comes out scaled by k, so these taps
    // carry k * y. The one from tank 1 enters the left side with a negative sign.
    EXPECT_FLOAT_EQ(out[b + 288].left, 0.5f * (k * y));
    EXPECT_FLOAT_EQ(out[a + 1011].left, -0.5f * (k * y));
  }
}

TEST(ReverbAlgoBTest, DecayFollowsTheTimeAndStaysBounded) {
  auto tail = [](uint16_t time) {
    ReverbStage s(44100);
    auto algo = MakeAlgoB(kCpu3dNow, s, {{1, time}});
    const auto out = s.Impulse(1400, [&] { algo->Process(); });
    for (const auto& f : out) EXPECT_TRUE(std::isfinite(f.left) && std::isfinite(f.right));
    const size_t second = 44100;
    // The windows are the second half of the first second, the whole third second, and all that
    // follows.
    return std::vector<double>{Energy(out, second / 2, second), Energy(out, 2 * second, 3 * second),
                               Energy(out, 3 * second, out.size())};
  };
  const auto shortTail = tail(40);
  const auto longTail = tail(110);
  const auto longest = tail(127);
  EXPECT_GT(longTail[1], 100.0 * shortTail[1]);
  EXPECT_LT(longTail[2], longTail[1]);
  // The later window is twice as long as the first and must still hold less energy, so the tail
  // really decays.
  EXPECT_LT(longTail[1], longTail[0]);
  EXPECT_GT(longest[1], longTail[1]);
  // Even at the longest time the feedback must stay below the point where the tail would keep its
  // level or grow.
  EXPECT_LT(longest[2], longest[0]);
}

TEST(ReverbAlgoBTest, BothBuildsGiveTheSameResult) {
  // Non-flat shelves and an active high cut; tolerance 1e-6.
  for (uint32_t rate : {44100u, 48000u}) {
    ReverbStage a(rate), b(rate);
    const std::vector<std::pair<int, uint16_t>> p = {{0, 30},  {1, 100}, {2, 5},  {3, 12}, {4, 90},
                                                     {5, 100}, {6, 8},   {7, 20}, {8, 3},  {9, 24}};
    // All ten parameters are set. The filter and tank states carry over through 200 blocks, so a
    // small difference between the builds has time to build up.
    auto sse = MakeAlgoB(kCpuSse, a, p);
    auto pairs = MakeAlgoB(kCpu3dNow, b, p);
    for (int n = 0; n < 200; ++n) {
      const auto in = TestSignal(n);
      const auto x = a.Block(in, [&] { sse->Process(); });
      const auto y = b.Block(in, [&] { pairs->Process(); });
      for (int i = 0; i < kBlock; ++i) {
        ASSERT_NEAR(x[i].left, y[i].left, 1e-6f) << rate << " " << n << " " << i;
        ASSERT_NEAR(x[i].right, y[i].right, 1e-6f);
      }
    }
  }
}

TEST(ReverbAlgoBTest, TypeFourSoundsThroughTheUnitAndClearEmptiesIt) {
  ReverbStage s;
  auto reverb = std::make_unique<CReverb>();
  ASSERT_TRUE(reverb->Open(&s.stage));
  // Sums the output energy over the blocks; without input it measures just what the unit still
  // gives out.
  auto run = [&](int blocks, bool input) {
    double e = 0.0;
    for (int n = 0; n < blocks; ++n) {
      const auto in = input ? TestSignal(n) : std::vector<float>{};
      e += Energy(s.Block(in, [&] { reverb->Process(); }), 0, kBlock);
    }
    return e;
  };
  reverb->SetType(4);
  run(3, false);  // fade out, clear, fade in
  EXPECT_GT(run(40, true), 1.0);
  // Switching away and back starts from an empty memory.
  reverb->SetType(2);
  run(3, false);
  reverb->SetType(4);
  run(2, false);
  // After the 40 loud blocks a kept memory would still sound here, so an exact 0 shows that it was
  // emptied.
  EXPECT_EQ(run(1, false), 0.0);
}

}  // namespace
