/*
 * Drives algorithm A alone, then the whole reverb unit, one block at a time through a test stage.
 * The algorithm tests set parameters and ramps first, then check impulse responses against worked
 * values or compare the output of two builds. The unit tests share a rig and depend on counted
 * blocks: three must run after a type change or a deferred block before the fade state reads 3.
 * Stored parameters are checked apart from the sound, since a value can be stored before it is
 * converted.
 */
#include "engine/effects/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/CpuFeatures.h"
#include "engine/OutputStage.h"
#include "tests/support/ReverbRig.h"

namespace {

using reverbtest::kBlock;
using reverbtest::kBuilds;
using Stage = reverbtest::ReverbStage;

// The override is in force only around the constructor, so the build is settled there. Missing
// trailing parameters become 0, and the silent block at the end lets both gain ramps finish, so a
// test's first block is already at full gain.
std::unique_ptr<CReverbAlgoA> MakeAlgoA(uint32_t build, Stage& s, std::vector<uint16_t> params) {
  SetCpuFeaturesOverride(build);
  auto algo = std::make_unique<CReverbAlgoA>();
  ClearCpuFeaturesOverride();
  EXPECT_TRUE(algo->Init(&s.stage));
  params.resize(CReverbAlgoA::kParamCount, 0);
  algo->ApplyParams(params.data(), 0xF, true);
  algo->RampInputGain(1.0f);
  algo->RampOutputLevel(1.0f);
  s.Block({}, [&] { algo->Process(); });
  return algo;
}

TEST(ReverbAlgoATest, DelayCharactersRepeatAtTheirTimes) {
  for (uint32_t build : kBuilds) {
    Stage s(44100, true);
    // Character 7, time 10, undamped, no feedback, at 32000 Hz: left tL = 1142,
    // right tR = 582; the first pass comes 4 frames sooner.
    auto algo = MakeAlgoA(build, s, {7, 10, 17, 0});
    EXPECT_EQ(algo->Position(11), 1142u);
    EXPECT_EQ(algo->Position(12), 582u);
    const auto out = s.Impulse(20, [&] { algo->Process(); });
    const float pass = 32764.0f / 32768.0f;  // the input filter's pass gain, times 4 x the input scale
    EXPECT_FLOAT_EQ(out[1138].left, pass) << build;
    EXPECT_FLOAT_EQ(out[578].right, pass);
    float rest = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
      if (i != 1138) rest = std::max(rest, std::fabs(out[i].left));
    }
    EXPECT_EQ(rest, 0.0f);

    // Character 6 with delay feedback 127 repeats every tL - 8 frames.
    Stage t(44100, true);
    auto loop = MakeAlgoA(build, t, {6, 10, 17, 127});
    const auto rep = t.Impulse(40, [&] { loop->Process(); });
    EXPECT_FLOAT_EQ(rep[1138].left, pass);
    // The gap is 1142 - 8 = 1134 frames, so the repeat lands on frame 2272, and feedback 127
    // scales it by 127 * 256 / 32768, about 0.992.
    EXPECT_NEAR(rep[1138 + 1134].left, pass * 127.0f * 256.0f / 32768.0f * (32767.0f / 32768.0f), 1e-5f);
  }
}

TEST(ReverbAlgoATest, OutOfRangeValuesAreIgnoredAndTimeZeroHasNoFeedback) {
  Stage s;
  auto algo = MakeAlgoA(kCpuSse, s, {1, 0, 15, 0});
  EXPECT_EQ(algo->Feedback(), 0.0f);
  // The first three are one past values that other calls here use: 7, 127 and 17.
  const uint16_t bad[CReverbAlgoA::kParamCount] = {8, 128, 18, 200};
  algo->ApplyParams(bad, 0xF, true);
  EXPECT_EQ(algo->GetParams()[0], 1);
  EXPECT_EQ(algo->GetParams()[1], 0);
  EXPECT_EQ(algo->GetParams()[2], 15);
  EXPECT_EQ(algo->GetParams()[3], 0);
  const uint16_t time[CReverbAlgoA::kParamCount] = {1, 127};
  // Mask 0x2 applies entry 1 alone, the time. Feedback rises from 0 to 192 * 127 / 32768, about
  // 0.744, although the feedback entry is still 0.
  algo->ApplyParams(time, 0x2, true);
  EXPECT_FLOAT_EQ(algo->Feedback(), 192.0f * 127.0f / 32768.0f);
}

TEST(ReverbAlgoATest, BothBuildsGiveTheSameResult) {
  for (uint16_t character : {0, 3, 5, 6}) {
    Stage a, b;
    auto sse = MakeAlgoA(kCpuSse, a, {character, 99, 9, 90});
    auto pairs = MakeAlgoA(kCpu3dNow, b, {character, 99, 9, 90});
    // Forty blocks of one unbroken sine, then 260 of silence, so the decaying tail is compared as
    // well as the driven sound.
    for (int block = 0; block < 300; ++block) {
      std::vector<float> in(kBlock);
      for (int i = 0; i < kBlock; ++i)
        in[i] = block < 40 ? std::sin(0.07f * static_cast<float>(block * kBlock + i)) : 0.0f;
      const auto x = a.Block(in, [&] { sse->Process(); });
      const auto y = b.Block(in, [&] { pairs->Process(); });
      for (int i = 0; i < kBlock; ++i) {
        ASSERT_NEAR(x[i].left, y[i].left, 1e-5f) << character << " " << block << " " << i;
        ASSERT_NEAR(x[i].right, y[i].right, 1e-5f);
      }
    }
  }
}

// The unit on type 1: fades, switch and
// a deferred preset block.
struct UnitRig {
  // Declared before the reverb and so destroyed after it: the unit is given a pointer to this
  // stage.
  Stage s;
  std::unique_ptr<CReverb> reverb = std::make_unique<CReverb>();
  UnitRig() { EXPECT_TRUE(reverb->Open(&s.stage)); }
  std::vector<EffectFrame> Run(const std::vector<float>& in = {}) {
    return s.Block(in, [&] { reverb->Process(); });
  }
};

TEST(ReverbTest, TypeChangeFadesClearsAndSwitchOffSilences) {
  UnitRig rig;
  rig.reverb->SetType(1);
  rig.reverb->SetLevel(127);
  for (int i = 0; i < 3; ++i) rig.Run();
  EXPECT_EQ(rig.reverb->GetFadeState(), 3u);
  std::vector<float> noise(kBlock);
  for (int i = 0; i < kBlock; ++i) noise[i] = std::sin(0.2f * static_cast<float>(i));
  float loud = 0.0f;
  for (int b = 0; b < 40; ++b) {
    for (const auto& f : rig.Run(noise)) loud = std::max(loud, std::fabs(f.left));
  }
  EXPECT_GT(loud, 0.01f);
  rig.reverb->SetSwitch(0);
  rig.Run(noise);  // fade-out block
  // The input goes on, so exact zeros show that the unit itself is silent once the fade-out block
  // has passed.
  for (int b = 0; b < 4; ++b) {
    for (const auto& f : rig.Run(noise)) ASSERT_EQ(f.left, 0.0f);
  }
  rig.reverb->SetLevel(200);
  EXPECT_EQ(rig.reverb->GetLevel(), 127u);
}

TEST(ReverbTest, DeferredBlockIsStoredAtOnceAndConvertedAfterTheFadeOut) {
  UnitRig rig;
  rig.reverb->SetType(1);
  for (int i = 0; i < 3; ++i) rig.Run();  // the first clear re-initialises every algorithm
  uint16_t block[CReverb::kParamCount] = {6, 10, 17, 64};
  rig.reverb->SetParamsDeferred(block, 0xFFFF);
  EXPECT_EQ(rig.reverb->GetParams()[0], 6);  // stored without conversion
  EXPECT_EQ(rig.reverb->m_edited, 1u);
  rig.Run();
  rig.Run();
  EXPECT_EQ(rig.reverb->GetFadeState(), 2u);
  rig.Run();
  EXPECT_EQ(rig.reverb->GetFadeState(), 3u);
  EXPECT_EQ(rig.reverb->GetParams()[3], 64);
}

TEST(ReverbTest, OpenWithoutStageRestoresTheDefaults) {
  UnitRig rig;
  // Each setting here differs from the default checked below, so a value left alone by Open would
  // show.
  rig.reverb->SetType(4);
  rig.reverb->SetLevel(10);
  rig.reverb->SetSwitch(0);
  EXPECT_TRUE(rig.reverb->Open(nullptr));
  EXPECT_EQ(rig.reverb->GetType(), 2u);
  EXPECT_EQ(rig.reverb->GetLevel(), 64u);
  EXPECT_EQ(rig.reverb->GetSwitch(), 1);
  EXPECT_EQ(rig.reverb->GetParams()[1], 74);  // bank 0's time
  EXPECT_EQ(rig.reverb->GetSampleRate(), 44100u);
}

}  // namespace
