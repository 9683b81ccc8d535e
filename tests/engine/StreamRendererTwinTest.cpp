// The SSE and the 3DNow! builds render the same streams to the same output.
// Each lane does the same arithmetic in both, so stream states agree exactly;
// the mix adds the lanes in another order (four lanes against two), so bus and
// part frames agree within 2e-6 of full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "StreamRig.h"

using namespace streamtest;

namespace {

constexpr uint32_t kStart = kShiftTableBytes;
constexpr float kTolerance = 2e-6f;

struct Random {
  uint32_t state = 2463534242u;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float Between(float low, float high) { return low + (high - low) * (Next() % 10000) / 10000.0f; }
};

void FillRom(RomImage& rom) {
  Random random;
  for (uint32_t p = kStart; p < kStart + 100000; ++p) {
    rom.SetDelta(p, static_cast<int8_t>(static_cast<int>(random.Next() % 61) - 30));
    rom.SetShift(p, 8);
  }
}

// Every filter type, loop mode and mono/stereo case, spread over parts so that
// the shared group and groups of their own are both mixed.
void StartAll(StreamRig& rig, uint32_t& streams) {
  const uint32_t loopModes[] = {kLoopForward, kLoopAlternating, kLoopOneShot, kLoopBackward};
  Random random;
  uint32_t index = 0;
  uint32_t wave = 0;
  for (uint32_t type = 0; type <= 6; ++type) {
    for (uint32_t mode : loopModes) {
      for (int stereo = 0; stereo < 2; ++stereo) {
        uint32_t part = (index / 2) % 16;
        for (int side = 0; side <= stereo; ++side) {
          uint32_t start = kStart + 400 * wave++;
          WaveSpec spec{start, start + 40, start + 300, mode};
          uint32_t increment = 8192 + random.Next() % (4 * 32768);
          SampleStream& s = rig.Start(index, part, spec, increment);
          s.incrementB = increment / 2 + 1000;
          s.countdown = static_cast<int32_t>(random.Next() % (64 * 32768));
          s.filterType = type;
          s.filterFreq = random.Between(0.02f, 0.6f);
          s.filterDamping = random.Between(0.2f, 1.8f);
          s.oneShotLength = mode == kLoopOneShot ? 2000 : 0;
          s.leftGain = stereo == 0 ? 0.7f : (side == 0 ? 1.0f : 0.0f);
          s.rightGain = stereo == 0 ? 0.7f : (side == 0 ? 0.0f : 1.0f);
          s.reverbSend = 0.3f;
          s.chorusSend = 0.2f;
          ++index;
        }
      }
    }
  }
  streams = index;
}

// What a generator's block update writes: new targets and their deltas.
void NewTargets(StreamRig& rig, uint32_t streams, Random& random) {
  for (uint32_t i = 0; i < streams; ++i) {
    SampleStream& s = rig.memory.Streams()[i];
    auto target = [&random](float current, float& goal, float& delta, float low, float high) {
      goal = random.Between(low, high);
      delta = (goal - current) * (1.0f / 128.0f);
    };
    target(s.filterFreq, s.filterFreqTarget, s.filterFreqDelta, 0.02f, 0.6f);
    target(s.filterDamping, s.filterDampingTarget, s.filterDampingDelta, 0.2f, 1.8f);
    target(s.amplitude, s.amplitudeTarget, s.amplitudeDelta, 0.0f, 1.0f);
    target(s.leftGain, s.leftGainTarget, s.leftGainDelta, 0.0f, 1.0f);
    target(s.rightGain, s.rightGainTarget, s.rightGainDelta, 0.0f, 1.0f);
    target(s.reverbSend, s.reverbSendTarget, s.reverbSendDelta, 0.0f, 0.5f);
    target(s.chorusSend, s.chorusSendTarget, s.chorusSendDelta, 0.0f, 0.5f);
  }
}

TEST(StreamRendererTwinTest, BothBuildsRenderTheSameOutput) {
  StreamRig sse, now;
  ASSERT_TRUE(sse.Open(128));
  ASSERT_TRUE(now.Open(128));
  FillRom(sse.rom);
  FillRom(now.rom);
  uint32_t streams = 0;
  StartAll(sse, streams);
  StartAll(now, streams);
  for (StreamRig* rig : {&sse, &now}) {
    rig->eq[3] = 1;
    rig->busOfPart[6] = 1;
    rig->busOfPart[9] = 3;
  }
  Random targetsSse, targetsNow;
  float largest = 0.0f;
  for (int block = 0; block < 24; ++block) {
    SCOPED_TRACE(block);
    NewTargets(sse, streams, targetsSse);
    NewTargets(now, streams, targetsNow);
    sse.Block(true, 1);
    now.Block(false, 1);
    for (uint32_t g = 0; g < 17; ++g) EXPECT_EQ(sse.sse.GroupUsedFlags()[g], now.now.GroupUsedFlags()[g]);
    for (uint32_t f = 0; f < 128; ++f) {
      const float* a = &sse.bus[f].left;
      const float* b = &now.bus[f].left;
      for (int lane = 0; lane < 4; ++lane) {
        ASSERT_NEAR(a[lane], b[lane], kTolerance) << "bus frame " << f;
        largest = std::max(largest, std::fabs(a[lane]));
      }
    }
    for (uint32_t f = 0; f < 16 * 128; ++f) {
      const float* a = &sse.parts[f].left;
      const float* b = &now.parts[f].left;
      for (int lane = 0; lane < 4; ++lane) ASSERT_NEAR(a[lane], b[lane], kTolerance) << "part frame " << f;
    }
    for (uint32_t i = 0; i < streams; ++i) {
      const SampleStream& a = sse.memory.Streams()[i];
      const SampleStream& b = now.memory.Streams()[i];
      ASSERT_EQ(a.phase, b.phase) << i;
      ASSERT_EQ(a.countdown, b.countdown) << i;
      ASSERT_EQ(a.bandState, b.bandState) << i;
      ASSERT_EQ(a.lowState, b.lowState) << i;
      ASSERT_EQ(a.active, b.active) << i;
    }
  }
  EXPECT_GT(largest, 0.01f);  // the comparison saw real signal
  EXPECT_EQ(sse.memory.m_stopped, now.memory.m_stopped);
}

// Packets of four lanes that take the loops for values held still, shared
// filter outputs and steady steps, beside packets that do not. Each build's
// loops must render exactly as its plain loops (a packet that is not planned
// at all), and the two builds as each other.
// Where a lane's countdown starts: as given, or so far from 0 (or from
// wrapping) that the block's last frame is the first to step otherwise,
// plus the given value.
enum class Countdown { kGiven, kRunsOutAtLastFrame, kWrapsAtLastFrame };

struct PacketCase {
  uint32_t types[4];
  bool rampFilter, rampAmplitude, rampGains;
  int32_t countdown;  // every lane's at the first block
  float freq;         // 0 with type 0 is an unfiltered lane
  Countdown from = Countdown::kGiven;
};
// Lanes are mixed eight packets at a time; the rows fall into those chunks.
const PacketCase kPacketCases[] = {
    // Four low-pass packets side by side, then band and high-pass pairs; no
    // gain moves in the whole chunk.
    {{1, 1, 1, 1}, false, false, false, -5, 0.3f},
    {{5, 6, 1, 5}, false, true, false, 1 << 30, 0.2f},
    {{1, 1, 1, 1}, true, false, false, 32768 * 40, 0.4f},               // the countdown runs out inside a block
    {{6, 6, 6, 6}, false, false, false, INT32_MIN + 32768 * 20, 0.1f},  // the countdown wraps inside the block
    {{2, 2, 2, 2}, false, false, false, 0, 0.3f},
    {{2, 2, 2, 2}, false, true, false, 0, 0.3f},
    {{3, 3, 3, 3}, false, true, false, -1, 0.5f},
    {{3, 3, 3, 3}, true, false, false, 1, 0.05f},
    // Unfiltered packets side by side, one frequency that still moves
    // towards 0, low plus high, and outputs that differ by lane.
    {{0, 0, 0, 0}, false, false, false, 0, 0.0f},
    {{0, 0, 0, 0}, false, true, false, 0, 0.0f},
    {{0, 0, 0, 0}, false, false, true, 0, 0.0f},
    {{0, 0, 0, 0}, false, false, false, 0, 0.0f},
    {{0, 0, 0, 0}, true, false, false, 0, 0.4f},
    {{4, 4, 4, 4}, false, false, false, 0, 0.3f},
    {{1, 2, 3, 0}, false, false, false, 0, 0.3f},
    {{4, 4, 4, 4}, true, false, false, 0, 0.3f},
    // Countdowns that change the step just at the last frame, or just not.
    {{1, 1, 1, 1}, false, false, false, 0, 0.3f, Countdown::kRunsOutAtLastFrame},
    {{1, 1, 1, 1}, false, false, false, 1, 0.3f, Countdown::kRunsOutAtLastFrame},
    {{1, 1, 1, 1}, false, false, false, -1, 0.3f, Countdown::kWrapsAtLastFrame},
    {{1, 1, 1, 1}, false, false, false, 0, 0.3f, Countdown::kWrapsAtLastFrame},
    // Everything moving.
    {{2, 2, 2, 2}, true, true, true, 0, 0.3f},
    {{3, 3, 3, 3}, true, false, true, 1, 0.05f},
    {{4, 0, 6, 2}, true, true, true, 32768 * 60, 0.3f},
};

void StartPackets(StreamRig& rig) {
  Random random;
  uint32_t index = 0;
  for (const PacketCase& c : kPacketCases) {
    for (uint32_t lane = 0; lane < 4; ++lane, ++index) {
      uint32_t start = kStart + 400 * index;
      SampleStream& s =
          rig.Start(index, 0, {start, start + 40, start + 300, kLoopForward}, 8192 + random.Next() % (4 * 32768));
      s.incrementB = s.incrementA / 2 + 1000;
      s.countdown = c.countdown;
      if (c.from == Countdown::kRunsOutAtLastFrame) s.countdown += static_cast<int32_t>(127 * s.incrementA);
      if (c.from == Countdown::kWrapsAtLastFrame) s.countdown += INT32_MIN + static_cast<int32_t>(127 * s.incrementB);
      s.filterType = c.types[lane];
      s.filterFreq = s.filterFreqTarget = c.freq;
      s.filterDamping = s.filterDampingTarget = random.Between(0.2f, 1.8f);
      s.amplitude = s.amplitudeTarget = random.Between(0.2f, 1.0f);
      s.leftGain = s.leftGainTarget = random.Between(0.0f, 1.0f);
      s.rightGain = s.rightGainTarget = lane == 1 ? 0.0f : random.Between(0.0f, 1.0f);
      s.reverbSend = s.reverbSendTarget = 0.3f;
      s.chorusSend = s.chorusSendTarget = lane == 2 ? 0.0f : 0.2f;
    }
  }
}

// Ramping values get new targets each block; the others hold theirs.
void NewPacketTargets(StreamRig& rig, Random& random) {
  uint32_t index = 0;
  for (const PacketCase& c : kPacketCases) {
    for (uint32_t lane = 0; lane < 4; ++lane, ++index) {
      SampleStream& s = rig.memory.Streams()[index];
      auto target = [&random](bool ramps, float current, float& goal, float& delta, float low, float high) {
        goal = ramps ? random.Between(low, high) : current;
        delta = (goal - current) * (1.0f / 128.0f);
      };
      // An unfiltered lane's frequency heads for 0, as the generator writes it.
      const bool toZero = c.types[lane] == 0;
      target(c.rampFilter, s.filterFreq, s.filterFreqTarget, s.filterFreqDelta, toZero ? 0.0f : 0.02f,
             toZero ? 0.0f : 0.6f);
      target(c.rampFilter, s.filterDamping, s.filterDampingTarget, s.filterDampingDelta, 0.2f, 1.8f);
      target(c.rampAmplitude, s.amplitude, s.amplitudeTarget, s.amplitudeDelta, 0.0f, 1.0f);
      target(c.rampGains, s.leftGain, s.leftGainTarget, s.leftGainDelta, 0.0f, 1.0f);
      target(c.rampGains, s.rightGain, s.rightGainTarget, s.rightGainDelta, 0.0f, 1.0f);
      target(c.rampGains, s.reverbSend, s.reverbSendTarget, s.reverbSendDelta, 0.0f, 0.5f);
      target(c.rampGains, s.chorusSend, s.chorusSendTarget, s.chorusSendDelta, 0.0f, 0.5f);
    }
  }
}

// The same streams on one rig per build.
bool OpenWithPackets(StreamRig& rig) {
  if (!rig.Open(128)) return false;
  FillRom(rig.rom);
  StartPackets(rig);
  return true;
}

// Each lane's own arithmetic, to the bit.
auto LaneState(const SampleStream& s) { return std::make_tuple(s.phase, s.countdown, s.bandState, s.lowState); }

TEST(StreamRendererTwinTest, PacketsThatHoldValuesStillRenderAsTheOthers) {
  StreamRig sse, ssePlain, now, nowPlain;
  ASSERT_TRUE(OpenWithPackets(sse) && OpenWithPackets(ssePlain) && OpenWithPackets(now) && OpenWithPackets(nowPlain));
  ssePlain.sse.UsePlainLoops(true);
  nowPlain.now.UsePlainLoops(true);
  const uint32_t streams = 4 * std::size(kPacketCases);
  float largest = 0.0f;
  for (int block = 0; block < 8; ++block) {
    SCOPED_TRACE(block);
    for (StreamRig* rig : {&sse, &ssePlain, &now, &nowPlain}) {
      Random targets;
      targets.state += block;
      NewPacketTargets(*rig, targets);
      rig->Block(rig == &sse || rig == &ssePlain);
    }
    for (uint32_t f = 0; f < 128; ++f) {
      const float* a = &sse.bus[f].left;
      const float* b = &now.bus[f].left;
      for (int send = 0; send < 4; ++send) {
        ASSERT_EQ(a[send], (&ssePlain.bus[f].left)[send]) << "SSE, frame " << f << " send " << send;
        ASSERT_EQ(b[send], (&nowPlain.bus[f].left)[send]) << "3DNow!, frame " << f << " send " << send;
        ASSERT_NEAR(a[send], b[send], kTolerance) << "frame " << f << " send " << send;
        largest = std::max(largest, std::fabs(a[send]));
      }
    }
    for (uint32_t p = 0; p < 16; ++p) {
      ASSERT_EQ(sse.sse.SharedGroupPartLevel(p), now.now.SharedGroupPartLevel(p)) << p;
      ASSERT_EQ(sse.sse.SharedGroupPartLevel(p), ssePlain.sse.SharedGroupPartLevel(p)) << p;
    }
    for (uint32_t i = 0; i < streams; ++i) {
      const auto state = LaneState(sse.memory.Streams()[i]);
      ASSERT_EQ(state, LaneState(ssePlain.memory.Streams()[i])) << "stream " << i;
      ASSERT_EQ(state, LaneState(now.memory.Streams()[i])) << "stream " << i;
      ASSERT_EQ(state, LaneState(nowPlain.memory.Streams()[i])) << "stream " << i;
    }
  }
  EXPECT_GT(largest, 0.01f);
}

}  // namespace
