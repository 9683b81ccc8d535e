/*
 * Exercises CGenerator without a real renderer: commands go in through PostCommand, UpdateBlock
 * turns them into stream targets and deltas, and the tests read the stream and decoder fields in
 * CWaveMemory. The fixture's Render stands in for the mixer by moving each active stream to its
 * targets and retiring those that have ended, which the generator notices in a later update. Block
 * therefore runs both updates first and Render after them. Tests that need the values between the
 * two steps call UpdateBlock and Render separately.
 */
#include "engine/Generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GeneratorTestSupport.h"
#include "engine/GeneratorTables.h"
#include "engine/WaveMemory.h"

namespace {

using C = GeneratorCommand;
using gentest::FlatPartial;
using gentest::kBlock;
using gentest::kRate;
using gentest::kSpb;

// Two generators share one wave memory and one client, so take-overs can link them and the
// client's list shows which of them reported an end.
struct GeneratorFixture : ::testing::Test {
  CWaveMemory memory;
  gentest::RecordingClient client;
  CGenerator gen[2];

  void SetUp() override {
    // 16 streams, eight per generator. No ROM images are loaded, because the tests look at fields
    // and not at sound.
    ASSERT_TRUE(memory.LoadWithRomImages(16, kBlock, nullptr, nullptr, 0));
    for (uint32_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(gen[i].Init(&memory, i, kRate, kBlock, &client));
      gen[i].SetMaxStep(memory.m_maxStreamStep);
    }
  }

  // Fill generator g's pending block with a patch whose partial 0 is p.
  void FillPatch(int g, const PartialParams& p, uint8_t part = 3) { gentest::FillPatch(gen[g], p, part); }

  // Generator g owns streams g * 8 to g * 8 + 7. They go in pairs: 2 * t is the first wave of
  // partial t and 2 * t + 1 its second, or of slot t for a rhythm key.
  SampleStream& Stream(int g, int i) { return memory.Streams()[g * 8 + i]; }

  // What the renderer does to the streams at the end of a block.
  void Render() {
    for (uint32_t i = 0; i < 16; ++i) {
      SampleStream& s = memory.Streams()[i];
      if (s.active == 0) continue;
      s.amplitude += s.amplitudeDelta * kBlock;
      s.leftGain += s.leftGainDelta * kBlock;
      // Landing exactly on the targets gives the next block a start value without rounding drift,
      // so the tests can compare levels for equality.
      s.amplitude = s.amplitudeTarget;
      s.leftGain = s.leftGainTarget;
      s.rightGain = s.rightGainTarget;
      s.filterFreq = s.filterFreqTarget;
      s.filterDamping = s.filterDampingTarget;
      s.reverbSend = s.reverbSendTarget;
      s.chorusSend = s.chorusSendTarget;
      // A stream retires only when it is marked as ending and has also reached 0; a silent stream
      // that is not ending stays active. It leaves its part's list as it goes inactive, so the
      // list counts match the active streams.
      if (s.ending == 1 && s.amplitude == 0.0f) {
        memory.RemoveFromPartList(s.part, &s);
        s.active = 0;
      }
    }
  }

  // Generator 0 updates before generator 1. When 0 takes over 1, the fade it writes is already
  // there when 1 runs its own update in the same block.
  void Block(int blocks = 1) {
    for (int b = 0; b < blocks; ++b) {
      gen[0].UpdateBlock();
      gen[1].UpdateBlock();
      Render();
    }
  }

  uint32_t PartListCount(uint32_t part) const { return memory.PartList(part).Count(); }
};

// The expected step in units where 32768 means normal speed, cut down to an integer: 1200 cents
// gives 65536.
uint32_t ExactIncrement(double cents) { return static_cast<uint32_t>(std::exp2(cents / 1200.0) * 32768.0); }

}  // namespace

// --- tables and conversions -------------------------------------------------

TEST(GeneratorTables, StatedRows) {
  const auto& t = kCutoffByRate[1];
  const struct {
    int i;
    int v;
  } rows[] = {{0, 23}, {1, 26}, {2, 31}, {10, 101}, {20, 446}, {30, 1960}, {40, 8578}, {50, 35691}};
  for (const auto& r : rows) EXPECT_NEAR(t[r.i], r.v, 1) << r.i;
  // Entry 56 is still below the ceiling, so the next loop pins down exactly where the table begins
  // to saturate.
  EXPECT_NE(t[56], 65535);
  for (int i = 57; i < 64; ++i) EXPECT_EQ(t[i], 65535) << i;
  EXPECT_EQ(kCutoffScale[0], 0);
  EXPECT_EQ(kCutoffScale[1], 110);
  EXPECT_EQ(kCutoffScale[127], 13972);
  EXPECT_EQ(kResonanceDamping[0], 32768);
  EXPECT_EQ(kResonanceDamping[127], 0);
  EXPECT_FLOAT_EQ(kPanLaw[63], 89.0f / 127.0f);
  EXPECT_EQ(kPanLaw[126], 1.0f);
  EXPECT_EQ(kPanLaw[0], 0.0f);
  EXPECT_FLOAT_EQ(kPitchCoarse[46] * kPitchFine[224] * kOctaveDown[1], 0.5f);
}

TEST(GeneratorPitch, FollowsTuningInCentsExactly) {
  // The largest step a stream may take, 7.9140625 samples per frame.
  const float maxStep = 1013.0f / 128.0f;
  EXPECT_EQ(CGenerator::PitchToIncrement(0.0f, maxStep), 32768u);
  EXPECT_EQ(CGenerator::PitchToIncrement(1200.0f, maxStep), 65536u);
  EXPECT_EQ(CGenerator::PitchToIncrement(-1200.0f, maxStep), 16384u);
  EXPECT_EQ(CGenerator::PitchToIncrement(2400.0f, maxStep), 131072u);
  EXPECT_EQ(CGenerator::PitchToIncrement(-4800.0f, maxStep), 2048u);
  // The pitch is taken to the nearest tenth of a cent, so the expected value is computed from the
  // rounded figure. The tolerance of 1 covers the cut to an integer.
  for (float cents : {1.0f, 100.0f, 700.0f, 1234.5f, -1.0f, -100.0f, -701.3f, -5000.0f, 3000.0f, -9599.0f}) {
    const double tenths = std::round(cents * 10.0) / 10.0;
    EXPECT_NEAR(static_cast<double>(CGenerator::PitchToIncrement(cents, maxStep)), ExactIncrement(tenths), 1.0)
        << cents;
  }
  // +9600 cents is a ratio of 256 before the cap; every stream is capped.
  const uint32_t capped = 7u * 32768u + static_cast<uint32_t>(0.9140625f * 32768.0f);
  EXPECT_EQ(CGenerator::PitchToIncrement(9600.0f, maxStep), capped);
  EXPECT_EQ(CGenerator::PitchToIncrement(1e9f, maxStep), capped);
  // Pitches below -9600 cents are held at -9600 instead of running on towards a step of 0.
  EXPECT_EQ(CGenerator::PitchToIncrement(-1e9f, maxStep), CGenerator::PitchToIncrement(-9600.0f, maxStep));
  // A pitch that is not a number gives normal speed, so it cannot reach the integer conversion.
  EXPECT_EQ(CGenerator::PitchToIncrement(NAN, maxStep), 32768u);
}

TEST_F(GeneratorFixture, FilterCoefficients) {
  FilterCoefficients none = gen[0].CalcFilterTypes1To4(127, 0, 0, 0);
  EXPECT_GE(none.q, 32768);  // resonance 0 never damps below q = 1.0
  // The bound must hold over the whole cutoff range, also when the other inputs push the cutoff
  // up.
  for (uint32_t cv : {0u, 40u, 90u, 127u}) EXPECT_GE(gen[0].CalcFilterTypes1To4(cv, 5000, 3000, 0).q, 32768) << cv;
  // Full resonance takes the damping all the way to 0, as the last entry of kResonanceDamping
  // does.
  EXPECT_EQ(gen[0].CalcFilterTypes1To4(64, 0, 0, 127).q, 0);
  const FilterCoefficients six = gen[0].CalcFilterType6(127, 20000, 0);
  EXPECT_EQ(six.f, 32768);
  EXPECT_EQ(six.q, 32768);
  const FilterCoefficients five = gen[0].CalcFilterType5(127, 20000, 9600);
  // Frequency and damping together may not exceed 65536, twice the value that stands for 1.0, even
  // at the top of the range.
  EXPECT_LE(five.f + five.q, 65536);
}

// --- start, envelopes, release, end ----------------------------------------

TEST_F(GeneratorFixture, StartSetsUpStreamsAndReachesLevels) {
  PartialParams p = FlatPartial();
  p.pitch = 700.0f;
  p.waveSlots[0].firstWave.pitchOffsetA = -200.0f;
  p.waveSlots[0].firstWave.pitchOffsetB = 100.0f;
  FillPatch(0, p);
  EXPECT_TRUE(gen[0].PostCommand(C::Start, 0));
  // Posting only marks the command as pending; the stream fields checked further down are written
  // by the block.
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusPending);
  EXPECT_EQ(gen[0].GetVoiceCount(), 1);
  gen[0].UpdateBlock();

  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding);
  SampleStream& s = Stream(0, 0);
  EXPECT_EQ(s.active, 1);
  EXPECT_EQ(s.part, 3);
  EXPECT_EQ(PartListCount(3), 1u);
  EXPECT_EQ(memory.m_started, 1);
  // The end 3000 less a loop of 1500 is 1500, which lies 500 after the position 1000: the same 500
  // that the countdown holds, scaled by 4096.
  EXPECT_EQ(s.countdown, 500 * 4096);
  EXPECT_EQ(s.oneShotLength, 0u);
  const StreamDecoderState& d = memory.DecoderStates()[0];
  EXPECT_EQ(d.position, 1000);
  EXPECT_EQ(d.endPosition, 3000);
  EXPECT_EQ(d.loopLength, 1500);
  // The offsets add up in turn: 700 - 200 = 500 cents for A, and B lies another 100 above A.
  EXPECT_EQ(s.incrementA, ExactIncrement(500.0));
  EXPECT_EQ(s.incrementB, ExactIncrement(600.0));
  EXPECT_FLOAT_EQ(s.reverbSendTarget, 0.25f);
  EXPECT_FLOAT_EQ(s.chorusSendTarget, 0.125f);
  EXPECT_FLOAT_EQ(s.leftGainTarget, 89.0f / 127.0f);
  EXPECT_FLOAT_EQ(s.rightGainTarget, 89.0f / 127.0f);
  // Start values come from the first tick, the targets from the second: the
  // one-block attack reaches L1 on the second tick.
  EXPECT_FLOAT_EQ(s.amplitudeTarget, gen[0].GetAmpEnvelope(0).GetOutput());
  EXPECT_FLOAT_EQ(gen[0].GetAmpEnvelope(0).GetRawOutput(), 1.0f);
  EXPECT_LT(s.amplitude, s.amplitudeTarget);
  // The delta is per frame, so 128 of them carry the amplitude from its start value to the target.
  EXPECT_FLOAT_EQ(s.amplitudeDelta, (s.amplitudeTarget - s.amplitude) / 128.0f);
  EXPECT_EQ(s.ending, 0);
  // The slot has no second wave, so the other stream of the pair stays unused.
  EXPECT_EQ(Stream(0, 1).active, 0);
}

// The increments are those of the pitch each block, whichever input moved:
// the pitch envelope, the glide, the static pitch (bend, tuning), an LFO's
// depth, the step cap; for each stream of two partials of which one is stereo.
TEST_F(GeneratorFixture, IncrementsFollowEveryPitchInputBitForBit) {
  PartialParams first = FlatPartial();
  first.pitch = 700.0f;
  // Envelope stages of 12 blocks and a glide of 20 keep the pitch moving for much of the run,
  // before the inputs changed by hand take over.
  for (int k = 0; k < 3; ++k) first.pitchEnvTimes[k] = 12 * kSpb;
  const float envelope[5] = {0.0f, 1.0f, -0.5f, 0.25f, 0.0f};
  std::copy(std::begin(envelope), std::end(envelope), first.pitchEnvLevels);
  first.pitchEnvDepth = 300.0f;
  first.waveSlots[0].firstWave.pitchOffsetA = -200.0f;
  first.waveSlots[0].firstWave.pitchOffsetB = 100.0f;
  first.waveSlots[0].secondWave = {0, 4000, 4500, 6000, 0, 30.0f, 0.0f};
  PartialParams second = FlatPartial();
  second.glideTime = 20 * kSpb;
  second.glideFrom = -500.0f;
  second.glideTo = 100.0f;
  second.waveSlots[0].firstWave.start = 7000;
  second.waveSlots[0].firstWave.end = 9000;
  FillPatch(0, first);
  gen[0].GetPendingParams()->partials[1] = second;
  gen[0].PostCommand(C::Start, 0);

  // Collects the distinct increments. Without the count at the end, the test would also pass on a
  // pitch that never moved.
  std::vector<uint32_t> seen;
  for (int block = 0; block < 60; ++block) {
    // The inputs are changed in the block in use, as the sounding note takes them from there.
    PartialParams& inUse = gen[0].GetInUseParams()->partials[0];
    if (block == 30) inUse.pitch += 37.0f;
    if (block == 34) inUse.lfo1Depths[kLfoDepthPitch] = 80.0f;
    if (block == 44) inUse.lfo1Depths[kLfoDepthPitch] = 0.0f;
    // A step of 1.2 is about 316 cents, so the first partial, which sits above 500 by now, runs
    // into the cap until it is lifted at block 55.
    if (block == 50) gen[0].SetMaxStep(1.2f);
    if (block == 55) gen[0].SetMaxStep(memory.m_maxStreamStep);
    Block();
    for (int t = 0; t < 2; ++t) {
      const WaveSlot& slot = gen[0].GetInUseParams()->partials[t].waveSlots[0];
      // A second wave that starts at 0 means there is none, so only the stereo slot is checked on
      // two streams.
      for (int k = 0; k < (slot.secondWave.start != 0 ? 2 : 1); ++k) {
        const WaveAddress& w = k == 0 ? slot.firstWave : slot.secondWave;
        const SampleStream& st = Stream(0, 2 * t + k);
        // Recomputes the pitch from the state the block left behind. The comparison is exact, so
        // an increment kept from an earlier block shows as soon as the pitch has moved.
        const float pitchA = gen[0].CalcPitchModulation(t) + w.pitchOffsetA;
        const float step = gen[0].m_maxStep;
        EXPECT_EQ(st.incrementA, CGenerator::PitchToIncrement(pitchA, step)) << block << " " << t << " " << k;
        EXPECT_EQ(st.incrementB, CGenerator::PitchToIncrement(pitchA + w.pitchOffsetB, step))
            << block << " " << t << " " << k;
        if (std::find(seen.begin(), seen.end(), st.incrementA) == seen.end()) seen.push_back(st.incrementA);
      }
    }
  }
  // Every input above moved the pitch at some point.
  EXPECT_GT(seen.size(), 40u);
}

// A sounding stream that a block writes no targets for (its partial switched
// off under it) must not replay the ramps of the block before.
TEST_F(GeneratorFixture, AStreamNoBlockWritesKeepsNoDeltaOfTheBlockBefore) {
  PartialParams p = FlatPartial();
  // After two blocks of an eight-block attack the level is still rising, so there is a delta that
  // could be left behind.
  p.ampEnvTimes[0] = 8 * kSpb;
  FillPatch(0, p);
  gen[0].PostCommand(C::Start, 0);
  Block(2);
  const SampleStream& s = Stream(0, 0);
  ASSERT_NE(s.amplitudeDelta, 0.0f);
  // Switched off in the block in use, under a sounding note: the stream stays active, but the
  // update has no targets to write for it.
  gen[0].GetInUseParams()->partials[0].on = 0;
  gen[0].UpdateBlock();
  EXPECT_EQ(s.active, 1);
  for (const float delta : {s.filterFreqDelta, s.filterDampingDelta, s.amplitudeDelta, s.leftGainDelta,
                            s.rightGainDelta, s.reverbSendDelta, s.chorusSendDelta}) {
    EXPECT_EQ(delta, 0.0f);
  }
}

TEST_F(GeneratorFixture, ReleaseEndsTheNoteAndReportsOnce) {
  FillPatch(0, FlatPartial(5 * kSpb));
  gen[0].PostCommand(C::Start, 0);
  Block(10);
  EXPECT_EQ(Stream(0, 0).ending, 0);
  gen[0].PostCommand(C::Release, 0);
  Block();
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding | kStatusReleased);
  // The stream is marked as ending as soon as the release starts. That does not cut it, as it
  // retires only once its amplitude is 0.
  EXPECT_EQ(Stream(0, 0).ending, 1);
  int blocks = 1;
  // The limit turns a note that never ends into a failure and not a hang.
  while (Stream(0, 0).active != 0 && blocks < 20) {
    Block();
    ++blocks;
  }
  // The release reaches 0 after its five steps, and the stream then ends.
  EXPECT_GE(blocks, 5);
  EXPECT_LE(blocks, 6);
  // The stream retires in Render, after the generator's update, so the generator can see it and
  // report it only in the next block.
  EXPECT_TRUE(client.resets.empty());
  Block();
  ASSERT_EQ(client.resets.size(), 1u);
  EXPECT_EQ(client.resets[0], 0);
  EXPECT_EQ(gen[0].GetStatusFlags(), 0);
  // Further blocks on the silent generator must not report the same end again.
  Block(3);
  EXPECT_EQ(client.resets.size(), 1u);
}

TEST_F(GeneratorFixture, PartialThatIsOffNeverKeepsANoteAlive) {
  PartialParams p = FlatPartial(kSpb);
  FillPatch(0, p);
  PartialParams off = FlatPartial();
  // The partial is off but has a key-off delay of one second, 250 blocks. If it counted as still
  // to come, the note could not end within the six blocks below.
  off.on = 0;
  off.delayMode = kDelayKeyOff;
  off.delayTime = 1.0f;
  gen[0].GetPendingParams()->partials[1] = off;
  gen[0].PostCommand(C::StartReleased, 0);
  Block(6);
  EXPECT_EQ(client.resets.size(), 1u);
}

TEST_F(GeneratorFixture, StopFadesWithinOneBlockWithoutReport) {
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::Start, 0);
  Block(4);
  gen[0].PostCommand(C::Stop, 0);
  gen[0].UpdateBlock();
  SampleStream& s = Stream(0, 0);
  EXPECT_EQ(s.amplitudeTarget, 0.0f);
  // The ramp is sized to reach 0 in exactly one block, whatever release time the note has.
  EXPECT_FLOAT_EQ(s.amplitudeDelta, -s.amplitude / 128.0f);
  EXPECT_EQ(s.ending, 1);
  // The generator is already silent by its flags while its stream still has this block's fade to
  // render. A stop asked for from outside is not reported as an end.
  EXPECT_EQ(gen[0].GetStatusFlags(), 0);
  Render();
  EXPECT_EQ(s.active, 0);
  Block(3);
  EXPECT_TRUE(client.resets.empty());
}

// --- delay modes --------------------------------------------------------------

TEST_F(GeneratorFixture, DelayModes) {
  // Mode 1 released before its delay never sounds.
  PartialParams p = FlatPartial(kSpb);
  // Released after three of ten delay blocks. The partial is cancelled, but the note must still be
  // reported as ended, or its voice would stay taken.
  p.delayMode = kDelayKeyOnCancel;
  p.delayTime = 10 * kSpb;
  FillPatch(0, p);
  gen[0].PostCommand(C::Start, 0);
  Block(3);
  EXPECT_EQ(Stream(0, 0).active, 0);
  gen[0].PostCommand(C::Release, 0);
  Block(20);
  EXPECT_EQ(Stream(0, 0).active, 0);
  EXPECT_TRUE(gen[0].GetDelayState(0).cancelled);
  EXPECT_EQ(client.resets.size(), 1u);

  // Mode 2 sounds only a delay time after the release.
  p = FlatPartial(10 * kSpb);
  p.delayMode = kDelayKeyOff;
  p.delayTime = 4 * kSpb;
  FillPatch(1, p);
  gen[1].PostCommand(C::Start, 0);
  // Ten blocks with the key held are longer than the delay of four, so a delay counted from the
  // key-on would show here.
  Block(10);
  EXPECT_EQ(Stream(1, 0).active, 0);
  gen[1].PostCommand(C::Release, 0);
  int blocks = 0;
  while (Stream(1, 0).active == 0 && blocks < 20) {
    Block();
    ++blocks;
  }
  // Four blocks from the release, the block that handles the release included.
  EXPECT_EQ(blocks, 4);
  EXPECT_EQ(Stream(1, 0).ending, 1);  // its envelopes are released at once
}

TEST_F(GeneratorFixture, ModeZeroReleasedDuringDelayStartsAFullDelayLater) {
  PartialParams p = FlatPartial(10 * kSpb);
  p.delayMode = kDelayKeyOn;
  p.delayTime = 6 * kSpb;
  FillPatch(0, p);
  gen[0].PostCommand(C::Start, 0);
  Block(2);
  gen[0].PostCommand(C::Release, 0);
  int blocks = 0;
  while (Stream(0, 0).active == 0 && blocks < 20) {
    Block();
    ++blocks;
  }
  // Two blocks of the delay had already passed, yet six more follow: the release starts the count
  // afresh, so the partial sounds eight blocks after the start.
  EXPECT_EQ(blocks, 6);
}

// --- merged commands -----------------------------------------------------------

TEST_F(GeneratorFixture, RestartOnSoundingNoteFadesForOneBlockThenStarts) {
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::Start, 0);
  Block(4);
  PartialParams second = FlatPartial();
  second.pitch = 1200.0f;
  // The new note is written to the pending block while the old one keeps sounding from the block
  // in use. Part 5 shows later which of the two the stream belongs to.
  FillPatch(0, second, 5);
  gen[0].PostCommand(C::Start, 0);
  EXPECT_EQ(gen[0].GetVoiceCount(), 1);
  // This block only fades the old note. The start stays pending, and the new parameters take
  // effect one block later.
  gen[0].UpdateBlock();
  EXPECT_EQ(Stream(0, 0).amplitudeTarget, 0.0f);
  EXPECT_EQ(Stream(0, 0).ending, 1);
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusPending);
  EXPECT_EQ(gen[0].GetCommand(), C::Start);
  Render();
  gen[0].UpdateBlock();
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding);
  EXPECT_EQ(Stream(0, 0).part, 5);
  EXPECT_EQ(Stream(0, 0).incrementA, 65536u);
  // The old note gave way to a new one on the same generator, so no end is reported for it.
  EXPECT_TRUE(client.resets.empty());
}

TEST_F(GeneratorFixture, StartAndReleaseOnSoundingNoteFadesFirst) {
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::Start, 0);
  Block(4);
  const float before = Stream(0, 0).amplitude;
  ASSERT_GT(before, 0.5f);
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::StartReleased, 0);
  gen[0].UpdateBlock();
  // The old note ramps to 0 over this block instead of being cut.
  EXPECT_EQ(Stream(0, 0).amplitude, before);
  EXPECT_EQ(Stream(0, 0).amplitudeTarget, 0.0f);
  Render();
  gen[0].UpdateBlock();
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding | kStatusReleased);
  EXPECT_TRUE(gen[0].GetAmpEnvelope(0).IsReleasing());
}

TEST_F(GeneratorFixture, ReleaseDuringPendingGlideIsCarriedOut) {
  FillPatch(0, FlatPartial(3 * kSpb));
  gen[0].GetPendingParams()->partials[0].glideTime = 10 * kSpb;
  gen[0].GetPendingParams()->partials[0].glideFrom = -100.0f;
  gen[0].PostCommand(C::Start, 0);
  Block(4);
  GeneratorParams* inUse = gen[0].GetInUseParams();
  // Glide acts on the sounding note, so its new start goes into the block in use and not the
  // pending one.
  inUse->partials[0].glideFrom = 200.0f;
  gen[0].PostCommand(C::Glide, 0);
  // The pending code stays Glide after this post, so the block has to carry out both the glide and
  // the release.
  gen[0].PostCommand(C::Release, 0);
  Block();
  // Restarted from 200 cents towards 0 over ten blocks, and one step taken.
  EXPECT_NEAR(gen[0].GetGlideValue(0), 180.0f, 1e-3f);
  EXPECT_EQ(gen[0].GetStatusFlags() & kStatusReleased, kStatusReleased);
  EXPECT_TRUE(gen[0].GetAmpEnvelope(0).IsReleasing());
  Block(6);
  EXPECT_EQ(client.resets.size(), 1u);
}

TEST_F(GeneratorFixture, ReleaseAfterPendingResumeIsCarriedOut) {
  FillPatch(0, FlatPartial(3 * kSpb));
  gen[0].PostCommand(C::Start, 0);
  Block(4);
  gen[0].PostCommand(C::Release, 0);
  Block();
  gen[0].PostCommand(C::Resume, 0);
  // Release replaces the pending Resume, so the release already under way runs on to its end and
  // is reported once.
  gen[0].PostCommand(C::Release, 0);
  Block(8);
  EXPECT_EQ(client.resets.size(), 1u);
}

TEST_F(GeneratorFixture, ResumeHoldsAReleasedNoteAgain) {
  PartialParams p = FlatPartial(20 * kSpb);
  // The sustain level differs from the peak, so reaching 0.8 again shows a return to the sustain
  // and not to full level.
  p.ampEnvLevels[3] = 0.8f;
  FillPatch(0, p);
  gen[0].PostCommand(C::Start, 0);
  Block(6);
  gen[0].PostCommand(C::Release, 0);
  Block(5);
  gen[0].PostCommand(C::Resume, 0);
  // Resuming also takes back the released flag and the ending mark; if the mark stayed, the stream
  // would retire as soon as its level touched 0.
  Block(5);
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding);
  EXPECT_TRUE(gen[0].GetAmpEnvelope(0).IsHolding());
  EXPECT_FLOAT_EQ(gen[0].GetAmpEnvelope(0).GetRawOutput(), 0.8f);
  EXPECT_EQ(Stream(0, 0).ending, 0);
  // Released anew: the key-off step already ran, so the release acts at once.
  gen[0].PostCommand(C::Release, 0);
  Block();
  EXPECT_TRUE(gen[0].GetAmpEnvelope(0).IsReleasing());
}

TEST_F(GeneratorFixture, ModeZeroPartialThatHasSoundedReleasesAtOnce) {
  PartialParams p = FlatPartial(4 * kSpb);
  p.delayMode = kDelayKeyOn;
  p.delayTime = 30 * kSpb;
  p.ampEnvTimes[0] = 60 * kSpb;  // still rising when released
  FillPatch(0, p);
  gen[0].PostCommand(C::Start, 0);
  // The delay takes 30 of these blocks, which leaves the 60-block attack about ten blocks in when
  // the release arrives.
  Block(40);
  SampleStream& s = Stream(0, 0);
  ASSERT_EQ(s.active, 1);
  gen[0].PostCommand(C::Release, 0);
  gen[0].UpdateBlock();
  EXPECT_TRUE(gen[0].GetAmpEnvelope(0).IsReleasing());
  EXPECT_EQ(s.ending, 1);
  EXPECT_LT(s.amplitudeDelta, 0.0f);
  Render();
  // Shorter than the 30-block delay, so a release that waited out the delay a second time would
  // leave the stream active.
  Block(10);  // the release time, not the delay time again
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(client.resets.size(), 1u);
}

// --- take-over ---------------------------------------------------------------

TEST_F(GeneratorFixture, TakeOverContinuesTheLinkedNote) {
  FillPatch(1, FlatPartial());
  gen[1].PostCommand(C::Start, 0);
  Block(3);
  const float level = Stream(1, 0).amplitude;
  PartialParams p = FlatPartial();
  p.waveSlots[0].firstWave.start = 5000;
  p.waveSlots[0].firstWave.end = 9000;
  FillPatch(0, p, 7);
  gen[0].PostCommand(C::TakeOver, reinterpret_cast<uintptr_t>(&gen[1]));
  // Generator 0 alone updates here, so the changes to generator 1's stream seen below were written
  // by the take-over.
  gen[0].UpdateBlock();
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding);
  EXPECT_EQ(Stream(0, 0).amplitude, level);  // the gain carries on
  EXPECT_EQ(Stream(0, 0).part, 7);
  // The level and envelope stage carry on, but the wave is the new patch's own and plays from its
  // start.
  EXPECT_EQ(memory.DecoderStates()[0].position, 5000);
  EXPECT_GE(gen[0].GetAmpEnvelope(0).GetStage(), gen[1].GetAmpEnvelope(0).GetStage());
  EXPECT_GE(gen[0].GetAmpEnvelope(0).GetStage(), 2u);  // not a fresh attack
  gen[1].UpdateBlock();                                // the fade written by the take-over survives
  EXPECT_EQ(gen[1].GetStatusFlags(), 0);
  EXPECT_EQ(Stream(1, 0).amplitudeTarget, 0.0f);
  EXPECT_LT(Stream(1, 0).amplitudeDelta, 0.0f);
  Render();
  EXPECT_EQ(Stream(1, 0).active, 0);
  EXPECT_EQ(PartListCount(7), 1u);
  // The old part's list is empty once the faded stream has retired, so the note is not counted
  // under both parts.
  EXPECT_EQ(PartListCount(3), 0u);
  EXPECT_TRUE(client.resets.empty());
}

TEST_F(GeneratorFixture, TakeOverOfASilentGeneratorReportsTheEnd) {
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::TakeOver, reinterpret_cast<uintptr_t>(&gen[1]));
  // The linked generator has no note to continue. Ending at once and reporting it lets the client
  // have the voice back.
  gen[0].UpdateBlock();
  ASSERT_EQ(client.resets.size(), 1u);
  EXPECT_EQ(client.resets[0], 0);
  EXPECT_EQ(gen[0].GetStatusFlags(), 0);
}

TEST_F(GeneratorFixture, TakeOverLinkedToItselfSounds) {
  const uintptr_t self = reinterpret_cast<uintptr_t>(&gen[0]);
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::TakeOver, self);
  // While silent there is nothing of its own to take over, so the command turns into a plain
  // start.
  EXPECT_EQ(gen[0].GetCommand(), C::Start);
  // A stop during a pending take-over is passed on to the linked generator, which would be this
  // one again.
  gen[0].PostCommand(C::Stop, 0);  // must not recurse
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::TakeOver, self);
  Block(3);
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding);
  EXPECT_EQ(Stream(0, 0).active, 1);
  // Sounding: the take-over continues its own state without a fade.
  const uint32_t stage = gen[0].GetAmpEnvelope(0).GetStage();
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::TakeOverReleased, self);
  EXPECT_EQ(gen[0].GetCommand(), C::TakeOverReleased);
  gen[0].UpdateBlock();
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding | kStatusReleased);
  // The envelope goes on from the stage it was in and does not start a new attack.
  EXPECT_GE(gen[0].GetAmpEnvelope(0).GetStage(), stage);
  EXPECT_EQ(Stream(0, 0).active, 1);
  EXPECT_TRUE(client.resets.empty());
}

TEST_F(GeneratorFixture, StopDuringPendingTakeOverStopsTheLinkedGenerator) {
  FillPatch(1, FlatPartial());
  gen[1].PostCommand(C::Start, 0);
  Block(2);
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::TakeOver, reinterpret_cast<uintptr_t>(&gen[1]));
  gen[0].PostCommand(C::Stop, 0);
  // The linked generator still holds the audible note, so the stop goes to it. Generator 0 keeps
  // an empty command with the pending flag set, which its next block clears.
  EXPECT_EQ(gen[1].GetCommand(), C::Stop);
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusPending);
  EXPECT_EQ(gen[0].GetCommand(), C::Clear);
  EXPECT_EQ(gen[0].GetVoiceCount(), 0);
}

TEST_F(GeneratorFixture, LinkedGeneratorKeepsACommandPostedInTheSameBlock) {
  // The old voice is handed a new note in the same block its generator is
  // taken over; that note must still start (and so, one day, end).
  FillPatch(1, FlatPartial());
  gen[1].PostCommand(C::Start, 0);
  Block(2);
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::TakeOver, reinterpret_cast<uintptr_t>(&gen[1]));
  FillPatch(1, FlatPartial(kSpb));
  gen[1].PostCommand(C::Start, 0);
  // Generator 0 updates first and takes over the old note of generator 1. The start pending on
  // generator 1 must survive that and run in its own update.
  Block(3);
  EXPECT_EQ(gen[1].GetStatusFlags() & kStatusSounding, kStatusSounding);
  gen[1].PostCommand(C::Release, 0);
  Block(6);
  ASSERT_EQ(client.resets.size(), 1u);
  // The one report comes from generator 1: its old note was taken over without a report, and the
  // note on generator 0 still sounds.
  EXPECT_EQ(client.resets[0], 1);
}

// --- amplitude, pan, crossfade -----------------------------------------------

TEST_F(GeneratorFixture, PanAndStereoPlacement) {
  PartialParams p = FlatPartial();
  // The lowest pan value puts the stream fully on the left.
  p.pan = -32768;
  FillPatch(0, p);
  gen[0].PostCommand(C::Start, 0);
  gen[0].UpdateBlock();
  EXPECT_EQ(Stream(0, 0).leftGainTarget, 1.0f);
  EXPECT_EQ(Stream(0, 0).rightGainTarget, 0.0f);

  p.pan = 0;
  p.waveSlots[0].secondWave = {0, 2000, 2500, 4000, 0, 0.0f, 0.0f};
  FillPatch(1, p);
  gen[1].PostCommand(C::Start, 0);
  gen[1].UpdateBlock();
  // At the centre the pair sits hard left and hard right.
  EXPECT_EQ(Stream(1, 0).leftGainTarget, 1.0f);
  EXPECT_EQ(Stream(1, 0).rightGainTarget, 0.0f);
  EXPECT_EQ(Stream(1, 1).leftGainTarget, 0.0f);
  EXPECT_EQ(Stream(1, 1).rightGainTarget, 1.0f);
  EXPECT_EQ(Stream(1, 1).active, 1);
  EXPECT_EQ(Stream(1, 1).amplitudeTarget, Stream(1, 0).amplitudeTarget);
  // Decoder state 9 is generator 1's second stream, 8 + 1, and it starts at the second wave's own
  // address.
  EXPECT_EQ(memory.DecoderStates()[9].position, 2000);
}

TEST_F(GeneratorFixture, LevelCodesAndCrossfade) {
  PartialParams p = FlatPartial();
  p.waveSlots[0].levelCode = 3;
  FillPatch(0, p);
  PartialParams upper = FlatPartial();
  gen[0].GetPendingParams()->partials[2] = upper;
  gen[0].GetPendingParams()->crossfadeSwitch = 1;
  // At position 127 the crossfade gives partial 0 the share 1/128 and partial 2 the share 127/128.
  gen[0].GetCrossfadeRamp()->SetPosition(127);
  gen[0].PostCommand(C::Start, 0);
  Block(3);
  const float env = gen[0].GetAmpEnvelope(0).GetOutput();
  // Level code 3 multiplies by 4, so the lower partial ends at 4/128 of the envelope.
  EXPECT_NEAR(Stream(0, 0).amplitudeTarget, env * 4.0f * (1.0f / 128.0f), 1e-6f);
  EXPECT_NEAR(Stream(0, 4).amplitudeTarget, env * (127.0f / 128.0f), 1e-6f);
  // The peak level is that of the louder partial, 127/128 against 4/128, and not the sum of the
  // two.
  EXPECT_NEAR(gen[0].GetPeakLevel(), env * (127.0f / 128.0f), 1e-6f);
}

TEST_F(GeneratorFixture, RhythmKeyUsesFourSlotsOfOnePartial) {
  GeneratorParams* params = gen[0].GetPendingParams();
  *params = GeneratorParams{};
  params->kind = kNoteKindRhythm;
  params->part = 9;
  params->partials[0] = FlatPartial();
  params->partials[0].lfo1Depths[kLfoDepthPitch] = 100.0f;
  params->partials[0].delayMode = kDelayKeyOff;  // ignored for a rhythm key
  for (int s = 1; s < 4; ++s) {
    params->partials[0].waveSlots[s] = params->partials[0].waveSlots[0];
    params->partials[0].waveSlots[s].level = 0.5f;
    params->partials[0].waveSlots[s].panOffset = -32768;
  }
  gen[0].PostCommand(C::Start, 0);
  gen[0].UpdateBlock();
  // Each slot of the single partial takes the first stream of its own pair: 0, 2, 4 and 6.
  for (int s = 0; s < 4; ++s) EXPECT_EQ(Stream(0, 2 * s).active, 1) << s;
  EXPECT_EQ(PartListCount(9), 4u);
  // The start clears the pitch depth of the LFO in the block in use, although the patch asked for
  // 100 cents.
  EXPECT_EQ(gen[0].GetInUseParams()->partials[0].lfo1Depths[kLfoDepthPitch], 0.0f);
  EXPECT_FLOAT_EQ(Stream(0, 2).amplitudeTarget, Stream(0, 0).amplitudeTarget * 0.5f);
  EXPECT_EQ(Stream(0, 2).leftGainTarget, 1.0f);
}

TEST_F(GeneratorFixture, ZeroAndHugeTimesStayBounded) {
  PartialParams p = FlatPartial(0.0f);
  p.delayMode = kDelayKeyOn;
  p.delayTime = 1e30f;
  for (float& t : p.ampEnvTimes) t = 1e30f;
  FillPatch(0, p);
  gen[0].PostCommand(C::Start, 0);
  Block(2);
  // The huge delay is held at the largest 32-bit count, from which two blocks have taken one each,
  // so it neither wraps nor runs out at once.
  EXPECT_EQ(gen[0].GetDelayState(0).keyOnCount, 0xFFFFFFFFu - 2);

  PartialParams q = FlatPartial(0.0f);
  // Far shorter than a block, and the LFO period below is 0: dividing by such times must not leave
  // the glide short of 0 or keep the note from ending.
  q.glideTime = 1e-9f;
  q.glideFrom = 50.0f;
  q.lfo1.period = 0.0f;
  q.lfo1.delayTime = 1e-12f;
  q.lfo1Depths[kLfoDepthPitch] = 10.0f;
  FillPatch(1, q);
  gen[1].PostCommand(C::Start, 0);
  Block(2);
  EXPECT_EQ(gen[1].GetGlideValue(0), 0.0f);
  gen[1].PostCommand(C::Release, 0);
  Block(3);
  // Generator 0 is still waiting out its huge delay, so the single report belongs to generator 1.
  EXPECT_EQ(client.resets.size(), 1u);
}

TEST_F(GeneratorFixture, RatesAndInit) {
  CGenerator g;
  // A rate of 96000 is refused here and again by SetSampleRate below, while 44100 and 48000 are
  // accepted.
  EXPECT_FALSE(g.Init(&memory, 0, 96000, kBlock, &client));
  EXPECT_FALSE(g.Init(&memory, 2, kRate, kBlock, &client));  // no streams for index 2
  EXPECT_FALSE(g.Init(nullptr, 0, kRate, kBlock, &client));
  // The client may be null, unlike the wave memory.
  ASSERT_TRUE(g.Init(&memory, 1, 44100, kBlock, nullptr));
  EXPECT_FALSE(g.SetSampleRate(96000));
  EXPECT_TRUE(g.SetSampleRate(48000));
}

TEST_F(GeneratorFixture, TakeOverOnASoundingGeneratorFadesThenTakesOver) {
  FillPatch(0, FlatPartial());
  gen[0].PostCommand(C::Start, 0);
  FillPatch(1, FlatPartial());
  gen[1].PostCommand(C::Start, 0);
  Block(3);
  FillPatch(0, FlatPartial(), 6);
  // The generator has a note of its own, so the take-over waits one block behind its fade.
  gen[0].PostCommand(C::TakeOverReleased, reinterpret_cast<uintptr_t>(&gen[1]));
  EXPECT_EQ(gen[0].GetCommand(), C::FadeThenTakeOverReleased);
  gen[0].UpdateBlock();
  EXPECT_EQ(Stream(0, 0).amplitudeTarget, 0.0f);
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusPending);
  EXPECT_EQ(gen[0].GetCommand(), C::TakeOverReleased);
  gen[1].UpdateBlock();
  Render();
  // Read after generator 1 has rendered the waiting block, since the take-over continues from the
  // level at that moment and not from the one at the time of the post.
  const float level = Stream(1, 0).amplitude;
  gen[0].UpdateBlock();
  EXPECT_EQ(gen[0].GetStatusFlags(), kStatusSounding | kStatusReleased);
  EXPECT_EQ(Stream(0, 0).amplitude, level);
  EXPECT_EQ(Stream(0, 0).part, 6);
  EXPECT_EQ(gen[1].GetStatusFlags(), 0);
  EXPECT_TRUE(gen[0].GetAmpEnvelope(0).IsReleasing());
  EXPECT_TRUE(client.resets.empty());
}
