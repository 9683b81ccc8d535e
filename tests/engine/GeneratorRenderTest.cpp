// The generator driving the real stream renderers on a known ROM signal: what
// the generator writes must sound as the note asks, in both renderer builds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StreamRig.h"
#include "common/EngineClient.h"
#include "engine/Generator.h"

namespace {

using streamtest::kShiftTableBytes;

// Seconds per block at 128 frames and 32000 Hz; StartNote multiplies its block counts by it.
constexpr float kSpb = 128.0f / 32000.0f;
// Samples in one sine cycle: at 0 cents a 128-frame block holds two cycles.
constexpr uint32_t kPeriod = 64;

// Counts the reports that a voice has ended and ignores the other calls.
class CountingClient : public IEngineClient {
 public:
  void ResetVoice(int) override { ++resets; }
  void SetSampleRate(int) override {}
  void SilenceAllParts() override {}
  int resets = 0;
};

// The bool parameter picks the renderer build in Block. The rig is declared before the generator
// and so outlives it.
struct RenderFixture : ::testing::TestWithParam<bool> {
  streamtest::StreamRig rig;
  CountingClient client;
  CGenerator gen;

  // The signal and its shift range go into the ROM before the rig opens, and the generator is set
  // up last, on the opened memory.
  void SetUp() override {
    rig.rom.WriteDeltas(kShiftTableBytes, streamtest::SinePeriodDeltas(kPeriod));
    rig.rom.SetShiftRange(kShiftTableBytes, kPeriod, 10);
    ASSERT_TRUE(rig.Open(64));
    ASSERT_TRUE(gen.Init(&rig.memory, 0, 32000, 128, &client));
    gen.m_maxStep = rig.memory.m_maxStreamStep;
  }

  void StartNote(float pitch, float attackBlocks, float releaseBlocks) {
    GeneratorParams* params = gen.GetPendingParams();
    *params = GeneratorParams{};
    params->part = 0;
    params->kind = kNoteKindPatch;
    PartialParams& p = params->partials[0];
    p.on = 1;
    p.delayMode = kDelayNone;
    p.sustainSwitch = 1;
    p.level = 1.0f;
    p.panGain = 1.0f;
    p.pan = -32768;  // all on the left
    p.pitch = pitch;
    for (int k = 0; k < 4; ++k) p.pitchEnvTimes[k] = p.filterEnvTimes[k] = p.ampEnvTimes[k] = kSpb;
    p.ampEnvTimes[0] = attackBlocks * kSpb;
    p.ampEnvTimes[3] = releaseBlocks * kSpb;
    for (int k = 0; k < 5; ++k) p.ampEnvLevels[k] = 1.0f;
    p.lfo1.period = p.lfo2.period = 1.0f;
    p.lfo1.offset = p.lfo2.offset = 2;
    p.waveSlots[0].levelCode = 1;
    // The wave runs from its first sample to kPeriod - 1 further on, exactly one cycle, so the
    // loop repeats the sine without a jump.
    p.waveSlots[0].firstWave = {0, kShiftTableBytes, kShiftTableBytes, kShiftTableBytes + kPeriod - 1, 0, 0.0f, 0.0f};
    gen.PostCommand(GeneratorCommand::Start, 0);
  }

  // One engine block: generator update, then decode and mix; returns the left lane.
  std::vector<float> Block() {
    // The update comes first, so the renderer works with the targets of this block and not the
    // last one.
    gen.UpdateBlock();
    rig.Block(GetParam());
    std::vector<float> left(128);
    for (int f = 0; f < 128; ++f) left[f] = rig.bus[f].left;
    return left;
  }

  static float Peak(const std::vector<float>& v) {
    float peak = 0.0f;
    for (float x : v) peak = std::max(peak, std::fabs(x));
    return peak;
  }
  // Counts steps from below zero to zero or above; a sample of exactly 0 is counted once, since
  // the next step no longer starts below zero.
  static int UpwardCrossings(const std::vector<float>& v) {
    int n = 0;
    for (size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0.0f && v[i] >= 0.0f) ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_P(RenderFixture, PitchFollowsCents) {
  StartNote(0.0f, 1, 1);
  std::vector<float> plain;
  for (int b = 0; b < 4; ++b) {
    auto block = Block();
    plain.insert(plain.end(), block.begin(), block.end());
  }
  // 4 * 128 = 512 frames hold eight cycles of 64; the tolerance covers a cycle cut at either end.
  EXPECT_NEAR(UpwardCrossings(plain), 512 / kPeriod, 1);

  // The old note fades in a block of its own. Without it the new start would wait behind a fade
  // inside the measured frames.
  gen.PostCommand(GeneratorCommand::Stop, 0);
  Block();
  StartNote(1200.0f, 1, 1);
  std::vector<float> octave;
  for (int b = 0; b < 4; ++b) {
    auto block = Block();
    octave.insert(octave.end(), block.begin(), block.end());
  }
  EXPECT_NEAR(UpwardCrossings(octave), 2 * 512 / kPeriod, 1);
}

TEST_P(RenderFixture, AttackReleaseAndEnd) {
  StartNote(0.0f, 10, 5);
  std::vector<float> peaks;
  for (int b = 0; b < 14; ++b) peaks.push_back(Peak(Block()));
  // The level rises over the ten-block attack, then holds.
  EXPECT_LT(peaks[1], peaks[6]);
  EXPECT_LT(peaks[6], peaks[11]);
  EXPECT_NEAR(peaks[12], peaks[13], 1e-3f * peaks[13]);
  EXPECT_GT(peaks[13], 0.5f);

  gen.PostCommand(GeneratorCommand::Release, 0);
  float last = peaks[13];
  int blocks = 0;
  // The limit of 20 keeps the test from hanging if the end is never reported.
  while (client.resets == 0 && blocks < 20) {
    const float peak = Peak(Block());
    // The small margin allows for samples that miss the sine's exact top.
    EXPECT_LE(peak, last * 1.001f);
    last = peak;
    ++blocks;
  }
  EXPECT_EQ(client.resets, 1);
  EXPECT_LE(blocks, 8);
  EXPECT_EQ(rig.memory.PartList(0).Count(), 0u);
  EXPECT_EQ(Peak(Block()), 0.0f);
}

// Runs each test once per renderer build, with the build in the test's name.
INSTANTIATE_TEST_SUITE_P(BothBuilds, RenderFixture, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Sse" : "ThreeDNow"; });
