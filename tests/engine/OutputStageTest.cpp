/*
 * Checks how COutputStage turns blocks of 128 rendered frames into interleaved stereo at the host
 * rate: copied, doubled, or interpolated under light load. For one block a test fills the buses,
 * asks GetHostFrames for the length, calls WriteBus and then AdvanceResampler, which carries the
 * resampling fraction to the next block. Master gain, meters and bus routing are checked on the
 * same path. Most of it runs for both CPU builds, whose output must be equal.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/CpuFeatures.h"
#include "engine/OutputStage.h"

namespace {

constexpr int kBlock = 128;

// A stage of one build, opened at a host rate, with recognisable bus data.
struct Stage {
  LevelMeters meters;
  std::unique_ptr<COutputStage> stage;

  Stage(uint32_t cpuFlags, uint32_t rate, bool lightLoad = false) {
    // The build is chosen while the stage is constructed, so the override needs to cover only
    // that. Left on, it would also reach stages made later.
    SetCpuFeaturesOverride(cpuFlags);
    stage = std::make_unique<COutputStage>();
    ClearCpuFeaturesOverride();
    EXPECT_TRUE(stage->Open(rate, kBlock, &meters));
    if (lightLoad) stage->SetLightLoad(true);
    FillBuses(0);
  }
  // Bus b, frame i of block number `block`: a distinct value in every lane.
  void FillBuses(int block) {
    for (int b = 0; b < kBusCount; ++b) {
      for (int i = 0; i < kBlock; ++i) {
        const float v = std::sin(0.05f * static_cast<float>(block * kBlock + i) + static_cast<float>(b));
        stage->Bus(b)[i] = EffectFrame{v, -0.5f * v, 0.25f * v, 0.125f * v};
      }
    }
  }
  std::vector<float> Write(int bus, bool preview = false) {
    // The filled buses stay within -1 to 1, so a 99 in the result marks a sample that was not
    // written.
    std::vector<float> out(2 * stage->GetMaxHostFrames(), 99.0f);
    stage->WriteBus(out.data(), bus, preview);
    return out;
  }
};

const uint32_t kBuilds[] = {kCpuSse, kCpu3dNow};

TEST(OutputStageTest, OpenAcceptsOnlyTheThreeHostRates) {
  LevelMeters meters;
  for (uint32_t rate : {22050u, 32000u, 88200u}) {
    COutputStage stage;
    EXPECT_FALSE(stage.Open(rate, kBlock, &meters)) << rate;
    EXPECT_EQ(stage.GetBusBuffer(), nullptr);
  }
  COutputStage stage;
  ASSERT_TRUE(stage.Open(44100, kBlock, &meters));
  // The limit does not depend on the rate opened: it already covers the 384 frames of 96000 Hz
  // under light load, so a later rate change fits.
  EXPECT_EQ(stage.GetMaxHostFrames(), 394u);
  EXPECT_FALSE(stage.SetHostSampleRate(22050));
  EXPECT_EQ(stage.GetHostRate(), 44100u);
}

TEST(OutputStageTest, HostFramesPerBlock) {
  struct Case {
    uint32_t rate;
    bool lightLoad;
    uint32_t frames;
  };
  // Light load renders at 32000 Hz, so a block becomes 128 x 48000 / 32000 = 192 frames, or 384 at
  // 96000 Hz. Both are whole numbers, which is why the fraction stays 0.
  for (const Case& c : {Case{44100, false, 128}, Case{48000, false, 128}, Case{96000, false, 256},
                        Case{48000, true, 192}, Case{96000, true, 384}}) {
    Stage s(kCpuSse, c.rate, c.lightLoad);
    for (int block = 0; block < 10; ++block) {
      EXPECT_EQ(s.stage->GetHostFrames(), c.frames) << c.rate << " " << c.lightLoad;
      s.stage->AdvanceResampler();
      EXPECT_EQ(s.stage->GetFraction(), 0u);
    }
  }
}

TEST(OutputStageTest, LightLoadAt44100KeepsOneEvenGrid) {
  Stage s(kCpuSse, 44100, true);
  std::vector<uint32_t> frames;
  uint32_t total = 0;
  for (int block = 0; block < 100; ++block) {
    frames.push_back(s.stage->GetHostFrames());
    total += frames.back();
    s.stage->AdvanceResampler();
    // A block is worth 128 x 44100 / 32000 = 176.4 host frames. The 0.4 left over grows to 0.8 and
    // then 1.2, so the third block yields 177. What remains must stay below one host step,
    // 10485760 / 441 = 23777.
    EXPECT_LT(s.stage->GetFraction(), 10485760u / 441 + 1);
  }
  EXPECT_EQ(frames[0], 176u);
  EXPECT_EQ(frames[1], 176u);
  EXPECT_EQ(frames[2], 177u);
  EXPECT_EQ(frames[3], 176u);
  EXPECT_NEAR(static_cast<double>(total), 17640.0, 1.0);
}

TEST(OutputStageTest, CopiesAtNormalRatesAndDoublesAt96000) {
  for (uint32_t build : kBuilds) {
    for (uint32_t rate : {44100u, 48000u, 96000u}) {
      Stage s(build, rate);
      const std::vector<float> out = s.Write(0);
      const int copies = rate == 96000 ? 2 : 1;
      for (int i = 0; i < kBlock; ++i) {
        for (int c = 0; c < copies; ++c) {
          const int k = i * copies + c;
          EXPECT_EQ(out[2 * k], s.stage->Bus(0)[i].left) << rate << " frame " << i;
          EXPECT_EQ(out[2 * k + 1], s.stage->Bus(0)[i].right) << rate << " frame " << i;
        }
      }
      EXPECT_EQ(out[2 * kBlock * copies], 99.0f) << "nothing written past the block";
    }
  }
}

// Reference light-load interpolation in double precision.
std::vector<double> ReferenceLightLoad(const std::vector<EffectFrame>& previous, const EffectFrame* frames,
                                       uint32_t rate, uint32_t fraction, uint32_t n) {
  std::vector<double> left;
  const double divisor = rate / 100;
  for (uint32_t k = 0; k < n; ++k) {
    // t counts in 1/32768 of a rendered frame, with the carry frame at 0 and frame i at 32768 x (i
    // + 1). At 48000 Hz the first t is 21845, giving i = -1 and f = 0.667, between the carry and
    // frame 0. The third is 65536, exactly frame 1.
    const double t = std::floor((k + 1) * 10485760.0 / divisor) - fraction;
    const int i = static_cast<int>(std::floor(t / 32768.0)) - 1;
    const double f = (t - 32768.0 * (i + 1)) / 32768.0;
    const double a = i < 0 ? previous.back().left : frames[i].left;
    // On a grid point the right neighbour is not read; for the last frame of a block it would be
    // index 128, past the end.
    const double b = f == 0.0 ? a : frames[i + 1].left;
    left.push_back(a + (b - a) * f);
  }
  return left;
}

TEST(OutputStageTest, LightLoadInterpolatesFromTheCarryFrame) {
  for (uint32_t build : kBuilds) {
    for (uint32_t rate : {44100u, 48000u, 96000u}) {
      Stage s(build, rate, true);
      std::vector<EffectFrame> previous(1, EffectFrame{0.0f, 0.0f, 0.0f, 0.0f});  // silent carry after the switch
      for (int block = 0; block < 6; ++block) {
        s.FillBuses(block);
        const uint32_t fraction = s.stage->GetFraction();
        const uint32_t n = s.stage->GetHostFrames();
        const std::vector<double> expected = ReferenceLightLoad(previous, s.stage->Bus(0), rate, fraction, n);
        const std::vector<float> out = s.Write(0);
        for (uint32_t k = 0; k < n; ++k) EXPECT_NEAR(out[2 * k], expected[k], 2e-6) << rate << " k " << k;
        if (rate != 44100) {
          EXPECT_EQ(out[2 * (n - 1)], s.stage->Bus(0)[kBlock - 1].left) << "last frame on the grid";
        }
        previous.assign(s.stage->Bus(0), s.stage->Bus(0) + kBlock);
        s.stage->AdvanceResampler();
      }
    }
  }
}

TEST(OutputStageTest, HostRateChangeRestartsTheLightLoadFraction) {
  // At 44100 Hz the fraction grows beyond what the 96000 Hz grid allows; kept
  // across the change, the first positions would lie before the carry frame.
  for (uint32_t build : kBuilds) {
    Stage s(build, 44100, true);
    // The bound is one host step at 96000 Hz, 10922. The fraction is about 9495 after one block
    // and 18990 after two, which ends the loop. If it were kept, the first position would be 10922
    // - 18990 = -8068.
    while (s.stage->GetFraction() <= 10485760u / 960) {
      s.Write(0);
      s.stage->AdvanceResampler();
    }
    ASSERT_TRUE(s.stage->SetHostSampleRate(96000));
    EXPECT_EQ(s.stage->GetHostFrames(), 384u);
    EXPECT_EQ(s.stage->GetFraction(), 0u);
    const std::vector<float> out = s.Write(0);
    for (uint32_t k = 0; k < 384; ++k) EXPECT_LE(std::fabs(out[2 * k]), 1.0f) << k;
  }
}

TEST(OutputStageTest, BusesNotInUseAreWrittenAsZeros) {
  Stage s(kCpuSse, 44100);
  COutputStage& stage = *s.stage;
  // Routing on, all sixteen parts on bus 2.
  for (auto& bus : stage.m_busOfPart) bus = 2;
  // The counts have to match m_busOfPart: both are set by hand here, and the sixteen parts move
  // from bus 0 to bus 2.
  stage.m_partsPerBus[0] = 0;
  stage.m_partsPerBus[2] = 16;
  for (int bus = 0; bus < kBusCount; ++bus) {
    const std::vector<float> out = s.Write(bus);
    // Two frames are examined because a used bus may hold a zero, as bus 0 does at frame 0. A
    // leftover 99 on an unused bus would fail too.
    EXPECT_EQ(out[0] != 0.0f || out[2] != 0.0f, bus == 2) << bus;
  }
  EXPECT_TRUE(stage.IsBusInUse(0, true)) << "the preview keeps bus 0 in use";
  stage.m_routingMode = 0;
  for (int bus = 0; bus < kBusCount; ++bus) EXPECT_EQ(stage.IsBusInUse(bus, false), bus == 0) << bus;
}

TEST(OutputStageTest, MasterGainRampsOverOneBlock) {
  for (uint32_t build : kBuilds) {
    for (uint32_t rate : {44100u, 96000u}) {
      Stage s(build, rate);
      for (int i = 0; i < kBlock; ++i) s.stage->Bus(0)[i] = EffectFrame{1.0f, 1.0f, 0.0f, 0.0f};
      s.stage->ApplyMasterGain(0.5f);
      const std::vector<float> out = s.Write(0);
      const int copies = rate == 96000 ? 2 : 1;
      for (int i = 0; i < kBlock; ++i) {
        // The ramp takes 128 equal steps from 1 towards 0.5. Frame 127 is still at 0.5039; the
        // target is reached on the first frame of the next write.
        const float expected = 1.0f - 0.5f * static_cast<float>(i) / kBlock;
        EXPECT_NEAR(out[2 * i * copies], expected, 1e-5f) << i;
        if (copies == 2) {
          EXPECT_EQ(out[4 * i], out[4 * i + 2]) << "both copies carry one gain";
        }
      }
      const std::vector<float> next = s.Write(0);
      EXPECT_EQ(next[0], 0.5f);
      EXPECT_EQ(next[2 * (kBlock * copies - 1)], 0.5f);
    }
  }
}

TEST(OutputStageTest, MetersSumEverySecondFrameOfTheCountedBuses) {
  for (uint32_t build : kBuilds) {
    Stage s(build, 44100);
    COutputStage& stage = *s.stage;
    for (int b = 0; b < kBusCount; ++b) {
      for (int i = 0; i < kBlock; ++i) stage.Bus(b)[i] = EffectFrame{0.0f, 0.0f, 0.0f, 0.0f};
    }
    stage.Bus(0)[10] = EffectFrame{0.25f, -0.5f, 0.125f, 0.0625f};
    stage.Bus(1)[10] = EffectFrame{0.25f, 0.125f, 0.5f, 0.5f};  // sends of bus 1 never count
    stage.Bus(0)[11] = EffectFrame{0.9f, 0.9f, 0.9f, 0.9f};     // odd frames are not looked at
    stage.m_busOfPart[3] = 1;
    stage.m_partsPerBus[1] = 1;
    stage.ApplyMasterGain(0.5f);
    stage.UpdateMeters(false);
    // Left is (0.25 + 0.25) x 0.5 = 0.25; right sums to -0.375 before the gain. The sends come
    // from bus 0 alone, without the master gain. No block was written after ApplyMasterGain, so
    // the meters use the new gain at once and not the ramp.
    EXPECT_FLOAT_EQ(s.meters.outLeft.load(), 0.25f);
    EXPECT_FLOAT_EQ(s.meters.outRight.load(), 0.0f) << "a negative sum never raises a peak";
    EXPECT_FLOAT_EQ(s.meters.outReverbSend.load(), 0.125f);
    EXPECT_FLOAT_EQ(s.meters.outChorusSend.load(), 0.0625f);
  }
}

TEST(OutputStageTest, BothBuildsGiveTheSameFrames) {
  for (uint32_t rate : {44100u, 48000u, 96000u}) {
    for (bool lightLoad : {false, true}) {
      Stage sse(kCpuSse, rate, lightLoad);
      Stage pairs(kCpu3dNow, rate, lightLoad);
      for (int block = 0; block < 5; ++block) {
        sse.FillBuses(block);
        pairs.FillBuses(block);
        sse.stage->ApplyMasterGain(0.5f + 0.1f * static_cast<float>(block));
        pairs.stage->ApplyMasterGain(0.5f + 0.1f * static_cast<float>(block));
        // The comparison is exact and includes the 99s after the block, so the builds must agree
        // on the length written as well as on the values.
        EXPECT_EQ(sse.Write(0), pairs.Write(0)) << rate << " " << lightLoad << " block " << block;
        sse.stage->UpdateMeters(false);
        pairs.stage->UpdateMeters(false);
        sse.stage->AdvanceResampler();
        pairs.stage->AdvanceResampler();
      }
      EXPECT_EQ(sse.meters.outLeft.load(), pairs.meters.outLeft.load());
      EXPECT_EQ(sse.meters.outChorusSend.load(), pairs.meters.outChorusSend.load());
    }
  }
}

// The master volume changes on another thread while the audio thread writes
// blocks of a constant bus: every block is one straight ramp, and it starts
// where the block before it ended.
TEST(OutputStageTest, ConcurrencyMasterGainFromAnotherThreadRampsWithoutAJump) {
  for (uint32_t build : kBuilds) {
    Stage s(build, 44100);
    for (int i = 0; i < kBlock; ++i) s.stage->Bus(0)[i] = EffectFrame{1.0f, 1.0f, 0.0f, 0.0f};
    std::atomic<bool> stop{false};
    std::thread editor([&] {
      for (int i = 0; !stop.load(); ++i) s.stage->ApplyMasterGain(static_cast<float>(i % 97) / 96.0f);
    });
    float last = 1.0f;
    for (int block = 0; block < 2000; ++block) {
      const std::vector<float> out = s.Write(0);
      // The first two frames fix the slope for the whole block. A gain that arrives while the
      // block is being written must therefore wait for the next one.
      const float step = out[2] - out[0];
      const float expectedFirst = last;
      ASSERT_NEAR(out[0], expectedFirst, 1e-5f) << "block " << block;
      for (int i = 1; i < kBlock; ++i) ASSERT_NEAR(out[2 * i] - out[2 * (i - 1)], step, 1e-5f) << block << " " << i;
      // The last frame is one step short of the ramp's end, so the end, where the next block has
      // to begin, is that frame plus one step.
      last = out[2 * (kBlock - 1)] + step;
    }
    stop.store(true);
    editor.join();
  }
}

}  // namespace
