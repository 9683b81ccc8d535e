/*
 * Exercises a whole CSynthEngine from outside, with fakes recording what it reports to its client
 * and previews. Fixture tests start from an engine already opened at 44100 Hz, then change rates
 * or render blocks and read the results back through the engine's getters. The tests that open
 * their own engine first set processor features or a box handler; both are process-wide, so they
 * are put back before the test ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/CpuFeatures.h"
#include "engine/SynthEngine.h"
#include "platform/MessageBox.h"

namespace {

struct FakeController : IEngineClient {
  int silenced = 0;
  int lastRate = 0;
  int rateCalls = 0;
  void ResetVoice(int) override {}
  void SetSampleRate(int rate) override {
    lastRate = rate;
    ++rateCalls;
  }
  void SilenceAllParts() override { ++silenced; }
};

// Puts a known constant on the bus, so the rendered output can be predicted without any voice
// sounding.
struct FakePreviews : IEnginePreviews {
  int ticks = 0;
  int lastFrames = 0;
  void TickPhrase(int frames) override {
    ++ticks;
    lastFrames = frames;
  }
  void RenderAudioPreview(EffectFrame* bus0, int frames) override {
    // Adds to the bus instead of assigning, so samples left over from an earlier block would show
    // up as 1.0 rather than 0.5.
    for (int i = 0; i < frames; ++i) bus0[i].left += 0.5f;
  }
  bool IsAudioPreviewPlaying() const override { return true; }
};

// Stands in for the real dialog: the handler is a plain function, so the recorder travels through
// the context pointer, and IDOK is returned at once. Only the last text is kept; count shows
// whether there were more.
struct BoxRecorder {
  std::string text;
  int count = 0;
  static int Record(void* context, const char* text, const char*, uint32_t) {
    auto* self = static_cast<BoxRecorder*>(context);
    self->text = text;
    ++self->count;
    return IDOK;
  }
};

class SynthEngineTest : public ::testing::Test {
 protected:
  // Declared before the engine, so it is destroyed after it and the pointer given to Open outlives
  // the engine.
  FakeController controller;
  CSynthEngine engine;
  void SetUp() override {
    ASSERT_TRUE(engine.Open(128, 128, 44100, 1, "Software\\TALVEN\\Belvantine VST", &controller));
  }

  // Every generator is checked, but clock 5 stands for all clocks.
  void ExpectUnitsAt(uint32_t rate) {
    EXPECT_EQ(engine.GetInternalRate(), rate);
    for (uint32_t i = 0; i < engine.GetGeneratorCount(); ++i) EXPECT_EQ(engine.GetGenerator(i)->GetSampleRate(), rate);
    EXPECT_EQ(engine.GetClock(5)->rate, static_cast<float>(rate));
    EXPECT_EQ(engine.GetPartEq().GetSampleRate(), rate);
    EXPECT_EQ(engine.GetChorus().GetSampleRate(), rate);
    EXPECT_EQ(engine.GetReverb().GetSampleRate(), rate);
  }
};

TEST_F(SynthEngineTest, OpensAt44100WithEveryUnitReady) {
  EXPECT_EQ(engine.GetGeneratorCount(), 128u);
  EXPECT_EQ(engine.GetClockCount(), 128u);
  EXPECT_EQ(engine.GetWaveMemory().GetStreamCount(), 1024u);
  EXPECT_FLOAT_EQ(engine.GetGenerator(0)->m_maxStep, 7.9140625f);
  EXPECT_EQ(engine.GetClock(127)->block, 128.0f);
  ExpectUnitsAt(44100);
}

TEST_F(SynthEngineTest, HostRateChangesReachEveryUnit) {
  EXPECT_FALSE(engine.SetHostSampleRate(44100, 0)) << "the current rate re-derives nothing";
  EXPECT_EQ(controller.rateCalls, 0);
  EXPECT_FALSE(engine.SetHostSampleRate(22050, 0));
  EXPECT_TRUE(engine.SetHostSampleRate(96000, 0));
  ExpectUnitsAt(48000);  // the engine runs at half of 96000 Hz
  EXPECT_EQ(controller.lastRate, 48000);
  // 128 frames at 48000 Hz last as long as 256 at 96000 Hz.
  EXPECT_EQ(engine.GetOutputStage().GetHostFrames(), 256u);
  // Returns true although the internal rate stays at 48000, because the host rate did change.
  EXPECT_TRUE(engine.SetHostSampleRate(48000, 0));
  ExpectUnitsAt(48000);
}

TEST_F(SynthEngineTest, LightLoadSilencesOnceAndRunsAt32000) {
  engine.SetLowRateMode(true);
  EXPECT_TRUE(engine.GetLowRateMode());
  EXPECT_EQ(controller.silenced, 1);
  ExpectUnitsAt(32000);
  EXPECT_EQ(controller.lastRate, 32000);
  engine.SetLowRateMode(true);
  EXPECT_EQ(controller.silenced, 1) << "the same flag does nothing";
  // 128 * 44100 / 32000 is 176.4, cut to 176 whole frames.
  EXPECT_EQ(engine.GetOutputStage().GetHostFrames(), 176u);
  engine.SetLowRateMode(false);
  EXPECT_EQ(controller.silenced, 2);
  ExpectUnitsAt(44100);
}

TEST_F(SynthEngineTest, ClocksAdvanceByTheirPeriod) {
  SharedLfoClock* clock = engine.GetClock(SharedLfoClockIndex(2, 1, 1));
  clock->SetPeriod(0.5f);
  // The phase is 32 bits wide, so one cycle is 2^32. Half a second at 44100 Hz is 22050 frames, or
  // about 172.27 blocks, which is why the increment must exceed 2^32 / 173.
  const uint32_t expected = static_cast<uint32_t>(std::trunc(128.0 / (44100.0 * 0.5) * 4294967296.0));
  EXPECT_EQ(clock->increment, expected);
  EXPECT_GT(clock->increment, 4294967296.0 / 173);
  clock->SetPeriod(0.0f);
  EXPECT_EQ(clock->period, 0.5f) << "a period of 0 is ignored";
  engine.RenderBlock(nullptr);
  engine.RenderBlock(nullptr);
  EXPECT_EQ(clock->phase, 2 * expected);
  EXPECT_EQ(engine.GetClock(0)->phase, 0u) << "a clock without a period stays at phase 0";
  EXPECT_EQ(engine.GetBlockCounter(), 2u);
  // A rate change restarts the phase but keeps the 0.5 s period, from which the increment is
  // derived again.
  engine.SetHostSampleRate(48000, 0);
  EXPECT_EQ(clock->phase, 0u);
  EXPECT_EQ(clock->increment, static_cast<uint32_t>(std::trunc(128.0 / (48000.0 * 0.5) * 4294967296.0)));
}

TEST_F(SynthEngineTest, RenderTicksThePhraseAndWritesBusZeroWithThePreview) {
  FakePreviews previews;
  engine.SetModel(&previews);
  float out[2 * 394] = {};
  engine.RenderBlock(out);
  EXPECT_EQ(previews.ticks, 1);
  EXPECT_EQ(previews.lastFrames, 128);
  EXPECT_EQ(out[0], 0.5f);
  // Output is interleaved, so index 2 * 127 is the left sample of the block's last frame.
  EXPECT_EQ(out[2 * 127], 0.5f);
  EXPECT_FLOAT_EQ(engine.GetLevelMeters().outLeft.load(), 0.5f);
  engine.RenderBlock(out);
  EXPECT_EQ(out[0], 0.5f) << "every block starts from a silent bus";
}

TEST(SynthEngineOpenTest, ProcessorWithoutEitherExtensionIsRefused) {
  BoxRecorder boxes;
  SetMessageBoxHandler(&BoxRecorder::Record, &boxes);
  SetCpuFeaturesOverride(0);
  {
    FakeController controller;
    CSynthEngine engine;
    EXPECT_FALSE(engine.Open(128, 128, 44100, 1, "Software\\TALVEN\\Belvantine VST", &controller));
    EXPECT_EQ(engine.GetGenerator(0), nullptr);
  }
  ClearCpuFeaturesOverride();
  SetMessageBoxHandler(nullptr, nullptr);
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, "Not Support CPU. {51CC6594-39D4-4015-B46C-AC1FB5191DE7}");
}

TEST(SynthEngineOpenTest, OtherHostRateFailsSilently) {
  BoxRecorder boxes;
  SetMessageBoxHandler(&BoxRecorder::Record, &boxes);
  FakeController controller;
  CSynthEngine engine;
  EXPECT_FALSE(engine.Open(128, 128, 22050, 1, "Software\\TALVEN\\Belvantine VST", &controller));
  // The handler must go before boxes leaves scope, or it would keep a dangling context.
  SetMessageBoxHandler(nullptr, nullptr);
  EXPECT_EQ(boxes.count, 0);
  EXPECT_EQ(engine.GetGenerator(0), nullptr);
}

TEST(SynthEngineOpenTest, The3dNowBuildRendersToo) {
  SetCpuFeaturesOverride(kCpu3dNow);
  FakeController controller;
  CSynthEngine engine;
  // Cleared before Open, yet the flags checked below are still the overridden ones: the engine
  // takes them when constructed.
  ClearCpuFeaturesOverride();
  ASSERT_TRUE(engine.Open(128, 128, 44100, 1, "Software\\TALVEN\\Belvantine VST", &controller));
  EXPECT_EQ(engine.GetCpuFlags(), kCpu3dNow);
  FakePreviews previews;
  engine.SetModel(&previews);
  float out[2 * 394] = {};
  engine.RenderBlock(out);
  EXPECT_EQ(out[2 * 127 + 0], 0.5f);
}

}  // namespace
