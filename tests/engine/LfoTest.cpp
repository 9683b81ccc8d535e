/*
 * Drives CLfo one tick at a time and checks its waveforms, random draws, delay and fade, and phase
 * step. A test sets the timing, passes the address of an LfoParams to Init, calls Tick, then reads
 * m_value before the fade and m_output after it. Tick works out the value from the current phase
 * and moves the phase afterwards, so the first tick shows the starting phase. Times are multiples
 * of kSpb and thus read as numbers of ticks.
 */
#include "engine/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/SharedLfoClock.h"

namespace {

constexpr float kBlock = 128.0f;
constexpr float kRate = 32000.0f;
constexpr float kSpb = kBlock / kRate;

LfoParams MakeParams(uint32_t waveform, float period) {
  LfoParams p{};
  p.waveform = waveform;
  p.period = period;
  p.offset = 2;
  return p;
}

struct LfoFixture : ::testing::Test {
  CLfo lfo;
  void SetUp() override { lfo.SetTiming(kRate, kBlock); }
};

}  // namespace

TEST(LfoRandom, ShiftRegister) {
  // The feedback is an XOR of the register's own bits, so a zero register would stay zero; it
  // counts as 1 instead. 0x10000 does too, as its low 16 bits are zero.
  EXPECT_EQ(CLfo::NextRandom(0), CLfo::NextRandom(1));
  EXPECT_EQ(CLfo::NextRandom(0x10000), CLfo::NextRandom(1));
  // Seven steps from 1: the feedback bit is 1 while bit 0 is the only one set.
  uint32_t v = 1;
  // v runs 1, 3, 7, 14, 29, 58, 116, 233: one NextRandom call equals seven shifts.
  for (int i = 0; i < 7; ++i) {
    const uint32_t bit = ((v >> 15) ^ (v >> 11) ^ (v >> 2) ^ v) & 1u;
    v = v * 2 + bit;
  }
  EXPECT_EQ(CLfo::NextRandom(1), v);
  EXPECT_EQ(kLfoSine[64], 0.5f);
  EXPECT_EQ(kLfoSine[0], 0.0f);
}

TEST_F(LfoFixture, WaveformsOverOneCycle) {
  // A period of 16 blocks: the phase moves by 2^28 per tick, h by 4096.
  // Values at h = 0x2000, 0x6000, 0xA000, 0xE000 (ticks 2, 6, 10, 14).
  struct Case {
    uint32_t waveform;
    float at[4];
  };
  const Case cases[] = {
      {0, {0.35355f, 0.35355f, -0.35355f, -0.35355f}},
      {1, {0.25f, 0.25f, -0.25f, -0.25f}},
      {2, {-0.375f, -0.125f, 0.125f, 0.375f}},
      {3, {0.375f, 0.125f, -0.125f, -0.375f}},
      {4, {0.5f, 0.5f, -0.5f, -0.5f}},
      {8, {0.5f, 0.5f, -0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    LfoParams p = MakeParams(c.waveform, 16 * kSpb);
    lfo.Init(&p);
    lfo.Tick();
    lfo.Tick();
    // The two ticks above used h = 0 and 0x1000, so the next one reads 0x2000. Three further ticks
    // after the check lead on to 0x6000.
    for (int eighth = 0; eighth < 4; ++eighth) {
      lfo.Tick();
      EXPECT_NEAR(lfo.m_value, c.at[eighth], 2e-3f) << c.waveform << " " << eighth;
      EXPECT_EQ(lfo.m_output, lfo.m_value);  // no delay, no fade
      for (int i = 0; i < 3; ++i) lfo.Tick();
    }
  }
}

TEST_F(LfoFixture, OneShotRampsStayAtZeroAfterTheFirstCycle) {
  for (uint32_t waveform : {6u, 7u}) {
    LfoParams p = MakeParams(waveform, 4 * kSpb);
    lfo.Init(&p);
    lfo.Tick();
    EXPECT_NEAR(std::fabs(lfo.m_value), 0.5f, 1e-3f);
    // Ticks 2 to 4 finish the cycle and the fifth opens the next one; from then on the ramp must
    // not restart.
    for (int i = 0; i < 4; ++i) lfo.Tick();
    for (int i = 0; i < 10; ++i) {
      lfo.Tick();
      EXPECT_EQ(lfo.m_value, 0.0f);
    }
  }
}

TEST_F(LfoFixture, OffsetsAreAdded) {
  const float offsets[5] = {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f};
  for (uint32_t o = 0; o < 5; ++o) {
    LfoParams p = MakeParams(4, 16 * kSpb);
    p.offset = o;
    lfo.Init(&p);
    lfo.Tick();
    EXPECT_EQ(lfo.m_value, 0.5f + offsets[o]);
  }
}

TEST_F(LfoFixture, RandomWaveformsDrawAtTheFirstTickWithoutAClock) {
  // A tick adds 1 / 4.5 = 0.222 of a cycle: the phase is at 0.889 after four ticks and passes 1 on
  // the fifth. The half block keeps rounding from moving the wrap to another tick.
  LfoParams p = MakeParams(9, 4.5f * kSpb);
  lfo.Init(&p);
  const uint16_t before = lfo.GetRandom();
  lfo.Tick();
  EXPECT_EQ(lfo.GetRandom(), static_cast<uint16_t>(CLfo::NextRandom(before)));
  const uint16_t first = lfo.GetRandom();
  lfo.Tick();
  EXPECT_EQ(lfo.GetRandom(), first);  // a new value only per cycle
  lfo.Tick();
  lfo.Tick();
  lfo.Tick();  // the phase wraps here
  EXPECT_EQ(lfo.GetRandom(), first);
  lfo.Tick();  // so the next draw comes now
  EXPECT_EQ(lfo.GetRandom(), static_cast<uint16_t>(CLfo::NextRandom(first)));
  // On the tick of a draw the value still comes from the number before it. The shift leaves -8192
  // to 8191, so the result lies between -0.5 and just under 0.5.
  EXPECT_EQ(lfo.m_value, static_cast<float>(static_cast<int16_t>(first) >> 2) / 16384.0f);
}

TEST_F(LfoFixture, ClockedLfosShareTheDraw) {
  SharedLfoClock clock{};
  clock.phase = 0x12345678u;
  clock.randomValue = 0x1234;
  LfoParams p = MakeParams(10, 4 * kSpb);
  p.clock = &clock;
  CLfo second;
  second.SetTiming(kRate, kBlock);
  lfo.Init(&p);
  second.Init(&p);
  EXPECT_EQ(lfo.GetPhase(), 0x12345678u);
  lfo.Tick();
  const uint16_t firstDraw = static_cast<uint16_t>(CLfo::NextRandom(0x1234));
  EXPECT_EQ(lfo.GetRandom(), firstDraw);
  EXPECT_EQ(clock.randomValue, firstDraw);
  EXPECT_EQ(clock.randomDrawn, 1);
  second.Tick();
  // The order of the ticks matters: the first LFO left its draw in the clock, and the second steps
  // on from that number, not from 0x1234. Its own result is not written back.
  EXPECT_EQ(second.GetRandom(), static_cast<uint16_t>(CLfo::NextRandom(firstDraw)));
  EXPECT_EQ(clock.randomValue, firstDraw);

  // Sample and hold on a clock waits for the first wrap.
  LfoParams held = MakeParams(9, 4 * kSpb);
  held.clock = &clock;
  CLfo third;
  third.SetTiming(kRate, kBlock);
  third.Init(&held);
  const uint16_t start = third.GetRandom();
  // The clock's phase is about 0.07 of a cycle and this tick adds a quarter, so there is no wrap
  // yet. Without a clock, waveform 9 draws on its first tick.
  third.Tick();
  EXPECT_EQ(third.GetRandom(), start);
}

TEST_F(LfoFixture, DelayAndFadeAfterKeyOn) {
  LfoParams p = MakeParams(4, 100 * kSpb);  // square: +0.5 for a long time
  p.fadeMode = kLfoFadeInAfterKeyOn;
  p.delayTime = 10 * kSpb;
  p.fadeTime = 10 * kSpb;
  lfo.Init(&p);
  for (int i = 0; i < 10; ++i) {
    lfo.Tick();
    EXPECT_EQ(lfo.m_output, 0.0f) << i;
  }
  float last = 0.0f;
  for (int i = 0; i < 10; ++i) {
    lfo.Tick();
    EXPECT_GE(lfo.m_output, last);
    last = lfo.m_output;
  }
  EXPECT_GT(last, 0.4f);
  lfo.Tick();
  lfo.Tick();
  EXPECT_EQ(lfo.m_output, 0.5f);
  EXPECT_EQ(lfo.GetFadeCounter(), 0xFFFFFFFFu);
}

TEST_F(LfoFixture, KeyOffFadeWaitsForTheTrigger) {
  LfoParams p = MakeParams(4, 100 * kSpb);
  p.fadeMode = kLfoFadeInAfterKeyOff;
  p.fadeTime = 5 * kSpb;
  lfo.Init(&p);
  for (int i = 0; i < 20; ++i) {
    lfo.Tick();
    EXPECT_EQ(lfo.m_output, 0.0f);
  }
  lfo.KeyTrigger();
  // Eight ticks outlast the five-tick fade. With the 20 before them they stay within the 50 ticks
  // of the square's positive half, so the output shows the fade factor alone.
  for (int i = 0; i < 8; ++i) lfo.Tick();
  EXPECT_EQ(lfo.m_output, 0.5f);

  // Fade out after key-off holds factor 1 until the trigger.
  p.fadeMode = kLfoFadeOutAfterKeyOff;
  lfo.Init(&p);
  lfo.Tick();
  EXPECT_EQ(lfo.m_output, 0.5f);
  lfo.KeyTrigger();
  for (int i = 0; i < 8; ++i) lfo.Tick();
  EXPECT_EQ(lfo.m_output, 0.0f);
}

TEST_F(LfoFixture, NoDelayNoFadeOutputsTheValueInEveryMode) {
  for (uint32_t mode = 0; mode < 4; ++mode) {
    LfoParams p = MakeParams(4, 100 * kSpb);
    p.fadeMode = mode;
    lfo.Init(&p);
    lfo.Tick();
    EXPECT_EQ(lfo.m_output, 0.5f) << mode;
  }
}

TEST_F(LfoFixture, ZeroPeriodStaysBounded) {
  LfoParams p = MakeParams(0, 0.0f);
  lfo.Init(&p);
  for (int i = 0; i < 4; ++i) lfo.Tick();
  EXPECT_LE(std::fabs(lfo.m_value), 0.5f);
}

TEST_F(LfoFixture, CopyTakesParametersAndState) {
  LfoParams p = MakeParams(2, 8 * kSpb);
  lfo.Init(&p);
  for (int i = 0; i < 3; ++i) lfo.Tick();
  LfoParams own = MakeParams(0, 1.0f);
  CLfo copy;
  copy.SetTiming(kRate, kBlock);
  copy.CopyFrom(&own, lfo);
  EXPECT_EQ(own.waveform, 2u);
  copy.Tick();
  lfo.Tick();
  EXPECT_EQ(copy.m_value, lfo.m_value);
  EXPECT_EQ(copy.GetPhase(), lfo.GetPhase());
}

// The phase steps by block / (period x rate) of a cycle each tick, with
// whatever period and rate hold at that tick: one changed mid-note (a voice
// update, a rate switch) counts from the next tick on.
TEST_F(LfoFixture, ThePhaseFollowsAPeriodOrRateChangedMidNote) {
  LfoParams p = MakeParams(0, 16 * kSpb);
  lfo.Init(&p);
  struct Step {
    float period, rate;
  };
  const Step steps[] = {{16 * kSpb, kRate},   {16 * kSpb, kRate}, {3 * kSpb, kRate}, {3 * kSpb, kRate},
                        {3 * kSpb, 44100.0f}, {0.37f, 44100.0f},  {16 * kSpb, kRate}};
  uint32_t phase = lfo.GetPhase();
  for (const Step& step : steps) {
    // No Init follows: the LFO reads the period through the pointer it got from Init, so p has to
    // outlive its ticks.
    p.period = step.period;
    lfo.SetSampleRate(step.rate);
    lfo.Tick();
    const double cycle = static_cast<double>(kBlock) / (static_cast<double>(step.period) * step.rate);
    // Going through 64 bits keeps the conversion defined if a period is shorter than a block and
    // cycle exceeds 1. The sum wraps modulo 2^32, as the phase does.
    phase += static_cast<uint32_t>(static_cast<uint64_t>(cycle * 4294967296.0));
    EXPECT_EQ(lfo.GetPhase(), phase) << step.period << " " << step.rate;
  }
}
