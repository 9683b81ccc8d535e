/*
 * Checks the part equaliser on two levels. The table tests recompute the response of coefficient
 * rows and compare the gain in decibels; the others fill part buffers on an output stage, call
 * Process and read the bus buffers, meters or filter states. Process adds to bus 0 without
 * clearing it, so tests that measure there clear it before each block. A Rig is tied to one
 * processor build, which lets the same test run on the SSE and the 3DNow! code.
 */
#include "engine/effects/PartEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "engine/CpuFeatures.h"
#include "engine/OutputStage.h"
#include "engine/effects/PartEqTables.h"

namespace {

constexpr int kBlock = 128;
const uint32_t kBuilds[] = {kCpuSse, kCpu3dNow};
const uint32_t kRateList[] = {32000, 44100, 48000};
constexpr double kPi = 3.14159265358979323846;

// An equaliser of one build on its own output stage, with every part's group used.
struct Rig {
  LevelMeters meters;
  COutputStage stage;
  // The equaliser gets this array by pointer in Open, and the tests fill it in later, so it is
  // read while processing. Declaring eq last has it destroyed before the array, stage and meters
  // it refers to.
  uint8_t groupUsed[17] = {};
  std::unique_ptr<CPartEq> eq;

  explicit Rig(uint32_t cpuFlags, uint32_t rate = 44100) {
    // The stage stays at 44100 Hz whatever the rate argument says; the rate under test goes to the
    // equaliser alone.
    EXPECT_TRUE(stage.Open(44100, kBlock, &meters));
    // The override surrounds just the construction, because that is when the equaliser picks its
    // build. Clearing it right away keeps it from reaching other objects.
    SetCpuFeaturesOverride(cpuFlags);
    eq = std::make_unique<CPartEq>();
    ClearCpuFeaturesOverride();
    EXPECT_TRUE(eq->Open(rate, kBlock, groupUsed, &stage, &meters));
  }
  // The time runs on from block to block (block 2 starts at t = 256), so the sines have no jump at
  // block edges. The part number shifts one sine's phase, and each lane has its own factor, so
  // mixed-up parts or lanes show in the sums.
  void FillPart(int part, int block, float scale = 0.5f) {
    for (int i = 0; i < kBlock; ++i) {
      const float t = static_cast<float>(block * kBlock + i);
      const float v = scale * std::sin(0.031f * t) + 0.25f * scale * std::sin(0.73f * t + static_cast<float>(part));
      stage.PartBuffer(part)[i] = EffectFrame{v, -0.5f * v, 0.25f * v, 0.125f * v};
    }
  }
  void ClearBus(int bus) {
    for (int i = 0; i < kBlock; ++i) stage.Bus(bus)[i] = EffectFrame{0.0f, 0.0f, 0.0f, 0.0f};
  }
};

// An amplitude ratio in decibels: a factor of 2 gives about 6.02.
double Db(double factor) { return 20.0 * std::log10(factor); }

TEST(PartEqTablesTest, ShelfAndFrequencyRowsFollowTheirRules) {
  using namespace PartEqTables;
  struct Row {
    bool low;
    int gain;
    int a, b, c;
  } rows[] = {{true, 30, 16576, -32220, 32603}, {true, 15, 16384, -31847, 31847}, {true, 0, 16195, -32226, 31847},
              {false, 30, 29252, -21912, 3410}, {false, 15, 8192, -6137, 24546},  {false, 0, 2294, -239, 24546}};
  // Gain 15 is flat, in the middle of the range 0 to 30. In the flat low shelf b and c are exact
  // opposites, -31847 and 31847, so the two terms cancel.
  for (const Row& r : rows) {
    const ShelfRow& s = r.low ? LowShelf(1, r.gain) : HighShelf(1, r.gain);
    EXPECT_EQ(s.a, r.a) << r.low << " " << r.gain;
    EXPECT_EQ(s.b, r.b) << r.low << " " << r.gain;
    EXPECT_EQ(s.c, r.c) << r.low << " " << r.gain;
  }
  // The entries are 16384 times 2 sin(pi * frequency / rate). For 200 Hz at 32000 Hz that is 16384
  // * 0.03927 = 643; for 8000 Hz at 48000 Hz the sine is 0.5, which gives 16384. The index is the
  // frequency's number plus kMidFrequencies for each rate row before it.
  EXPECT_EQ(MidFrequency(0), 643);                           // 200 Hz at 32000 Hz
  EXPECT_EQ(MidFrequency(16 + 2 * kMidFrequencies), 16384);  // 8000 Hz at 48000 Hz
  // A rate without tables gives -1; Open and SetSampleRate refuse the same rate.
  EXPECT_EQ(RateRow(96000), -1);
}

// Every row of the middle band gives exactly its gain at the centre, and a cut
// is the reciprocal of the boost of the same size.
TEST(PartEqTablesTest, MiddleBandGainIsExactAtTheCentre) {
  using namespace PartEqTables;
  for (int r = 0; r < kRates; ++r) {
    for (int fi = 0; fi < kMidFrequencies; ++fi) {
      const int n = fi + kMidFrequencies * r;
      const double w0 = 2.0 * kPi * kMidFrequencyHz[fi] / kRateList[r];
      const double f = 2.0 * MidFrequency(n) / 32768.0;
      for (int q = 0; q < kMidQs; ++q) {
        const MidBoostRow& boost = MidBoost(n, q);
        // The table integers are fractions of 32768, and the factors 16, 2 and 4 bring each field
        // back to its scale. The band is added to the dry signal, so the total gain is the
        // magnitude of 1 plus the scaled response.
        const std::complex<double> hb = MidBandResponse(w0, f, 16.0 * boost.b / 32768.0, 2.0 * boost.c / 32768.0);
        for (int step = 0; step <= 15; ++step) {
          // The lowest Q has gain factors that depend on the frequency row; the other Qs share one
          // factor per step.
          const int k = q == 0 ? MidGainQ0(n, step) : MidGainBoost(step);
          const double gain = std::abs(1.0 + 4.0 * k / 32768.0 * (2.0 * boost.a / 32768.0) * hb);
          EXPECT_NEAR(Db(gain), step, 0.02) << r << " " << fi << " " << q << " +" << step;
        }
        // Cuts are the gains 0 to 14, thus -15 to -1 dB. Unlike a boost row, which serves all 16
        // steps, a cut row is chosen by its gain as well.
        for (int g = 0; g < 15; ++g) {
          const MidCutRow& cut = MidCut(n, g, q);
          const std::complex<double> hc = MidBandResponse(w0, f, 16.0 * cut.b / 32768.0, 2.0 * cut.c / 32768.0);
          const double gain = std::abs(1.0 + 4.0 * cut.d / 32768.0 * (2.0 * cut.a / 32768.0) * hc);
          EXPECT_NEAR(Db(gain), g - 15, 0.03) << r << " " << fi << " " << q << " g" << g;
        }
        // The damping follows Q 0.5, 1, 2, 4, 8 (about -1/Q) where the band
        // lies well below the Nyquist frequency.
        if (w0 > 0.15) continue;
        const double d = 16.0 * boost.b / 32768.0;
        // For q = 2 the Q is 0.5 * 4 = 2, so the expected damping is -0.5.
        const double expected = -1.0 / (0.5 * std::pow(2.0, q));
        EXPECT_NEAR(d / expected, 1.0, q == 0 ? 0.2 : 0.12) << r << " " << fi << " " << q;
      }
    }
  }
}

TEST(PartEqTest, FlatSettingsPassTheInputUnchangedAtEveryRate) {
  for (uint32_t build : kBuilds) {
    for (uint32_t rate : kRateList) {
      Rig rig(build, rate);
      rig.groupUsed[4] = 1;
      // Switched on, the part really runs through the filter, whose flat rows cancel only nearly;
      // that is why the comparison has a tolerance.
      rig.eq->SetSwitch(4, 1);
      for (int block = 0; block < 3; ++block) {
        rig.FillPart(4, block);
        rig.ClearBus(0);
        rig.eq->Process();
        for (int i = 0; i < kBlock; ++i) {
          // Equal within the tables' rounding: the flat high shelf's B (4 x -6137)
          // and P (24546) miss -P by two steps, 0.03 % at low frequencies.
          EXPECT_NEAR(rig.stage.Bus(0)[i].left, rig.stage.PartBuffer(4)[i].left, 4e-4f)
              << build << " " << rate << " " << i;
          EXPECT_NEAR(rig.stage.Bus(0)[i].chorusSend, rig.stage.PartBuffer(4)[i].chorusSend, 4e-4f);
        }
      }
    }
  }
}

// A sine at the middle band's centre comes out boosted or cut by the gain set,
// in every lane, through the real filter.
TEST(PartEqTest, MiddleBandBoostsAndCutsASineAtItsCentre) {
  // Gains count from 15 as 0 dB: 27 is +12 dB, 3 is -12 dB and 20 is +5 dB.
  struct Case {
    uint32_t rate, frequency, gain, q;
  } cases[] = {{44100, 7, 27, 2}, {44100, 7, 3, 2}, {48000, 16, 27, 1}, {32000, 0, 3, 4}, {44100, 10, 20, 0}};
  for (uint32_t build : kBuilds) {
    for (const Case& c : cases) {
      Rig rig(build, c.rate);
      // Without routing the part is mixed to bus 0, where the output is measured.
      rig.stage.m_routingMode.store(0);
      rig.groupUsed[0] = 1;
      rig.eq->SetSwitch(0, 1);
      rig.eq->SetMidFrequency(0, c.frequency);
      rig.eq->SetMidGain(0, c.gain);
      rig.eq->SetMidQ(0, c.q);
      const double w = 2.0 * kPi * PartEqTables::kMidFrequencyHz[c.frequency] / c.rate;
      double inPower = 0.0, outPower = 0.0;
      for (int block = 0; block < 120; ++block) {
        for (int i = 0; i < kBlock; ++i) {
          const float v = 0.1f * static_cast<float>(std::sin(w * (block * kBlock + i)));
          rig.stage.PartBuffer(0)[i] = EffectFrame{v, v, v, v};
        }
        rig.ClearBus(0);
        rig.eq->Process();
        // The first 80 blocks, 10240 frames, let the filter settle after the sine's onset. Input
        // and output power are then summed over the same last 5120 frames, so an incomplete period
        // affects both nearly alike.
        if (block < 80) continue;
        for (int i = 0; i < kBlock; ++i) {
          inPower += static_cast<double>(rig.stage.PartBuffer(0)[i].chorusSend) * rig.stage.PartBuffer(0)[i].chorusSend;
          outPower += static_cast<double>(rig.stage.Bus(0)[i].chorusSend) * rig.stage.Bus(0)[i].chorusSend;
        }
      }
      const double expected = static_cast<double>(c.gain) - 15.0;
      EXPECT_NEAR(Db(std::sqrt(outPower / inPower)), expected, 0.15)
          << build << " " << c.rate << " " << c.frequency << " " << c.gain;
    }
  }
}

TEST(PartEqTest, BothBuildsGiveTheSameResult) {
  Rig sse(kCpuSse), pairs(kCpu3dNow);
  for (Rig* rig : {&sse, &pairs}) {
    for (int part = 0; part < kPartCount; ++part) {
      // Each part gets another mix of settings. Part 5, for example, is on with low gain 10, high
      // gain 25, middle gain 35 % 31 = 4, frequency 5 and Q 0, and goes to bus 1; parts divisible
      // by 3 are off, so the path without the filter is compared too.
      rig->groupUsed[part] = 1;
      rig->eq->SetSwitch(part, static_cast<uint8_t>(part % 3 != 0));
      rig->eq->SetLowGain(part, static_cast<uint32_t>(part * 2));
      rig->eq->SetHighGain(part, static_cast<uint32_t>(30 - part));
      rig->eq->SetMidGain(part, static_cast<uint32_t>((part * 7) % 31));
      rig->eq->SetMidFrequency(part, static_cast<uint32_t>(part));
      rig->eq->SetMidQ(part, static_cast<uint32_t>(part % 5));
      rig->stage.m_busOfPart[part].store(static_cast<uint32_t>(part % 4));
    }
  }
  for (int block = 0; block < 8; ++block) {
    for (Rig* rig : {&sse, &pairs}) {
      for (int part = 0; part < kPartCount; ++part) rig->FillPart(part, block);
      for (int bus = 0; bus < kBusCount; ++bus) rig->ClearBus(bus);
      rig->eq->Process();
    }
    // The buses lie one after another with four floats per frame, so one running index covers all
    // lanes of all buses.
    const float* a = &sse.stage.GetBusBuffer()[0].left;
    const float* b = &pairs.stage.GetBusBuffer()[0].left;
    for (int i = 0; i < kBusCount * kBlock * 4; ++i) ASSERT_NEAR(a[i], b[i], 1e-6f) << block << " " << i;
  }
  for (int part = 0; part < kPartCount; ++part)
    EXPECT_NEAR(sse.meters.part[part].load(), pairs.meters.part[part].load(), 1e-6f);
}

TEST(PartEqTest, RoutesClearsBusesOnceAndRaisesMeters) {
  for (uint32_t build : kBuilds) {
    Rig rig(build);
    // Parts 2 and 5 on bus 3, part 7 on bus 1 without a used group.
    rig.stage.m_busOfPart[2].store(3);
    rig.stage.m_busOfPart[5].store(3);
    rig.stage.m_busOfPart[7].store(1);
    rig.groupUsed[2] = 1;
    rig.groupUsed[5] = 1;
    rig.FillPart(2, 0, 0.5f);
    rig.FillPart(5, 1, 0.25f);
    // Each bus starts with its own value, so the result tells what happened to it: cleared, summed
    // into or left alone.
    for (int i = 0; i < kBlock; ++i) {
      rig.stage.Bus(1)[i] = EffectFrame{9.0f, 9.0f, 9.0f, 9.0f};
      rig.stage.Bus(2)[i] = EffectFrame{7.0f, 7.0f, 7.0f, 7.0f};
      rig.stage.Bus(3)[i] = EffectFrame{5.0f, 5.0f, 5.0f, 5.0f};
      rig.stage.Bus(0)[i] = EffectFrame{1.0f, 1.0f, 1.0f, 1.0f};
    }
    rig.eq->Process();
    float peak2 = 0.0f;
    for (int i = 0; i < kBlock; ++i) {
      const EffectFrame& p2 = rig.stage.PartBuffer(2)[i];
      const EffectFrame& p5 = rig.stage.PartBuffer(5)[i];
      // Exactly the sum of both parts: had the bus not been cleared, the 5.0 would still be in it,
      // and a second clearing before part 5 would have lost part 2.
      EXPECT_FLOAT_EQ(rig.stage.Bus(3)[i].left, p2.left + p5.left);
      EXPECT_FLOAT_EQ(rig.stage.Bus(3)[i].reverbSend, p2.reverbSend + p5.reverbSend);
      EXPECT_EQ(rig.stage.Bus(1)[i].left, 0.0f);  // assigned, so cleared
      EXPECT_EQ(rig.stage.Bus(2)[i].left, 7.0f);  // nobody on it: untouched
      EXPECT_EQ(rig.stage.Bus(0)[i].left, 1.0f);  // never cleared here
      // The expected meter value is the peak of left and right, starting from 0; the two sends are
      // not part of it.
      peak2 = std::max({peak2, p2.left, p2.right});
    }
    EXPECT_FLOAT_EQ(rig.meters.part[2].load(), peak2);
    EXPECT_EQ(rig.meters.part[7].load(), 0.0f);

    // Routing off: the same parts land on bus 0 on top of what it held.
    rig.stage.m_routingMode.store(0);
    rig.eq->Process();
    for (int i = 0; i < kBlock; ++i) {
      EXPECT_FLOAT_EQ(rig.stage.Bus(0)[i].left,
                      1.0f + rig.stage.PartBuffer(2)[i].left + rig.stage.PartBuffer(5)[i].left);
      // Bus 3 held the sum of the first run. Parts 2 and 5 are still assigned to it, so it is
      // cleared even though nothing is mixed there now.
      EXPECT_EQ(rig.stage.Bus(3)[i].left, 0.0f);
    }
  }
}

// A running filter keeps its states through every later switch setting: a
// part update repeats "on", and switching off and on again is no first time.
TEST(PartEqTest, OnlyTheFirstSwitchOnClearsTheStates) {
  // Each sequence is applied to a filter that is already on and has processed a block, so none of
  // them contains the first switching on.
  const std::vector<std::vector<uint8_t>> sequences = {{1}, {1, 1, 1}, {0, 1}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0, 1, 1}};
  for (size_t n = 0; n < sequences.size(); ++n) {
    Rig rig(kCpuSse);
    rig.groupUsed[0] = 1;
    rig.eq->SetSwitch(0, 1);
    rig.eq->SetMidGain(0, 27);
    rig.FillPart(0, 0);
    rig.eq->Process();
    // A copy, so the later settings cannot change what they are compared with.
    const PartEqFilterBlock kept = rig.eq->FilterBlock(0);
    // With a state of zero the comparisons below would pass even if the states had been cleared.
    ASSERT_NE(kept.s3[0], 0.0f);
    for (uint8_t on : sequences[n]) rig.eq->SetSwitch(0, on);
    EXPECT_EQ(rig.eq->FilterBlock(0).s3[0], kept.s3[0]) << n;
    EXPECT_EQ(rig.eq->FilterBlock(0).x1[0], kept.x1[0]) << n;
    EXPECT_EQ(rig.eq->FilterBlock(0).y2[0], kept.y2[0]) << n;
  }
}

TEST(PartEqTest, SettersIgnoreValuesOutOfRangeAndRateChangesReset) {
  Rig rig(kCpu3dNow);
  // Each call has one argument just outside its range: gains end at 30, frequencies at 16 and Qs
  // at 4, and -1 and 16 are no parts. The getters must then still give part 3's initial values.
  rig.eq->SetLowGain(3, 31);
  rig.eq->SetHighGain(16, 20);
  rig.eq->SetMidGain(-1, 20);
  rig.eq->SetMidFrequency(3, 17);
  rig.eq->SetMidQ(3, 5);
  EXPECT_EQ(rig.eq->GetLowGain(3), 15u);
  EXPECT_EQ(rig.eq->GetMidFrequency(3), 3u);
  EXPECT_EQ(rig.eq->GetMidQ(3), 2u);
  rig.eq->SetMidFrequency(3, 16);
  rig.eq->SetMidGain(3, 30);
  // A refused rate leaves the old one in force.
  EXPECT_FALSE(rig.eq->SetSampleRate(96000));
  EXPECT_EQ(rig.eq->GetSampleRate(), 44100u);
  ASSERT_TRUE(rig.eq->SetSampleRate(48000));
  // 8000 Hz at 48000 Hz: F = 1.0; the settings survive the rate change.
  EXPECT_EQ(rig.eq->FilterBlock(3).midF[2], 1.0f);
  EXPECT_EQ(rig.eq->GetMidGain(3), 30u);
  LevelMeters meters;
  COutputStage stage;
  uint8_t used[17] = {};
  CPartEq eq;
  EXPECT_FALSE(eq.Open(96000, kBlock, used, &stage, &meters));
}

}  // namespace
