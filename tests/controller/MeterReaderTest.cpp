/*
 * Checks how stored level values become integer meter positions, and how channel activity is
 * gathered into one bit mask. The scale tests call the static position function directly; the
 * reader tests bind a LevelMeters block or a channel array, store or send something and read it
 * back. Reading clears what it reads, so the order of calls matters: a second read with no new
 * store gives 0.
 */
#include "controller/model/MeterReader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ControllerFixture.h"

namespace {

TEST(MeterScaleTest, BreakpointsAre12DbApartWithFullScaleAtB5) {
  EXPECT_EQ(kMeterScale.breakpoint[5], 1.0f);
  for (int i = 0; i < 7; ++i) {
    // A step of 0.6 in the exponent is 20 x 0.6 = 12 dB. Index 5 gives 10^0 = 1 and index 6 about
    // 3.98, so the 4.0 used in these tests is already past the top breakpoint.
    EXPECT_FLOAT_EQ(kMeterScale.breakpoint[i], static_cast<float>(std::pow(10.0, -3.0 + 0.6 * i)));
  }
}

TEST(MeterScaleTest, PositionsAtTheBreakpointsAndBeyond) {
  // Level 1.0 lands on the scale itself and the top is 1.2 times the scale: 600 for 500, 120 for
  // 100. Negative levels and NaN must come out as 0.
  struct Case {
    float level;
    int32_t scale;
    int32_t position;
  } cases[] = {
      {0.0f, 500, 0},
      {0.0009f, 500, 0},
      {0.001f, 500, 0},
      {1.0f, 500, 500},
      {4.0f, 500, 600},
      {100.0f, 500, 600},
      {-1.0f, 500, 0},
      {NAN, 500, 0},
      {1.0f, 100, 100},
      {4.0f, 100, 120},
      {kMeterScale.breakpoint[1], 500, 100},
      {kMeterScale.breakpoint[4], 500, 400},
      {0.0005f, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CMeterReader::MeterPosition(c.level, c.scale), c.position) << c.level << " at " << c.scale;
  }
  // Just below b1 the position is just below 100; each segment adds a fifth.
  const float belowB1 = std::nextafter(kMeterScale.breakpoint[1], 0.0f);
  // The position is truncated, not rounded, so a hair under 100 is 99.
  EXPECT_EQ(CMeterReader::MeterPosition(belowB1, 500), 99);
  // 0.5 lies a third of the way from b4 (0.251) to b5: 0.8 + 0.2 x 0.332.
  EXPECT_EQ(CMeterReader::MeterPosition(0.5f, 500), 433);
}

TEST(MeterReaderTest, EveryReadClearsWhatItReads) {
  LevelMeters meters;
  CMeterReader reader;
  reader.Bind(&meters, nullptr);
  meters.part[3].store(1.0f);
  meters.outLeft.store(1.0f);
  meters.outRight.store(4.0f);
  meters.outReverbSend.store(1.0f);
  meters.outChorusSend.store(4.0f);

  EXPECT_EQ(reader.GetPartLevelMeter(3), 500);
  EXPECT_EQ(reader.GetPartLevelMeter(3), 0);
  int32_t left = -1, right = -1;
  reader.GetMasterLevelMeters(left, right);
  EXPECT_EQ(left, 500);
  EXPECT_EQ(right, 600);
  reader.GetMasterLevelMeters(left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(reader.GetReverbSendMeter(), 100);
  EXPECT_EQ(reader.GetReverbSendMeter(), 0);
  EXPECT_EQ(reader.GetChorusSendMeter(), 120);
  EXPECT_EQ(reader.GetChorusSendMeter(), 0);
}

TEST(MeterReaderTest, MeterParametersByNumber) {
  LevelMeters meters;
  CMeterReader reader;
  reader.Bind(&meters, nullptr);
  // Each read empties its meter, so the levels are stored again before every case.
  auto fill = [&] {
    meters.outLeft.store(1.0f);
    meters.outRight.store(0.5f);
    meters.part[15].store(4.0f);
    meters.outChorusSend.store(1.0f);
    meters.outReverbSend.store(4.0f);
  };
  // Numbers 0 and 2 read left, 1 and 3 right, 4 and 5 the given part, 6 chorus and 7 reverb. A
  // number or part out of range gives -1, which no real position can be.
  struct Case {
    uint32_t part, number;
    int32_t value;
  } cases[] = {{0, 0, 500}, {0, 2, 500}, {0, 1, 433}, {0, 3, 433},  {15, 4, 600}, {15, 5, 600},
               {0, 6, 100}, {0, 7, 120}, {0, 8, -1},  {0, 200, -1}, {16, 4, -1}};
  for (const Case& c : cases) {
    fill();
    EXPECT_EQ(reader.GetMeterParam(c.part, c.number), c.value) << c.number;
  }
  // Which lane a single master read takes: not 0 is left.
  fill();
  EXPECT_EQ(reader.GetMasterLevelMeter(7), 500);
  EXPECT_EQ(reader.GetMasterLevelMeter(0), 433);
  EXPECT_EQ(reader.GetMasterLevelMeter(0), 0);
}

TEST(MeterReaderTest, UnboundReaderReadsSilence) {
  CMeterReader reader;
  EXPECT_EQ(reader.GetPartLevelMeter(0), 0);
  EXPECT_EQ(reader.GetMeterParam(0, 0), 0);
  EXPECT_EQ(reader.GetMidiActivity(), 0u);
}

using MidiActivityTest = ControllerFixture;

TEST_F(MidiActivityTest, ChannelsLandInTheirBitsAndTheCallClearsThem) {
  CMeterReader reader;
  reader.Bind(nullptr, controller->GetChannels());
  EXPECT_EQ(reader.GetMidiActivity(), 0u);
  controller->GetChannels()[0].ParseMessage(0x90, 60, 100);
  controller->GetChannels()[15].ParseMessage(0xA0, 60, 10);  // ignored, but still activity
  // Channel n sets bit n: channels 0 and 15 give 0x0001 + 0x8000.
  EXPECT_EQ(reader.GetMidiActivity(), 0x8001u);
  EXPECT_EQ(reader.GetMidiActivity(), 0u);
  controller->GetChannels()[6].ParseMessage(0xB0, 7, 100);
  EXPECT_EQ(reader.GetMidiActivity(), 0x0040u);
}

}  // namespace
