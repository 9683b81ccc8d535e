#include "engine/StreamDecoder.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "StreamRig.h"

using namespace streamtest;

namespace {

constexpr uint32_t kStart = kShiftTableBytes;  // the first sample of page 0

// Positions the loop rule visits after `first`, `count` of them.
std::vector<int32_t> Visit(StreamDecoderState s, int count) {
  std::vector<int32_t> seen;
  for (int i = 0; i < count; ++i) {
    seen.push_back(s.position);
    stream_decoder::AdvancePosition(s);
  }
  return seen;
}

TEST(StreamDecoderTest, LoopRulesVisitPositionsInTheirOrder) {
  StreamDecoderState s{};
  s.endPosition = 110;
  s.loopLength = 10;  // loop start 100
  s.position = 108;
  s.loopMode = kLoopForward;
  EXPECT_EQ(Visit(s, 6), (std::vector<int32_t>{108, 109, 110, 100, 101, 102}));
  s.loopMode = kLoopOneShot;
  EXPECT_EQ(Visit(s, 4), (std::vector<int32_t>{108, 109, 110, 100}));
  s.loopMode = kLoopAlternating;
  s.direction = 1;
  std::vector<int32_t> alternating = Visit(s, 18);
  EXPECT_EQ(alternating, (std::vector<int32_t>{108, 109, 110, 110, 109, 108, 107, 106, 105, 104, 103, 102, 101, 100,
                                               100, 101, 102, 103}));
  s.loopMode = kLoopBackward;
  s.position = 102;
  s.endPosition = 100;
  EXPECT_EQ(Visit(s, 5), (std::vector<int32_t>{102, 101, 100, 110, 109}));
}

TEST(StreamDecoderTest, AStrayLoopLengthWrapsInsteadOfOverflowing) {
  StreamDecoderState s{};
  s.loopMode = kLoopForward;
  s.position = INT32_MAX;
  s.endPosition = 0;
  stream_decoder::AdvancePosition(s);
  EXPECT_EQ(s.position, INT32_MIN);
}

class StreamDecoderRingTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_TRUE(m_rig.Open()); }
  void Decode() {
    CFpStateGuard guard;
    if (GetParam()) {
      m_rig.sse.DecodeStreams();
    } else {
      m_rig.now.DecodeStreams();
    }
  }
  float* Ring(uint32_t stream) { return m_rig.memory.DecoderStates()[stream].ring; }
  StreamRig m_rig;
};

TEST_P(StreamDecoderRingTest, DeltaTimesShiftWrapsTheAccumulator) {
  m_rig.rom.SetShiftRange(kStart, 2, 10);
  m_rig.rom.SetDelta(kStart, 127);
  m_rig.rom.SetDelta(kStart + 1, 127);
  m_rig.Start(0, 0, {kStart, kStart, kStart + 1000, 0});
  Decode();
  EXPECT_EQ(Ring(0)[0], 127.0f * 16777216.0f);
  EXPECT_EQ(Ring(0)[1], -33554432.0f);  // 2 x 127 x 2^24 wrapped into 32 bits
}

TEST_P(StreamDecoderRingTest, ShiftNibblesBeyondTenShiftFurther) {
  struct Case {
    uint32_t shift;
    int8_t delta;
    float adds;
  };
  const Case cases[] = {{11, 5, 0.0f}, {11, -5, -1.0f}, {15, 9, 1.0f}, {15, -9, -2.0f}, {0, -3, -3.0f * 16384.0f}};
  uint32_t stream = 0;
  for (const Case& c : cases) {
    uint32_t position = kStart + 32 * stream;  // its own shift byte
    m_rig.rom.SetShiftRange(position, 1, c.shift);
    m_rig.rom.SetDelta(position, c.delta);
    m_rig.Start(stream, 0, {position, position, position + 1000, 0});
    ++stream;
  }
  Decode();
  for (uint32_t i = 0; i < stream; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Ring(i)[0], cases[i].adds);
  }
}

TEST_P(StreamDecoderRingTest, SixteenSamplesShareOneNibble) {
  // Byte 1025 of the page holds the shifts of positions 32800..32831.
  m_rig.rom.Bytes()[1025] = 0x52;
  for (uint32_t p = 32800; p < 32832; ++p) m_rig.rom.SetDelta(p, 1);
  m_rig.Start(0, 0, {32800, 32800, 40000, 0});
  Decode();
  float* ring = Ring(0);
  EXPECT_EQ(ring[0], 65536.0f);
  EXPECT_EQ(ring[15] - ring[14], 65536.0f);   // low nibble: shift 2
  EXPECT_EQ(ring[16] - ring[15], 524288.0f);  // high nibble: shift 5
  EXPECT_EQ(ring[31] - ring[30], 524288.0f);
}

TEST_P(StreamDecoderRingTest, AFreshStreamGetsAFullRingAndItsGuardCopies) {
  for (uint32_t i = 0; i < 2000; ++i) m_rig.rom.SetDelta(kStart + i, 1);
  m_rig.Start(0, 0, {kStart, kStart, kStart + 1999, 0});
  Decode();
  const StreamDecoderState& d = m_rig.memory.DecoderStates()[0];
  EXPECT_EQ(d.writeIndex, 0u);
  EXPECT_EQ(d.position, static_cast<int32_t>(kStart + 1024));
  EXPECT_EQ(Ring(0)[1023], 1024.0f * 16384.0f);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(Ring(0)[1024 + j], Ring(0)[j]);
}

TEST_P(StreamDecoderRingTest, RefillKeepsTenSlotsBehindTheReadIndex) {
  for (uint32_t i = 0; i < 4000; ++i) m_rig.rom.SetDelta(kStart + i, 1);
  // At a step that reads most of the ring in a block, every refill fills it.
  SampleStream& s = m_rig.Start(0, 0, {kStart, kStart, kStart + 3999, 0}, stream_decoder::kGroupAlignedStepLimit);
  StreamDecoderState& d = m_rig.memory.DecoderStates()[0];
  Decode();
  // Read index 10 slots ahead of the write index: no refill.
  s.phase = 10u << 15;
  Decode();
  EXPECT_EQ(d.writeIndex, 0u);
  // 11 ahead: one slot.
  s.phase = 11u << 15;
  Decode();
  EXPECT_EQ(d.writeIndex, 1u);
  EXPECT_EQ(Ring(0)[0], 1025.0f * 16384.0f);
  EXPECT_EQ(Ring(0)[1024], Ring(0)[0]);       // slot 0 was refilled: its guard copy follows
  EXPECT_EQ(Ring(0)[1025], 2.0f * 16384.0f);  // slot 1 was not
}

TEST_P(StreamDecoderRingTest, AReadIndexThatDidNotMoveGetsAnotherFullRing) {
  for (uint32_t i = 0; i < 4000; ++i) m_rig.rom.SetDelta(kStart + i, 1);
  m_rig.Start(0, 0, {kStart, kStart, kStart + 3999, 0});
  Decode();
  Decode();
  EXPECT_EQ(m_rig.memory.DecoderStates()[0].position, static_cast<int32_t>(kStart + 2048));
  EXPECT_EQ(Ring(0)[0], 1025.0f * 16384.0f);
}

TEST_P(StreamDecoderRingTest, AlternatingDecodingAddsEachDeltaBothWays) {
  // Deltas +1 on the way up; the way down adds them again, so the value keeps rising.
  for (uint32_t i = 0; i < 4; ++i) m_rig.rom.SetDelta(kStart + i, 1);
  m_rig.Start(0, 0, {kStart, kStart, kStart + 3, kLoopAlternating});
  Decode();
  float* ring = Ring(0);
  EXPECT_EQ(ring[3], 4.0f * 16384.0f);
  EXPECT_EQ(ring[4], 5.0f * 16384.0f);  // the end sample once more
  EXPECT_EQ(ring[8], 9.0f * 16384.0f);  // the loop start twice, then up again
  EXPECT_EQ(m_rig.memory.DecoderStates()[0].direction, 1);
}

TEST_P(StreamDecoderRingTest, ModesThatDecodeNothingKeepTheRing) {
  for (uint32_t mode : {3u, 4u, 5u, 7u}) {
    m_rig.Start(0, 0, {kStart, kStart, kStart + 10, mode});
    Ring(0)[0] = 42.0f;
    Decode();
    EXPECT_EQ(Ring(0)[0], 42.0f);
    EXPECT_EQ(m_rig.memory.DecoderStates()[0].writeIndex, 0u);
  }
}

TEST_P(StreamDecoderRingTest, PositionsOutsideTheRomPlaySilence) {
  m_rig.rom.Bytes()[kPage - 1] = 100;
  m_rig.rom.SetShift(kPage - 1, 10);
  // The wave runs off the end of the image; another names an unbound ROM.
  m_rig.Start(0, 0, {kPage - 1, kPage - 1, kPage + 2000, 0});
  m_rig.Start(1, 0, {kStart, kStart, kStart + 10, 0, 4});
  Decode();
  EXPECT_EQ(Ring(0)[0], 100.0f * 16777216.0f);
  EXPECT_EQ(Ring(0)[1023], Ring(0)[0]);
  EXPECT_EQ(Ring(1)[0], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, StreamDecoderRingTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Sse" : "ThreeDNow"; });

TEST(StreamDecoderTwinTest, BothBuildsDecodeTheSameRing) {
  StreamRig rig;
  ASSERT_TRUE(rig.Open());
  uint32_t noise = 12345;
  for (uint32_t p = kStart; p < kStart + 5000; ++p) {
    noise = noise * 1103515245u + 12345u;
    rig.rom.SetDelta(p, static_cast<int8_t>(noise >> 24));
    rig.rom.SetShift(p, (noise >> 8) % 16);
  }
  rig.Start(0, 0, {kStart, kStart + 100, kStart + 4999, 0});
  rig.sse.DecodeStreams();
  rig.memory.RemoveFromPartList(0, &rig.memory.Streams()[0]);
  rig.Start(1, 1, {kStart, kStart + 100, kStart + 4999, 0});
  rig.now.DecodeStreams();
  for (uint32_t i = 0; i < 1028; ++i) {
    ASSERT_EQ(rig.memory.DecoderStates()[0].ring[i], rig.memory.DecoderStates()[1].ring[i]) << i;
  }
}

}  // namespace

namespace {

// Refills stream 0, whose decoder state is `start` and whose read index is
// `read`, in one build, its steps `step`; the ring and the state must be
// those that decoding one sample at a time by the loop rules gives (a read
// index equal to the write index asks for a full ring). The refill fills the
// ring to 10 behind the read index; below the step that allows it, it may
// stop up to 15 samples short, but then on a group boundary, and it leaves a
// ring that holds what one block at that step reads as it is.
void ExpectRefillAsOneAtATime(StreamRig& rig, bool sse, const StreamDecoderState& start, uint32_t read, uint32_t step) {
  SampleStream& stream = rig.memory.Streams()[0];
  stream = SampleStream{};
  stream.phase = read << 15;
  stream.incrementA = stream.incrementB = step;
  StreamDecoderState& a = rig.memory.DecoderStates()[0];
  std::vector<float> single(kStreamRingFloats);
  for (uint32_t i = 0; i < kStreamRingFloats; ++i) a.ring[i] = single[i] = -1.0f - static_cast<float>(i);
  float* ring = a.ring;
  a = start;
  a.ring = ring;
  StreamDecoderState b = a;
  rig.memory.AddToPartList(0, &stream);
  if (sse) {
    rig.sse.DecodeStreams();
  } else {
    rig.now.DecodeStreams();
  }
  rig.memory.RemoveFromPartList(0, &stream);
  const uint32_t free = (read - b.writeIndex) & (kStreamRingSlots - 1);
  const uint32_t full = free == 0 ? kStreamRingSlots : free - 10;
  if (step < stream_decoder::kGroupAlignedStepLimit && free != 0 &&
      kStreamRingSlots - free >= stream_decoder::SlotsOneBlockReads(step)) {
    EXPECT_EQ(std::vector<float>(a.ring, a.ring + kStreamRingFloats), single);
    EXPECT_EQ(std::make_tuple(a.position, a.accumulator, a.writeIndex),
              std::make_tuple(b.position, b.accumulator, b.writeIndex));
    return;
  }
  uint32_t budget = full;
  if (step < stream_decoder::kGroupAlignedStepLimit && a.writeIndex != (b.writeIndex + full) % kStreamRingSlots) {
    budget = (a.writeIndex - b.writeIndex) % kStreamRingSlots;
    EXPECT_GE(budget + 15, full);
    EXPECT_LT(budget, full);
    EXPECT_EQ((static_cast<uint32_t>(b.position) + budget) % 16, 0u);
  }
  if (free == 0 && b.loopMode == kLoopAlternating) b.direction = 1;  // a full refill starts upwards
  uint32_t accumulator = static_cast<uint32_t>(b.accumulator);
  for (uint32_t n = 0; n < budget; ++n) {
    accumulator += static_cast<uint32_t>(
        stream_decoder::SampleDelta(rig.rom.Data(), rig.rom.Size(), static_cast<uint32_t>(b.position)));
    single[(b.writeIndex + n) % kStreamRingSlots] = static_cast<float>(static_cast<int32_t>(accumulator));
    stream_decoder::AdvancePosition(b);
  }
  for (uint32_t j = 0; j < kStreamRingGuard; ++j) {
    if ((j - b.writeIndex) % kStreamRingSlots < budget) single[kStreamRingSlots + j] = single[j];
  }
  EXPECT_EQ(std::vector<float>(a.ring, a.ring + kStreamRingFloats), single);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.direction, b.direction);
  EXPECT_EQ(a.accumulator, static_cast<int32_t>(accumulator));
  EXPECT_EQ(a.writeIndex, (b.writeIndex + budget) % kStreamRingSlots);
}

// Steps at which a refill may stop on a group boundary (or wait while the
// ring holds a block's reads), and at which it fills the ring.
constexpr uint32_t kSteps[] = {32768, stream_decoder::kGroupAlignedStepLimit - 1,
                               stream_decoder::kGroupAlignedStepLimit};

// Random sample and shift bytes over the whole image.
void FillWithNoise(StreamRig& rig, uint32_t seed) {
  for (uint8_t& byte : rig.rom.Bytes()) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
}

// The refill decodes in runs (in groups of 16 with SSE); one sample at a
// time by the loop rules must give the same ring, in both builds.
TEST(StreamDecoderRunTest, RunsGiveTheSameSamplesAsOneAtATime) {
  StreamRig rig;
  ASSERT_TRUE(rig.Open());
  FillWithNoise(rig, 99);
  struct Case {
    uint32_t mode;
    int64_t position, end, length;
    int32_t direction;
  };
  const Case cases[] = {
      {kLoopForward, 40000, 40100, 60, 0},
      {kLoopForward, 40003, 42000, 1990, 0},
      {kLoopForward, 40000, 40000, 0, 0},
      {kLoopOneShot, 40000, 41500, 1400, 0},
      {kLoopForward, 40200, 40100, 50, 0},  // already past its end
      {kLoopAlternating, 40000, 40050, 30, 1},
      {kLoopAlternating, 40040, 40050, 0, -1},
      {kLoopAlternating, 40000, 40050, 30, 0},
      {kLoopBackward, 40900, 40000, 300, 0},
      {kLoopForward, kPage - 100, kPage + 400, 450, 0},  // runs off the end of the image
      {kLoopForward, kPage - 100, kPage - 1, 60, 0},     // ends on the image's last sample
      {kLoopBackward, 60, -2000, 2050, 0},               // runs below position 0
      {kLoopForward, 0x7FFFFF00, 0x7FFFFFFF, 0x7FFFFFFF, 0},
  };
  for (bool sse : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (sse ? "SSE" : "3DNow!") << " mode " << c.mode << " position " << c.position);
      StreamDecoderState start{};
      start.writeIndex = 1000;  // the read index too: a full refill that wraps round the ring
      start.loopMode = c.mode;
      start.position = static_cast<int32_t>(c.position);
      start.endPosition = static_cast<int32_t>(c.end);
      start.loopLength = static_cast<int32_t>(c.length);
      start.direction = c.direction;
      for (const uint32_t step : kSteps) ExpectRefillAsOneAtATime(rig, sse, start, 1000, step);
    }
  }
}

// A forward refill of any length from any place in a group, in either half
// of its shift byte, into any part of the ring, across a page or up to the
// image's end, gives the samples one at a time would.
TEST(StreamDecoderRunTest, PartialRefillsGiveTheSameSamplesAsOneAtATime) {
  StreamRig rig(2);
  ASSERT_TRUE(rig.Open());
  FillWithNoise(rig, 7);
  struct Case {
    uint32_t position, writeIndex, budget;
  };
  const Case cases[] = {
      {40000, 100, 1},
      {40001, 100, 15},
      {40015, 100, 17},
      {40016, 100, 16},
      {40017, 100, 47},
      {40031, 100, 160},
      {40032, 100, 31},
      {40007, 2, 30},
      {40009, 0, 5},
      {40020, 1000, 60},
      {40020, 1020, 3},
      {40012, 1014, 200},
      {kPage - 37, 300, 100},      // across the page boundary
      {2 * kPage - 50, 300, 100},  // past the image's end
      {2 * kPage - 40, 300, 40},   // up to its last sample
      {2 * kPage - 12, 300, 12},   // a head whose group would reach past the image
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Every head and tail length, the head in either half of a shift byte.
  for (uint32_t head = 0; head < 16; ++head) {
    for (uint32_t tail = 0; tail < 16; ++tail) {
      all.push_back({40000 + 16 * (tail & 1) + ((16 - head) & 15), 200, head + 48 + tail});
      // Long enough that a ring at the lower steps still takes it.
      all.push_back({40000 + 16 * (tail & 1) + ((16 - head) & 15), 200, head + 928 + tail});
    }
  }
  for (bool sse : {true, false}) {
    for (const Case& c : all) {
      SCOPED_TRACE(testing::Message() << (sse ? "SSE" : "3DNow!") << " position " << c.position << " write index "
                                      << c.writeIndex << " budget " << c.budget);
      StreamDecoderState start{};
      start.writeIndex = c.writeIndex;
      start.accumulator = -123456789;
      start.loopMode = kLoopForward;
      start.position = static_cast<int32_t>(c.position);
      start.endPosition = static_cast<int32_t>(2 * kPage + 1000);
      start.loopLength = 5000;
      for (const uint32_t step : kSteps) {
        ExpectRefillAsOneAtATime(rig, sse, start, (c.writeIndex + c.budget + 10) % kStreamRingSlots, step);
      }
    }
  }
}

// A ring the decoder leaves as it is (or fills only to a group boundary)
// still holds, block after block, every slot that block reads: at the
// original pitch and at the highest step that allows either, in both builds.
TEST(StreamDecoderRunTest, EveryBlockFindsTheSlotsItReadsDecoded) {
  StreamRig rig(2);
  ASSERT_TRUE(rig.Open());
  FillWithNoise(rig, 11);
  constexpr uint32_t kBlocks = 60;
  for (bool sse : {true, false}) {
    for (const uint32_t step : {32768u, stream_decoder::kGroupAlignedStepLimit - 1}) {
      SCOPED_TRACE(testing::Message() << (sse ? "SSE" : "3DNow!") << " step " << step);
      StreamDecoderState start{};
      start.loopMode = kLoopForward;
      start.position = 40003;
      start.endPosition = static_cast<int32_t>(2 * kPage - 100);
      start.loopLength = 900000;
      // The samples one at a time: sample n belongs in ring slot n mod 1024.
      StreamDecoderState one = start;
      std::vector<float> samples;
      uint32_t accumulator = 0;
      while (samples.size() < (kBlocks + 1) * 128ull * step / 32768 + 1024) {
        accumulator += static_cast<uint32_t>(
            stream_decoder::SampleDelta(rig.rom.Data(), rig.rom.Size(), static_cast<uint32_t>(one.position)));
        samples.push_back(static_cast<float>(static_cast<int32_t>(accumulator)));
        stream_decoder::AdvancePosition(one);
      }
      StreamDecoderState& state = rig.memory.DecoderStates()[0];
      float* ring = state.ring;
      state = start;
      state.ring = ring;
      SampleStream& stream = rig.memory.Streams()[0];
      stream = SampleStream{};
      stream.incrementA = stream.incrementB = step;
      rig.memory.AddToPartList(0, &stream);
      uint64_t phase = 0;
      for (uint32_t block = 0; block < kBlocks; ++block, phase += 128ull * step) {
        stream.phase = static_cast<uint32_t>(phase) & ((1u << 25) - 1);
        sse ? rig.sse.DecodeStreams() : rig.now.DecodeStreams();
        const uint64_t first = phase >> 15;
        for (uint64_t n = first; n < first + stream_decoder::SlotsOneBlockReads(step); ++n) {
          ASSERT_EQ(ring[n % kStreamRingSlots], samples[n]) << "block " << block << " sample " << n;
        }
      }
      rig.memory.RemoveFromPartList(0, &stream);
    }
  }
}

}  // namespace
