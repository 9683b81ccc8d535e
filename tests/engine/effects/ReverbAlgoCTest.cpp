#include "engine/effects/ReverbAlgoC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/effects/Reverb.h"
#include "engine/effects/ReverbTables.h"
#include "tests/support/ReverbRig.h"

using namespace reverbtest;

namespace {

// An algorithm C on the stage with the given bank in force, both ramps at 1.
std::unique_ptr<CReverbAlgoC> MakeAlgoC(uint32_t build, ReverbStage& s, uint32_t bank) {
  SetCpuFeaturesOverride(build);
  auto algo = std::make_unique<CReverbAlgoC>();
  ClearCpuFeaturesOverride();
  EXPECT_TRUE(algo->Init(&s.stage));
  algo->SelectBank(bank);
  algo->RampInputGain(1.0f);
  algo->RampOutputLevel(1.0f);
  s.Block({}, [&] { algo->Process(); });
  return algo;
}

void Apply(CReverbAlgoC& algo, int entry, uint16_t value, uint32_t bank = CReverbAlgoC::kBankInForce) {
  uint16_t block[CReverbAlgoC::kParamCount] = {};
  block[entry] = value;
  algo.ApplyParams(block, 1u << entry, bank, true);
}

float Q15(int v) { return static_cast<float>(v) / 32768.0f; }

TEST(ReverbTablesTest, ShelfGainFollowsItsFormulaAndRowsMatch) {
  EXPECT_EQ(kShelfGain[0], 512);
  EXPECT_EQ(kShelfGain[6], 1024);
  EXPECT_EQ(kShelfGain[30], 16384);
  EXPECT_EQ(kShelfGain[36], 32768);
  for (int i = 1; i < 37; ++i) EXPECT_GT(kShelfGain[i], kShelfGain[i - 1]);
  EXPECT_EQ(kReverbSize[2][7], 4096);
  EXPECT_EQ(kReverbTime[0], 4);
  EXPECT_EQ(kReverbTime[127], 29870);
}

TEST(ReverbNetworkTest, ShelvesHaveTheirGainsAndAreFlatAtZeroDecibels) {
  // DC gain (b0 + b1) / (1 - a1), Nyquist gain (b0 - b1) / (1 + a1).
  for (int rate = 0; rate < kEffectRates; ++rate) {
    for (int f : {0, 10, 19}) {
      const ReverbShelf flat = LowShelfFrom(kShelfLowCorner[rate][f], kShelfGain[36]);
      EXPECT_NEAR((flat.b0 + flat.b1) / (1.0f - flat.a1), 1.0f, 0.01f);
      const ReverbShelf low = LowShelfFrom(kShelfLowCorner[rate][f], kShelfGain[18]);
      EXPECT_NEAR((low.b0 + low.b1) / (1.0f - low.a1), 0.125f, 0.01f) << rate << " " << f;
      EXPECT_NEAR((low.b0 - low.b1) / (1.0f + low.a1), 1.0f, 0.01f);
    }
    for (int f : {0, 3, 7}) {
      const ReverbShelf high = HighShelfFrom(kShelfHighCorner[rate][f], kShelfGain[24]);
      EXPECT_NEAR((high.b0 + high.b1) / (1.0f - high.a1), 1.0f, 0.01f) << rate << " " << f;
      EXPECT_NEAR((high.b0 - high.b1) / (1.0f + high.a1), 0.25f, 0.01f);
    }
  }
  const ReverbAllPass none = AllPassFromGain(0);
  EXPECT_EQ(none.k, 0.0f);
  EXPECT_EQ(none.c, Q15(32767));
  const ReverbAllPass half = AllPassFromGain(-16384);
  EXPECT_EQ(half.negK, 0.5f);
  EXPECT_EQ(half.c, 0.75f);
}

TEST(ReverbAlgoCTest, BanksLayOutTheirLinesForTheLargestCase) {
  ReverbStage s(48000);
  auto algo = MakeAlgoC(kCpuSse, s, 1);
  // Size 7 at 48000 Hz: every read offset is the write offset plus the full length.
  EXPECT_EQ(algo->WriteOffset(CReverbAlgoC::kInputL1), 4801u);
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoC::kInputL1), 4801u + 334u);
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoC::kLeftDelay3), 50681u);
  EXPECT_EQ(algo->TapOffset(0, 0), 27673u + 571u);
  EXPECT_EQ(algo->TapOffset(1, 14), 23850u + 3023u);
  algo->SelectBank(0);
  EXPECT_EQ(algo->GetBank(), 0u);
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoC::kLeftDelay3), 27757u);
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoC::kInputL1Delay), 4973u);
  EXPECT_EQ(algo->TapOffset(1, 6), 25937u + 1u);
  // Pre Dly 125 reads the last offset before input L1's memory.
  EXPECT_EQ(algo->PreDelayRead(), 48u);
  // 126 and 127 at 48000 Hz stay within the pre-delay region too.
  for (uint16_t v : {125, 126, 127}) {
    Apply(*algo, 0, v);
    EXPECT_EQ(algo->PreDelayRead(), 4800u) << v;
  }
  // Size 0 at 32000 Hz shortens every read but never below one sample.
  ASSERT_TRUE(algo->SetSampleRate(32000));
  Apply(*algo, 2, 0);
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoC::kInputL1Delay), 4970u + 1u);
  EXPECT_EQ(algo->ReadOffset(CReverbAlgoC::kLeftDelay1), 16740u + 1488u * 3687u / 4096u);
  EXPECT_EQ(algo->TapOffset(1, 6), 25937u + 1u);
  EXPECT_FALSE(algo->SetSampleRate(96000));
}

TEST(ReverbAlgoCTest, ConversionsFollowTheirRules) {
  ReverbStage s(48000);
  auto algo = MakeAlgoC(kCpuSse, s, 0);
  // Bank 0 defaults: time 74, density and diffusion 127, no high cut.
  const int32_t t74 = kReverbTime[74];
  EXPECT_EQ(algo->TimeGain(), Q15(t74));
  EXPECT_EQ(algo->InputGainA().k, Q15(26624));
  EXPECT_EQ(algo->InputGainC().k, Q15(26600));
  EXPECT_EQ(algo->InputGainC().c, Q15(32768 - 26600 * 26600 / 32768));
  EXPECT_EQ(algo->TankGain13().k, Q15(-(13 * t74 / 16)));
  EXPECT_EQ(algo->TankGain21().k, Q15(-16384));
  EXPECT_EQ(algo->HighCutInput(), 1.0f);
  EXPECT_EQ(algo->HighCutFeedback(), 0.0f);
  // Diffusion 127 with time 0: the tank all-passes are held to 3 and 5.
  Apply(*algo, 1, 0);
  EXPECT_EQ(algo->TankGain13().k, Q15(-3));
  EXPECT_EQ(algo->TankGain21().k, Q15(-5));
  Apply(*algo, 5, 0);
  EXPECT_EQ(algo->TankGain21().k, 0.0f);
  Apply(*algo, 4, 64);
  EXPECT_EQ(algo->InputGainA().k, Q15(31500 * 64 / 127));
  Apply(*algo, 3, 19);
  EXPECT_EQ(algo->HighCutFeedback(), Q15(8461));
  EXPECT_EQ(algo->HighCutInput(), Q15(32768 - 8461));
  Apply(*algo, 7, 0);  // LF gain -36 dB with the stored LF frequency 19
  EXPECT_EQ(algo->TankFilters().low.a1, Q15(18919));
  EXPECT_EQ(algo->TankFilters().lowPassB, 0.78f);
}

TEST(ReverbAlgoCTest, OutOfRangeValuesAreRefusedAndTheOtherBankKeepsItsBlock) {
  ReverbStage s;
  auto algo = MakeAlgoC(kCpu3dNow, s, 0);
  const uint16_t bad[CReverbAlgoC::kParamCount] = {128, 128, 8, 21, 128, 128, 20, 37, 8, 37};
  algo->ApplyParams(bad, 0x3FF, CReverbAlgoC::kBankInForce, true);
  const uint16_t defaults[10] = {10, 74, 7, 20, 127, 127, 19, 36, 0, 36};
  for (int n = 0; n < 10; ++n) EXPECT_EQ(algo->GetParams(0)[n], defaults[n]) << n;
  EXPECT_EQ(algo->TimeGain(), Q15(kReverbTime[74]));

  // A bank 1 value while bank 0 is in force: stored in bank 1, heard at once,
  // and bank 1's whole block is converted again when it is selected.
  Apply(*algo, 1, 100, 1);
  EXPECT_EQ(algo->GetParams(1)[1], 100);
  EXPECT_EQ(algo->GetParams(0)[1], 74);
  EXPECT_EQ(algo->TimeGain(), Q15(kReverbTime[100]));
  algo->SelectBank(0);
  EXPECT_EQ(algo->TimeGain(), Q15(kReverbTime[74]));
  algo->SelectBank(1);
  EXPECT_EQ(algo->TimeGain(), Q15(kReverbTime[100]));
  EXPECT_EQ(algo->HighCutFeedback(), Q15(kReverbHighCut[1][19]));

  // Init restores both banks' defaults with bank 1 in force.
  EXPECT_TRUE(algo->Init(nullptr));
  EXPECT_EQ(algo->GetBank(), 1u);
  EXPECT_EQ(algo->GetParams(1)[1], 80);
}

TEST(ReverbAlgoCTest, FirstArrivalsLandAtTheInputDiffuserDelays) {
  for (uint32_t build : kBuilds) {
    ReverbStage s(48000);
    auto algo = MakeAlgoC(build, s, 0);
    const auto out = s.Impulse(4, [&] { algo->Process(); });
    // Pre-delay 48 frames; input L1's delay is 3 frames, R1's 4. Each side
    // first hears the other side's diffuser, through both input all-passes.
    const float y = Q15(26600) * (Q15(26624) * 1.0f);
    for (size_t i = 0; i < 51; ++i) ASSERT_EQ(out[i].right, 0.0f) << i;
    for (size_t i = 0; i < 52; ++i) ASSERT_EQ(out[i].left, 0.0f) << i;
    EXPECT_FLOAT_EQ(out[51].right, 0.875f * y) << build;
    EXPECT_FLOAT_EQ(out[52].left, 0.875f * y);
    for (size_t i = 53; i < 160; ++i) ASSERT_EQ(out[i].left, 0.0f) << i;
    // The first tank tap of the left side: right tank delay 1 at 108 frames,
    // behind the right tank's first all-pass.
    const float k13 = Q15(-(13 * kReverbTime[74] / 16));
    EXPECT_FLOAT_EQ(out[160].left, 0.368f * (k13 * y));
  }
}

TEST(ReverbAlgoCTest, DecayFollowsTheTimeAndStaysBounded) {
  auto tail = [](uint16_t time, uint32_t bank) {
    ReverbStage s(44100);
    auto algo = MakeAlgoC(kCpuSse, s, bank);
    Apply(*algo, 1, time);
    const auto out = s.Impulse(1400, [&] { algo->Process(); });  // about 4 s
    for (const auto& f : out) EXPECT_TRUE(std::isfinite(f.left) && std::isfinite(f.right));
    const size_t second = 44100;
    return std::vector<double>{Energy(out, second / 2, second), Energy(out, 2 * second, 3 * second),
                               Energy(out, 3 * second, out.size())};
  };
  for (uint32_t bank : {0u, 1u}) {
    const auto shortTail = tail(40, bank);
    const auto longTail = tail(110, bank);
    EXPECT_GT(longTail[1], 100.0 * shortTail[1]) << bank;
    EXPECT_LT(longTail[1], longTail[0]);
    EXPECT_LT(longTail[2], longTail[1]);
    const auto longest = tail(127, bank);
    EXPECT_LT(longest[2], longest[0]);
    EXPECT_GT(longest[1], longTail[1]);
  }
}

TEST(ReverbAlgoCTest, BothBuildsGiveTheSameResult) {
  // Non-flat shelves and an active high cut, both banks; tolerance 1e-6.
  for (uint32_t bank : {0u, 1u}) {
    ReverbStage a, b;
    auto sse = MakeAlgoC(kCpuSse, a, bank);
    auto pairs = MakeAlgoC(kCpu3dNow, b, bank);
    const uint16_t block[CReverbAlgoC::kParamCount] = {30, 100, 5, 12, 90, 100, 8, 20, 3, 24};
    sse->ApplyParams(block, 0x3FF, CReverbAlgoC::kBankInForce, true);
    pairs->ApplyParams(block, 0x3FF, CReverbAlgoC::kBankInForce, true);
    for (int n = 0; n < 200; ++n) {
      const auto in = TestSignal(n);
      const auto x = a.Block(in, [&] { sse->Process(); });
      const auto y = b.Block(in, [&] { pairs->Process(); });
      for (int i = 0; i < kBlock; ++i) {
        ASSERT_NEAR(x[i].left, y[i].left, 1e-6f) << bank << " " << n << " " << i;
        ASSERT_NEAR(x[i].right, y[i].right, 1e-6f);
        ASSERT_EQ(x[i].reverbSend, in[i]);
      }
    }
  }
}

// Type 2, the default, through the unit: it sounds, and level 0 silences it.
TEST(ReverbAlgoCTest, DefaultTypeSoundsThroughTheUnitAndLevelZeroIsSilent) {
  ReverbStage s;
  auto reverb = std::make_unique<CReverb>();
  ASSERT_TRUE(reverb->Open(&s.stage));
  auto run = [&](int blocks, int from) {
    double e = 0.0;
    for (int n = 0; n < blocks; ++n) e += Energy(s.Block(TestSignal(from + n), [&] { reverb->Process(); }), 0, kBlock);
    return e;
  };
  run(3, 1);  // fade out, clear, fade in
  EXPECT_EQ(reverb->GetType(), 2u);
  EXPECT_GT(run(40, 0), 1.0);
  reverb->SetLevel(0);
  run(1, 0);  // the output ramps to silence within one block
  EXPECT_EQ(run(20, 0), 0.0);
  reverb->SetType(3);
  reverb->SetLevel(127);
  EXPECT_GT(run(40, 0), 1.0);
}

// Type 2 to type 3 while sound plays: one faded block, one silent block, then
// bank 1 starts from an empty memory, and bank 0's block waits for the way back.
TEST(ReverbAlgoCTest, BankChangeFadesAndStartsFromAnEmptyMemory) {
  ReverbStage s;
  auto reverb = std::make_unique<CReverb>();
  ASSERT_TRUE(reverb->Open(&s.stage));
  auto block = [&](bool input) {
    return Energy(s.Block(input ? TestSignal(1) : std::vector<float>{}, [&] { reverb->Process(); }), 0, kBlock);
  };
  for (int n = 0; n < 20; ++n) block(true);
  const uint16_t time[CReverb::kParamCount] = {0, 30};
  reverb->ApplyParams(time, 2, true, false);  // bank 0's time
  reverb->SetType(3);
  EXPECT_GT(block(false), 0.0);  // the tail fades out
  EXPECT_EQ(block(false), 0.0);  // cleared
  for (int n = 0; n < 10; ++n) EXPECT_EQ(block(false), 0.0) << n;
  EXPECT_EQ(reverb->GetParams()[1], 80);
  reverb->SetType(2);
  EXPECT_EQ(reverb->GetParams()[1], 30);
}

}  // namespace
