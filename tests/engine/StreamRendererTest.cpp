/*
 * Plays streams through both renderer builds, SSE and 3DNow!, and checks the mixed frames, the
 * part meters and the state written back to the stream records. A typical test starts a stream in
 * a StreamRig, fills its decoder ring by hand under a loop mode that decodes nothing, runs one or
 * more blocks, and then reads the bus or part buffers. The pitch test instead writes deltas into
 * the ROM, so its sound passes through the decoder as well. Further tests attach a real output
 * stage and meters and call RenderBlock directly. The interpolation kernel table and the size
 * limits are checked without rendering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StreamRig.h"
#include "engine/InterpolationKernel.h"

using namespace streamtest;

namespace {

// Ring samples are 32-bit accumulator values held as floats, so dividing by 2^31 brings them to
// about -1..1. A ring value of 1.0e9 comes out near 0.4657.
constexpr float kScale = 1.0f / 2147483648.0f;
constexpr uint32_t kStart = kShiftTableBytes;
// A wave whose ring the test fills itself: loop mode 3 decodes nothing.
const WaveSpec kHeldRing = {kStart, kStart, kStart + 10, 3};

// Covers the guard floats after the last slot too, so an interpolation that reaches past the end
// of the ring still sees the same constant.
void FillRing(StreamRig& rig, uint32_t stream, float value) {
  float* ring = rig.memory.DecoderStates()[stream].ring;
  for (uint32_t i = 0; i < kStreamRingFloats; ++i) ring[i] = value;
}

// k cycles per ring of a sine of the given amplitude, guard copies included.
void FillRingSine(StreamRig& rig, uint32_t stream, double cycles, double amplitude) {
  float* ring = rig.memory.DecoderStates()[stream].ring;
  // A whole number of cycles makes the ring seamless: with 2 cycles a period is 512 slots, and
  // slot 1024 would equal slot 0. A fractional count would put a step at the wrap and spread
  // energy to other frequencies.
  for (uint32_t i = 0; i < kStreamRingSlots; ++i) {
    ring[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * cycles * i / kStreamRingSlots));
  }
  for (uint32_t j = 0; j < kStreamRingGuard; ++j) ring[kStreamRingSlots + j] = ring[j];
}

TEST(InterpolationKernelTest, GivenRowsAreKeptAndEveryRowIsWhole) {
  using namespace interpolation_kernel_detail;
  for (int g = 0; g < kGivenRows; ++g) {
    // The rows between the given ones are filled in around them, so the given taps must come
    // through unchanged.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(kInterpolationKernelInteger[kGivenRowIndex[g]][k], kGivenRowTaps[g][k]);
  }
  for (int r = 0; r < 128; ++r) {
    SCOPED_TRACE(r);
    int32_t sum = 0;
    for (int k = 0; k < 4; ++k) {
      int32_t tap = kInterpolationKernelInteger[r][k];
      EXPECT_EQ(tap % 8, 0);
      EXPECT_GE(tap, 0);
      // The integer taps of a row sum to 32768 but the float row is divided by 32767, which leaves
      // a gain of 32768/32767, about 1.00003. The expected levels in the render tests carry that
      // same factor.
      EXPECT_EQ(kInterpolationKernel.row[r][k], static_cast<float>(tap) / 32767.0f);
      sum += tap;
    }
    EXPECT_EQ(sum, 32768);
    // Row 0 has no row before it to compare with.
    if (r == 0) continue;
    // The outer taps move one way as the fraction grows.
    EXPECT_LE(kInterpolationKernelInteger[r][0], kInterpolationKernelInteger[r - 1][0]);
    EXPECT_GE(kInterpolationKernelInteger[r][3], kInterpolationKernelInteger[r - 1][3]);
  }
}

// The parameter picks the build: true for SSE, false for 3DNow!. Each test gets a fresh rig, and
// the fatal assertion in SetUp keeps the test body from running if the rig does not open.
class StreamRendererTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_TRUE(m_rig.Open()); }
  bool Sse() const { return GetParam(); }
  const CStreamRendererBase& Renderer() const {
    // The cast gives both branches a common base type, so the conditional yields a reference to
    // the rig's own renderer and not a copy.
    return Sse() ? static_cast<const CStreamRendererBase&>(m_rig.sse) : m_rig.now;
  }
  void Block(uint32_t routingMode = 0) { m_rig.Block(Sse(), routingMode); }
  StreamRig m_rig;
};

// With a constant ring the interpolation fraction cannot matter, because every kernel row has the
// same sum; each frame must show 1.0e9 x 32768/32767 / 2^31, about 0.4657.
TEST_P(StreamRendererTest, AConstantRingPlaysAtTheKernelsGain) {
  const float v = 1.0e9f;
  m_rig.Start(0, 0, kHeldRing);
  FillRing(m_rig, 0, v);
  Block();
  const float expected = v * (32768.0f / 32767.0f) * kScale;
  for (uint32_t f = 0; f < 128; ++f) {
    EXPECT_NEAR(m_rig.bus[f].left, expected, 1e-6f * expected);
    EXPECT_NEAR(m_rig.bus[f].right, expected, 1e-6f * expected);
    EXPECT_EQ(m_rig.bus[f].reverbSend, 0.0f);
  }
}

TEST_P(StreamRendererTest, GainsAndSendsRampToTheirTargetsOverTheBlock) {
  const float v = 1.0e9f;
  SampleStream& s = m_rig.Start(0, 0, kHeldRing);
  FillRing(m_rig, 0, v);
  s.amplitude = 0.0f;
  // A delta is (target - current) / 128, one step per frame. Frame 0 still has the starting value
  // and frame 127 has 127/128 of the way, so the target itself is first reached by the write-back
  // after the block.
  s.amplitudeDelta = 1.0f / 128.0f;
  s.reverbSendTarget = 0.5f;
  s.reverbSendDelta = 0.5f / 128.0f;
  s.chorusSend = s.chorusSendTarget = 0.25f;
  Block();
  const float unit = v * (32768.0f / 32767.0f) * kScale;
  for (uint32_t f : {0u, 64u, 127u}) {
    float amplitude = f / 128.0f;
    EXPECT_NEAR(m_rig.bus[f].left, unit * amplitude, 1e-5f);
    // A send is taken after the amplitude, so the two ramps multiply: at frame 64 the amplitude is
    // 0.5 and the send 0.25, giving 0.125 of the unit level.
    EXPECT_NEAR(m_rig.bus[f].reverbSend, unit * amplitude * (0.5f * f / 128.0f), 1e-5f);
    EXPECT_NEAR(m_rig.bus[f].chorusSend, unit * amplitude * 0.25f, 1e-5f);
  }
  EXPECT_EQ(s.amplitude, 1.0f);  // current := target at the end of the block
  EXPECT_EQ(s.reverbSend, 0.5f);
}

TEST_P(StreamRendererTest, APartGetsItsOwnGroupWhenRoutedOrEqualised) {
  const float v = 1.0e9f;
  m_rig.Start(0, 5, kHeldRing);
  FillRing(m_rig, 0, v);
  m_rig.busOfPart[5] = 2;
  Block(1);
  // Flags 0 to 15 stand for the parts' own groups and flag 16 for the shared group that goes into
  // bus 0.
  EXPECT_EQ(Renderer().GroupUsedFlags()[5], 1);
  EXPECT_EQ(Renderer().GroupUsedFlags()[16], 0);
  // The part buffer holds 128 frames per part, one part after another, so this is frame 10 of part
  // 5.
  EXPECT_GT(m_rig.parts[5 * 128 + 10].left, 0.4f);
  EXPECT_EQ(m_rig.bus[10].left, 0.0f);

  // Clears what the routed block left behind, so that the zero checked below speaks for the second
  // block alone.
  m_rig.parts.assign(16 * 128, EffectFrame{});
  Block(0);  // routing off: into bus 0
  EXPECT_EQ(Renderer().GroupUsedFlags()[5], 0);
  EXPECT_EQ(Renderer().GroupUsedFlags()[16], 1);
  EXPECT_GT(m_rig.bus[10].left, 0.4f);
  EXPECT_EQ(m_rig.parts[5 * 128 + 10].left, 0.0f);

  m_rig.eq[5] = 1;
  Block(0);  // equaliser on: its own group again
  EXPECT_EQ(Renderer().GroupUsedFlags()[5], 1);
  EXPECT_EQ(m_rig.bus[10].left, 0.0f);
}

TEST_P(StreamRendererTest, FiveStreamsArePaddedWithTheSpare) {
  for (uint32_t i = 0; i < 5; ++i) {
    m_rig.Start(i, 0, kHeldRing);
    FillRing(m_rig, i, 1.0e8f);
  }
  // The spare record sits one past the last real stream.
  SampleStream& spare = m_rig.memory.Streams()[m_rig.memory.GetStreamCount()];
  // A marker: the spare's current value changes to 0.5 only if the write-back reaches its record.
  spare.filterFreqTarget = 0.5f;
  Block();
  // Lanes are rounded up to the build's vector width, four for SSE and two for 3DNow!, so five
  // streams take 8 or 6.
  EXPECT_EQ(Renderer().LastLaneCount(16), Sse() ? 8u : 6u);
  EXPECT_EQ(spare.filterFreq, 0.5f);  // the spare's record gets the write-back
  EXPECT_EQ(spare.active, 0);
  // Five streams' worth exactly, so the padding lanes must add nothing to the mix.
  const float expected = 5.0f * 1.0e8f * (32768.0f / 32767.0f) * kScale;
  EXPECT_NEAR(m_rig.bus[100].left, expected, 1e-6f);
}

TEST_P(StreamRendererTest, AOneShotEndsOnceItHasConsumedItsLength) {
  SampleStream& s = m_rig.Start(0, 0, kHeldRing);
  s.oneShotLength = 1000;
  // The stream consumes 128 samples a block: 896 after seven blocks is still short of 1000, and
  // the eighth brings it to 1024.
  for (int block = 1; block <= 7; ++block) {
    m_rig.memory.ClearBlockCounts();
    Block();
    ASSERT_EQ(s.active, 1) << block;
  }
  // Starts the counts afresh, so the stopped count below belongs to the last block only.
  m_rig.memory.ClearBlockCounts();
  Block();
  EXPECT_EQ(s.consumed, 1024u);
  EXPECT_EQ(s.active, 0);
  EXPECT_TRUE(m_rig.memory.PartList(0).Empty());
  EXPECT_EQ(m_rig.memory.m_stopped, 1);
}

// Under a pitch glide the step changes from increment A to increment B
// inside a block: the consumed count follows the steps really taken, so a
// one-shot ends in the block in which it reads past its length.
TEST_P(StreamRendererTest, AOneShotCountsTheIncrementsItReallyUsed) {
  struct Case {
    int32_t countdown;
    uint32_t incrementA, incrementB, length;
    uint32_t afterFirstBlock;  // samples consumed
    int endsInBlock;
  };
  // Each first count is the steps at A plus the steps at B: 10 + 118 x 2 = 246, and 20 + 108 / 2 =
  // 74. The second case then reaches 138, 202 and 266, passing 250 in block 4. In the third, even
  // A alone would give 256 after two blocks, past 200.
  const Case cases[] = {
      // 10 samples at A, 118 at twice A: 246 a block at first, then 256.
      {32768 * 10, 32768, 65536, 500, 246, 2},
      // 20 samples at A, 108 at half A: 74 at first, then 64.
      {32768 * 20, 32768, 16384, 250, 74, 4},
      // The countdown outlasts the block: A throughout.
      {32768 * 200, 32768, 65536, 200, 128, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "countdown " << c.countdown << ", B " << c.incrementB);
    StreamRig rig;
    ASSERT_TRUE(rig.Open());
    SampleStream& s = rig.Start(0, 0, kHeldRing, c.incrementA);
    s.countdown = c.countdown;
    s.incrementB = c.incrementB;
    s.oneShotLength = c.length;
    int block = 0;
    // The bound of 10 turns a stream that never ends into a failed expectation instead of an
    // endless loop.
    while (s.active == 1 && block < 10) {
      rig.Block(Sse());
      if (++block == 1) {
        EXPECT_EQ(s.consumed, c.afterFirstBlock);
      }
    }
    EXPECT_EQ(block, c.endsInBlock);
  }
}

TEST_P(StreamRendererTest, AReleasingStreamEndsWhenItsAmplitudeReachesZero) {
  SampleStream& s = m_rig.Start(0, 0, kHeldRing);
  // The ending flag alone does not stop a stream: the first block ramps from 1 to 0.5 and the
  // stream stays active. The second ramps from 0.5 to 0 and ends it.
  s.ending = 1;
  s.amplitudeTarget = 0.5f;
  s.amplitudeDelta = -0.5f / 128.0f;
  Block();
  EXPECT_EQ(s.active, 1);
  s.amplitudeTarget = 0.0f;
  s.amplitudeDelta = -0.5f / 128.0f;
  s.oneShotLength = 1;  // meets both conditions: still counted once
  m_rig.memory.ClearBlockCounts();
  Block();
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(m_rig.memory.m_stopped, 1);
}

TEST_P(StreamRendererTest, TheCountdownSwitchesToTheSecondIncrement) {
  SampleStream& s = m_rig.Start(0, 0, kHeldRing);
  s.countdown = 32768 * 10;
  s.incrementB = 65536;
  Block();
  EXPECT_EQ(s.phase, 10u * 32768u + 118u * 65536u);
  // The countdown drops by the increment of each frame, ten at A and then 118 at B, and is neither
  // clamped at zero nor reset, so it finishes the block negative.
  EXPECT_EQ(s.countdown, 32768 * 10 - 10 * 32768 - 118 * 65536);
}

TEST_P(StreamRendererTest, SharedGroupMetersTakeThePositivePeakOfEachPart) {
  SampleStream& up = m_rig.Start(0, 3, kHeldRing);
  FillRing(m_rig, 0, 1.0e9f);
  up.leftGain = up.leftGainTarget = 0.5f;
  m_rig.Start(1, 4, kHeldRing);
  // A ring that is negative throughout: its meter must stay at 0, which shows that the level is
  // the positive peak and not the absolute one.
  FillRing(m_rig, 1, -1.0e9f);
  m_rig.Start(2, 6, kHeldRing);
  FillRing(m_rig, 2, 2.0e8f);
  Block();
  const float kernelGain = 32768.0f / 32767.0f;
  EXPECT_NEAR(Renderer().SharedGroupPartLevel(3), 1.0e9f * kernelGain * kScale, 1e-5f);  // right gain 1 is larger
  EXPECT_EQ(Renderer().SharedGroupPartLevel(4), 0.0f);
  EXPECT_NEAR(Renderer().SharedGroupPartLevel(6), 2.0e8f * kernelGain * kScale, 1e-5f);
}

// Gain of a filter type on a sine of `cycles` per ring, relative to no filter.
double FilterGain(uint32_t filterType, double cycles, bool sse) {
  auto rms = [&](uint32_t type) {
    StreamRig rig;
    if (!rig.Open()) return 0.0;
    SampleStream& s = rig.Start(0, 0, kHeldRing);
    FillRingSine(rig, 0, cycles, 1.0e9);
    s.filterType = type;
    // 1000 Hz at 44100 Hz, damping 1.
    s.filterFreq = s.filterFreqTarget = static_cast<float>(2.0 * std::sin(M_PI * 1000.0 / 44100.0));
    s.filterDamping = s.filterDampingTarget = 1.0f;
    double sum = 0.0;
    uint32_t count = 0;
    for (int block = 0; block < 24; ++block) {
      rig.Block(sse);
      // The 16 blocks that remain are 2048 frames, two full turns of the ring, so the sum covers
      // whole cycles of any tone with a whole number of cycles per ring.
      if (block < 8) continue;  // let the filter settle
      for (const EffectFrame& frame : rig.bus) {
        sum += static_cast<double>(frame.left) * frame.left;
        ++count;
      }
    }
    return std::sqrt(sum / count);
  };
  return rms(filterType) / rms(0);
}

TEST_P(StreamRendererTest, EachFilterTypePassesAndStopsWhatItsTypeSays) {
  // At one slot per frame a tone sounds at cycles x 44100 / 1024 Hz. 23 is the whole number of
  // cycles nearest to the 1000 Hz cutoff.
  const double lowCycles = 2;      // 86 Hz
  const double cutoffCycles = 23;  // 990 Hz
  const double highCycles = 256;   // 11025 Hz
  struct Case {
    uint32_t type;
    double cycles;
    bool passes;
  };
  // By this table types 1, 5 and 6 are low-pass, 3 is high-pass, 2 is band-pass and 4 is a notch.
  const Case cases[] = {
      {1, lowCycles, true},    {1, highCycles, false}, {5, lowCycles, true},   {5, highCycles, false},
      {6, lowCycles, true},    {6, highCycles, false}, {3, highCycles, true},  {3, lowCycles, false},
      {2, cutoffCycles, true}, {2, lowCycles, false},  {2, highCycles, false}, {4, cutoffCycles, false},
      {4, lowCycles, true},    {4, highCycles, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " cycles " << c.cycles);
    double gain = FilterGain(c.type, c.cycles, Sse());
    if (c.passes) {
      EXPECT_GT(gain, 0.85);
    } else {
      EXPECT_LT(gain, 0.15);
    }
  }
}

// Frequency of the rendered left channel from its rising zero crossings.
double MeasuredFrequency(const std::vector<float>& signal, double rate) {
  double first = -1.0, last = -1.0;
  int crossings = 0;
  for (size_t i = 1; i < signal.size(); ++i) {
    // Strict on one side only, so a sample of exactly zero is counted once and a silent stretch
    // not at all.
    if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
      // Places the crossing between the two samples by a straight line: from -1 to 3 it lies 0.25
      // of a sample after the first.
      double at = (i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
      if (first < 0.0) {
        first = at;
      } else {
        // The first crossing only opens the span, so this counts whole periods: crossings at 10,
        // 110 and 210 give 2 periods over 200 samples, 441 Hz at 44100.
        ++crossings;
      }
      last = at;
    }
  }
  // With fewer than two crossings the span is empty, and returning 0 avoids dividing by it.
  return crossings == 0 ? 0.0 : rate * crossings / (last - first);
}

TEST_P(StreamRendererTest, ALoopedWaveOfPSamplesSoundsAtRateOverP) {
  struct Case {
    uint32_t period;
    uint32_t increment;
  };
  const double rate = 44100.0;
  for (Case c : {Case{100, 32768}, Case{73, 32768}, Case{256, 32768}, Case{100, 65536}}) {
    SCOPED_TRACE(testing::Message() << "period " << c.period << " increment " << c.increment);
    StreamRig rig;
    ASSERT_TRUE(rig.Open());
    // Lead-in of 16 silent samples, then the loop.
    uint32_t loopStart = kStart + 16;
    rig.rom.WriteDeltas(loopStart, SinePeriodDeltas(c.period));
    rig.rom.SetShiftRange(kStart, 16 + c.period, 10);
    // The end position is inclusive, hence the -1. One sample too many in a loop of 100 would
    // lower the pitch by about 17 cents, far outside the 1 cent allowed below.
    rig.Start(0, 0, {kStart, loopStart, loopStart + c.period - 1, kLoopForward}, c.increment);
    std::vector<float> left;
    for (int block = 0; block < 64; ++block) {
      rig.Block(Sse());
      for (const EffectFrame& frame : rig.bus) left.push_back(frame.left);
    }
    // An increment of 32768 is one sample per frame: period 100 gives 441 Hz, and 65536 doubles
    // that to 882 Hz.
    double expected = rate / c.period * (c.increment / 32768.0);
    double measured = MeasuredFrequency(left, rate);
    double cents = 1200.0 * std::log2(measured / expected);
    EXPECT_LT(std::fabs(cents), 1.0) << measured << " Hz for " << expected << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, StreamRendererTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Sse" : "ThreeDNow"; });

}  // namespace

#include "engine/LevelMeters.h"
#include "engine/OutputStage.h"

namespace {

TEST(StreamRendererOutputTest, RenderBlockWritesTheOutputStageAndRaisesPartMeters) {
  StreamRig rig;
  ASSERT_TRUE(rig.Open());
  LevelMeters meters;
  COutputStage stage;
  ASSERT_TRUE(stage.Open(44100, 128, &meters));
  // Initialises the renderers again, this time with the stage and the meters, so that RenderBlock
  // writes there.
  ASSERT_TRUE(rig.sse.Init(&rig.memory, &stage, rig.eq, &meters));
  ASSERT_TRUE(rig.now.Init(&rig.memory, &stage, rig.eq, &meters));
  rig.Start(0, 1, kHeldRing);
  FillRing(rig, 0, 1.0e9f);
  rig.Start(1, 2, kHeldRing);
  FillRing(rig, 1, 1.0e9f);
  // Part 2 is routed to bus 1 and gets its own buffer, while part 1 stays in the shared group and
  // lands in bus 0.
  stage.m_busOfPart[2] = 1;
  stage.m_routingMode = 1;
  const float expected = 1.0e9f * (32768.0f / 32767.0f) * kScale;
  for (bool sse : {true, false}) {
    SCOPED_TRACE(sse ? "SSE" : "3DNow!");
    // Without this the second build could pass on the level that the first one raised.
    meters.Clear();
    if (sse) {
      rig.sse.DecodeStreams();
      rig.sse.RenderBlock();
    } else {
      rig.now.DecodeStreams();
      rig.now.RenderBlock();
    }
    EXPECT_NEAR(stage.Bus(0)[64].left, expected, 1e-6f);
    EXPECT_NEAR(stage.PartBuffer(2)[64].left, expected, 1e-6f);
    EXPECT_NEAR(meters.part[1].load(), expected, 1e-6f);
    EXPECT_EQ(meters.part[2].load(), 0.0f);  // its own group: the part equaliser meters it
  }
}

}  // namespace

namespace {

TEST(StreamRendererInitTest, BlocksAbove128FramesAreRefused) {
  RomImage rom;
  const uint8_t* images[] = {rom.Data()};
  uint32_t sizes[] = {rom.Size()};
  CWaveMemory memory;
  // The wave memory itself accepts 256 frames a block; it is the renderers' Init that refuses
  // them.
  ASSERT_TRUE(memory.LoadWithRomImages(64, 256, images, sizes, 1));
  CStreamRendererSse sse;
  CStreamRenderer3dNow now;
  EXPECT_FALSE(sse.Init(&memory, nullptr, nullptr, nullptr));
  EXPECT_FALSE(now.Init(&memory, nullptr, nullptr, nullptr));
  CWaveMemory tooMany;
  // The stream count is checked earlier, when the memory loads: 1025 streams are refused there.
  EXPECT_FALSE(tooMany.LoadWithRomImages(1025, 128, images, sizes, 1));
}

}  // namespace

#include <cfloat>

namespace {

// A filter ringing out into silence never holds denormal states:
// RenderBlock itself runs the loop with flush-to-zero.
TEST(StreamRendererOutputTest, FilterStatesDecayToZeroNotToDenormals) {
  for (bool sse : {true, false}) {
    SCOPED_TRACE(sse ? "SSE" : "3DNow!");
    StreamRig rig;
    ASSERT_TRUE(rig.Open());
    LevelMeters meters;
    COutputStage stage;
    ASSERT_TRUE(stage.Open(44100, 128, &meters));
    ASSERT_TRUE(rig.sse.Init(&rig.memory, &stage, rig.eq, &meters));
    ASSERT_TRUE(rig.now.Init(&rig.memory, &stage, rig.eq, &meters));
    SampleStream& s = rig.Start(0, 0, kHeldRing);
    // A silent ring gives the filter no input, so its states can only ring out from the values set
    // below.
    FillRing(rig, 0, 0.0f);
    s.filterType = 1;
    s.filterFreq = s.filterFreqTarget = 0.5f;
    s.filterDamping = s.filterDampingTarget = 1.0f;
    // Still a normal float, but close enough to the smallest one, about 1.2e-38, for the decay to
    // reach the denormal range within the eight blocks.
    s.lowState = 1.0e-30f;
    s.bandState = 1.0e-30f;
    for (int block = 0; block < 8; ++block) {
      if (sse) {
        rig.sse.RenderBlock();
      } else {
        rig.now.RenderBlock();
      }
    }
    // Without flush-to-zero the band state would sit at about -1e-38 here, a denormal.
    EXPECT_NE(std::fpclassify(s.lowState), FP_SUBNORMAL) << s.lowState;
    EXPECT_NE(std::fpclassify(s.bandState), FP_SUBNORMAL) << s.bandState;
    // Shows that the state really decayed: a filter that never ran would keep 1.0e-30 and still
    // pass the two checks above.
    EXPECT_LT(std::fabs(s.lowState), 1.0e-37f);
  }
}

}  // namespace
