/*
 * Drives the chorus and delay effect through its own output stage and checks the frames it leaves
 * on bus 0. Tests feed an impulse or a sine into the chorus-send lane and compare sample positions
 * and gains with values worked out from the parameters. A parameter change must be followed by a
 * few blocks before measuring, because the effect fades out, clears and fades in over them. Both
 * processor builds are exercised, in some tests against the same expected numbers and in one
 * against each other.
 */
#include "engine/effects/Chorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/CpuFeatures.h"
#include "engine/OutputStage.h"
#include "engine/effects/EffectTables.h"

namespace {

constexpr int kBlock = 128;
const uint32_t kBuilds[] = {kCpuSse, kCpu3dNow};
// Gain expected of a level of 127, just under 1. A delay tap passes two such gains, its own level
// and the chorus level, which is 127 unless set, so tests expect the square, about 0.99976.
constexpr float kFullLevel = 32764.0f / 32768.0f;

// A chorus of one build on bus 0 of its own output stage.
struct Rig {
  // The order matters for teardown: members are destroyed in reverse, so the chorus goes before
  // the stage it was opened on, and the stage before its meters.
  LevelMeters meters;
  COutputStage stage;
  std::unique_ptr<CChorus> chorus;

  explicit Rig(uint32_t cpuFlags) {
    EXPECT_TRUE(stage.Open(44100, kBlock, &meters));
    // The override is in force only while the constructor runs, so rigs of different builds can
    // live side by side in one test.
    SetCpuFeaturesOverride(cpuFlags);
    chorus = std::make_unique<CChorus>();
    ClearCpuFeaturesOverride();
    EXPECT_TRUE(chorus->Open(&stage));
  }
  // Runs one block with the given chorus-send input; returns bus 0 after it.
  std::vector<EffectFrame> Run(const std::vector<float>& send = {}) {
    for (int i = 0; i < kBlock; ++i) {
      const float s = i < static_cast<int>(send.size()) ? send[i] : 0.0f;
      // The other lanes start at zero, so whatever they hold after Process was added by the
      // chorus.
      stage.Bus(0)[i] = EffectFrame{0.0f, 0.0f, 0.0f, s};
    }
    chorus->Process();
    return std::vector<EffectFrame>(stage.Bus(0), stage.Bus(0) + kBlock);
  }
  // Runs `blocks` blocks with an impulse at the first frame; returns the frames.
  std::vector<EffectFrame> Impulse(int blocks) {
    std::vector<EffectFrame> out;
    for (int b = 0; b < blocks; ++b) {
      std::vector<float> in;
      if (b == 0) in = {1.0f};
      const auto block = Run(in);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }
  void UseDelay(std::vector<uint16_t> params) {
    chorus->SetType(2);
    params.resize(CChorus::kParamCount, 0);
    chorus->ApplyParams(params.data(), 0xFF, false);
    for (int i = 0; i < 3; ++i) Run();  // fade out, clear, fade in
  }
};

TEST(EffectTablesTest, ComputedTablesMatchTheirStatedRows) {
  EXPECT_FLOAT_EQ(kChorusRate[0], 0.05f);
  EXPECT_FLOAT_EQ(kChorusRate[99], 5.0f);
  EXPECT_FLOAT_EQ(kChorusRate[119], 7.0f);
  EXPECT_FLOAT_EQ(kChorusRate[127], 11.0f);
  const int delays[][2] = {{0, 1}, {1, 3}, {50, 160}, {60, 320}, {100, 1600}, {125, 3200}, {126, 3232}, {127, 3296}};
  for (const auto& d : delays) EXPECT_EQ(kPreDelay[d[0]], d[1]) << d[0];
  EXPECT_EQ(kChorusPhase[1], 176);
  EXPECT_EQ(kChorusPhase[90], 16384);
  EXPECT_EQ(kDelayFeedback[49], 0);
  EXPECT_EQ(kDelayFeedback[98], 32108);
  // The table is odd around 49: 10 and 88 both lie 39 steps from it. At the ends 32108 / 32768 is
  // about 0.98, so the gain stays below 1.
  EXPECT_EQ(kDelayFeedback[10], -kDelayFeedback[88]);
  EXPECT_EQ(kDelayFeedback[0], -32108);
}

TEST(ChorusTest, DelayTapsSoundOnceWithoutFeedbackAndFlipWithFeedbackBelowCentre) {
  for (uint32_t build : kBuilds) {
    Rig rig(build);
    // centre 600 ms, left 200 ms, right 400 ms, undamped, feedback 49, full levels
    rig.UseDelay({600, 200, 400, 17, 49, 127, 127, 127});
    // At 44100 Hz, 600 ms is frame 26460 and its repeat would fall on 52920; 420 blocks give 53760
    // frames, enough to see that none comes.
    const auto out = rig.Impulse(420);
    const float tap = kFullLevel * kFullLevel;
    EXPECT_FLOAT_EQ(out[8820].left, tap) << build;
    EXPECT_FLOAT_EQ(out[17640].right, tap);
    EXPECT_FLOAT_EQ(out[26460].left, tap);
    EXPECT_FLOAT_EQ(out[26460].right, tap);
    EXPECT_FLOAT_EQ(out[8820].reverbSend, 0.0f);  // send 0
    EXPECT_EQ(out[2 * 26460].left, 0.0f);
    EXPECT_EQ(out[8821].left, 0.0f);

    Rig flip(build);
    // Only the centre tap has a level here, so no side tap can mix with its repeat.
    flip.UseDelay({600, 200, 400, 17, 10, 127, 0, 0});
    const auto rep = flip.Impulse(420);
    EXPECT_GT(rep[26460].left, 0.0f);
    EXPECT_LT(rep[2 * 26460].left, 0.0f);  // the repeat turns polarity
    // Dividing the repeat by the first tap cancels the output gain they share and leaves the gain
    // of one trip round the feedback loop.
    EXPECT_NEAR(rep[2 * 26460].left / rep[26460].left,
                kDelayFeedback[10] / 32768.0f * kFullLevel * (32767.0f / 32768.0f), 1e-5f);
  }
}

TEST(ChorusTest, LevelZeroWithFullSendFeedsOnlyTheReverb) {
  Rig rig(kCpuSse);
  rig.chorus->SetLevel(0);
  rig.chorus->SetSendToReverb(127);
  // Depth 0 puts both taps at the pre-delay: 10 = 32 samples at 32000 Hz, 44 here.
  std::vector<uint16_t> params = {7, 0, 0, 90, 10, 0, 7};
  params.resize(CChorus::kParamCount, 0);
  rig.chorus->ApplyParams(params.data(), 0x7F, false);
  for (int i = 0; i < 3; ++i) rig.Run();
  const auto out = rig.Impulse(2);
  for (const EffectFrame& f : out) {
    EXPECT_EQ(f.left, 0.0f);
    EXPECT_EQ(f.right, 0.0f);
  }
  // Both taps land on the same frame and add up, 1.0 each, so the reverb send does not depend on
  // the chorus level of 0.
  EXPECT_FLOAT_EQ(out[44].reverbSend, 2.0f);
  EXPECT_EQ(out[44].chorusSend, 0.0f);  // the send lane is read, never written
}

TEST(ChorusTest, SwitchingOffFadesOneBlockThenAddsNothing) {
  Rig rig(kCpu3dNow);
  for (int i = 0; i < 3; ++i) rig.Run();
  std::vector<float> noise(kBlock);
  for (int i = 0; i < kBlock; ++i) noise[i] = std::sin(0.3f * static_cast<float>(i));
  for (int i = 0; i < 20; ++i) rig.Run(noise);
  rig.chorus->SetSwitch(0);
  // Switching off takes effect in the next block as a ramp: its first frame still sounds and its
  // last is almost silent.
  const auto fade = rig.Run(noise);
  EXPECT_NE(fade[0].left, 0.0f);
  EXPECT_NEAR(fade[kBlock - 1].left, 0.0f, 0.05f);
  for (int b = 0; b < 4; ++b) {
    const auto out = rig.Run(noise);
    for (int i = 0; i < kBlock; ++i) {
      ASSERT_EQ(out[i].left, 0.0f) << b;
      ASSERT_EQ(out[i].chorusSend, noise[i]);
    }
  }
}

TEST(ChorusTest, BothBuildsGiveTheSameResult) {
  for (uint32_t type : {1u, 2u}) {
    Rig sse(kCpuSse), pairs(kCpu3dNow);
    for (Rig* rig : {&sse, &pairs}) {
      rig->chorus->SetType(type);
      rig->chorus->SetSendToReverb(90);
      std::vector<uint16_t> params = type == 1 ? std::vector<uint16_t>{60, 90, 60, 45, 20, 1, 9}
                                               : std::vector<uint16_t>{250, 200, 230, 8, 80, 100, 90, 80};
      params.resize(CChorus::kParamCount, 0);
      rig->chorus->ApplyParams(params.data(), 0xFF, false);
    }
    // 200 blocks are 25600 frames, so the 250 ms tap (frame 11025) and its first repeat (22050)
    // are both compared.
    for (int b = 0; b < 200; ++b) {
      std::vector<float> in(kBlock);
      for (int i = 0; i < kBlock; ++i)
        in[i] = std::sin(0.01f * static_cast<float>(b * kBlock + i) * (1.0f + 0.001f * b));
      const auto a = sse.Run(in);
      const auto c = pairs.Run(in);
      for (int i = 0; i < kBlock; ++i) {
        ASSERT_NEAR(a[i].left, c[i].left, 1e-5f) << type << " " << b << " " << i;
        ASSERT_NEAR(a[i].right, c[i].right, 1e-5f);
        ASSERT_NEAR(a[i].reverbSend, c[i].reverbSend, 1e-5f);
      }
    }
  }
}

TEST(ChorusTest, RateChangeRecomputesLengthsAndRestartsTheFade) {
  Rig rig(kCpuSse);
  rig.UseDelay({600, 200, 400, 17, 49, 0, 127, 0});
  // An unsupported rate is refused by the return value; the accepted one below puts the fade back
  // to its start, so blocks must run before the impulse.
  EXPECT_FALSE(rig.chorus->SetSampleRate(96000));
  ASSERT_TRUE(rig.chorus->SetSampleRate(32000));
  EXPECT_EQ(rig.chorus->GetFadeState(), 0);
  EXPECT_EQ(rig.chorus->m_edited, 1u);  // from the ApplyParams above, not from the rate
  for (int i = 0; i < 3; ++i) rig.Run();
  const auto out = rig.Impulse(60);
  EXPECT_FLOAT_EQ(out[6400].left, kFullLevel * kFullLevel);  // 200 ms at 32000 Hz
}

// Values from a preset block beyond a table are refused one by one.
TEST(ChorusTest, OutOfRangeBlockValuesLeaveTheirSettingsAlone) {
  Rig rig(kCpuSse);
  rig.UseDelay({600, 200, 400, 17, 49, 0, 127, 0});
  // The left time of 0 is refused as well as the values that are too large: the tap stays at 200
  // ms, frame 8820, while the valid left level of 127 is taken.
  uint16_t bad[CChorus::kParamCount] = {60000, 0, 400, 500, 500, 900, 127, 0};
  rig.chorus->SetParamBlock(bad);
  rig.chorus->SetLevel(200);
  EXPECT_EQ(rig.chorus->GetLevel(), 127u);
  for (int i = 0; i < 3; ++i) rig.Run();
  const auto out = rig.Impulse(80);
  EXPECT_FLOAT_EQ(out[8820].left, kFullLevel * kFullLevel);  // the left tap still sounds
  EXPECT_EQ(rig.chorus->m_params[2][0], 60000);              // the block keeps what it was given
}

}  // namespace
