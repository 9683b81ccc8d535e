/*
 * Checks the conversion of parameter values to and from two outside scales, the host's float from
 * 0 to 1 and the controller's 0 to 127. Both functions take pointers to the two values, and the
 * last argument sets the direction: 1 writes the parameter, 0 the outside value. The small helpers
 * wrap them and preload the output with a marker, so a test can tell a written 0 from an output
 * left alone. Host values are clamped into the range, while some parameters reject a controller
 * value outside theirs.
 */
#include "controller/model/ParamConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr ParamId Part(uint32_t n, uint32_t part = 0) { return MakeParamId(kGroupPart, n, part); }
constexpr ParamId System(uint32_t n) { return MakeParamId(kGroupSystem, n); }
constexpr ParamId Chorus(uint32_t n) { return MakeParamId(kGroupChorus, n); }
constexpr ParamId Reverb(uint32_t n) { return MakeParamId(kGroupReverb, n); }

struct Result {
  int32_t ok;
  int32_t value;
};

Result FromHost(ParamId id, float h) {
  int32_t value = -999;
  const int32_t ok = ConvertParamHostValue(id, &value, &h, 1);
  return {ok, value};
}

// The result code is dropped here; -1 lies outside the host's span, so it would show that nothing
// was written.
float ToHost(ParamId id, int32_t value) {
  float h = -1.0f;
  ConvertParamHostValue(id, &value, &h, 0);
  return h;
}

Result FromCc(ParamId id, int32_t c) {
  // Three outcomes can be told apart: converted (ok 1), known but rejected (ok 0, still -999) and
  // unknown (ok 0, value 0).
  int32_t value = -999;
  const int32_t ok = ConvertParamCcValue(id, &c, &value, 1);
  return {ok, value};
}

Result ToCc(ParamId id, int32_t value) {
  int32_t c = -999;
  const int32_t ok = ConvertParamCcValue(id, &c, &value, 0);
  return {ok, c};
}

struct HostCase {
  ParamId id;
  float host;
  int32_t value;
};

TEST(ParamConversionTest, HostToParameterTruncatesAndClamps) {
  // Most rows scale by a number of steps, truncate, add the offset and clamp. For part number 7,
  // 0.5 x 128 is 64, and 1.0 gives 128, cut to 127. With 21 steps from -10, 1.0 gives 11, cut to
  // 10. The feedback case runs the other way round from its result: (49 + 15) / 128 is 0.5, then
  // 64 - 15 is 49.
  const HostCase cases[] = {
      {Part(7), 1.0f, 127},  // trunc(128) clamped
      {Part(7), 0.5f, 64},
      {Part(8), 1.0f, 63},   // pan
      {Part(8), 0.0f, -63},  // the setter's lowest, not a refused -64
      {Part(45), 0.0f, -63},
      {MakeParamId(kGroupScaleTune, 0), 0.0f, -63},
      {MakeParamId(kGroupRhythmKey, 2), 0.0f, -64},  // the key pan takes -64
      {Part(44), 0.5f, 1},                           // solo retrigger: a switch
      {Part(49), 0.0f, -10},                         // pan keyfollow in 21 steps
      {Part(49), 1.0f, 10},
      {Part(50), 0.49f, 1},  // stereo off and on
      {Part(50), 0.5f, 2},
      {MakeParamId(kGroupRhythmKey, 8), 1.0f, 2},
      {Reverb(18), 1.0f, 15},  // presets in 16 steps
      {Chorus(20), 0.5f, 8},
      {System(1), 0.0f, 4153},  // master tune
      {System(1), 1.0f, 4662},  // 4663 clamped
      {Part(18), 1.0f, 4},      // mid Q: trunc(5.5) = 5 clamped
      {Part(37), 0.0f, -2},     // velocity curve
      {Part(15), 1.0f, 12},     // equaliser gain
      {Part(15), 0.5f, 0},
      {Chorus(3), 0.49f, 1},  // chorus type
      {Chorus(3), 0.5f, 2},
      {Chorus(12), 0.0f, 200},  // delay time
      {Chorus(12), 1.0f, 1000},
      {Chorus(18), (49 + 15) / 128.0f, 49},  // delay feedback centre
      {Reverb(15), 0.0f, -36},               // damping gain
      {Reverb(15), 1.0f, 0},
      {Reverb(10), 0.0f, 1},  // reverb size steps from 1
      {System(6), 0.5f, 1},
      {System(6), 0.49f, 0},
      {MakeParamId(7, 0), 1.0f, 5},
  };
  for (const HostCase& c : cases) {
    const Result r = FromHost(c.id, c.host);
    EXPECT_EQ(r.ok, 1) << std::hex << c.id;
    EXPECT_EQ(r.value, c.value) << std::hex << c.id << " host " << c.host;
  }
}

TEST(ParamConversionTest, ParameterToHostUsesTheRowsFactors) {
  EXPECT_FLOAT_EQ(ToHost(Part(7), 64), 0.5f);
  EXPECT_FLOAT_EQ(ToHost(Part(8), 0), 0.5f);
  EXPECT_FLOAT_EQ(ToHost(System(1), 4153), 0.0f);
  EXPECT_FLOAT_EQ(ToHost(Chorus(18), 49), 0.5f);
  EXPECT_FLOAT_EQ(ToHost(Chorus(3), 1), 0.0f);
  EXPECT_FLOAT_EQ(ToHost(Chorus(3), 2), 1.0f);
  EXPECT_FLOAT_EQ(ToHost(Part(18), 4), 4.0f * (1.0f / 5.0f));
  EXPECT_FLOAT_EQ(ToHost(Chorus(13), 512), 0.5f);
  // Every in-range value goes back to itself.
  for (int32_t e = -63; e <= 63; ++e) EXPECT_EQ(FromHost(Part(8), ToHost(Part(8), e)).value, e);
  // The way back truncates, so a host value that came out slightly below its step would return one
  // less. A 21st has no exact float, unlike the steps of 1/128 and 1/16, which makes this row a
  // sharper test.
  for (int32_t e = -10; e <= 10; ++e) EXPECT_EQ(FromHost(Part(49), ToHost(Part(49), e)).value, e);
  for (int32_t e = 0; e <= 15; ++e) EXPECT_EQ(FromHost(Reverb(18), ToHost(Reverb(18), e)).value, e);
  for (int32_t e = 1; e <= 2; ++e) EXPECT_EQ(FromHost(Part(50), ToHost(Part(50), e)).value, e);
  for (int32_t e = 0; e <= 16; ++e) EXPECT_EQ(FromHost(Part(17), ToHost(Part(17), e)).value, e);
}

TEST(ParamConversionTest, HostValuesOutsideTheSpanAreClampedNotTrusted) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Converting NaN, an infinity or a float beyond the integer range to int is undefined in C++, so
  // the limits have to be applied before the cast. NaN must end at the low end.
  EXPECT_EQ(FromHost(Part(7), nan).value, 0);
  EXPECT_EQ(FromHost(Part(7), inf).value, 127);
  EXPECT_EQ(FromHost(Part(7), -inf).value, 0);
  EXPECT_EQ(FromHost(System(1), 1.0e30f).value, 4662);
  // A value past its range still gives the host a value in 0..1.
  EXPECT_FLOAT_EQ(ToHost(Part(7), 1000), 1.0f);
  EXPECT_FLOAT_EQ(ToHost(Part(7), std::numeric_limits<int32_t>::min()), 0.0f);
}

TEST(ParamConversionTest, ControllerToParameterRules) {
  struct CcCase {
    ParamId id;
    int32_t cc;
    int32_t ok;
    int32_t value;
  };
  // Rows either clamp or reject. Pan takes 0 - 64 = -64 and clamps it to -63, whereas the damping
  // gain accepts 36 (36 - 36 = 0) and rejects 37. Delay time is spread over the span: 200 + 800 x
  // 64 / 127 is 603.1, so 603. Feedback subtracts 15 and clamps to 0..98: 64 gives 49, 127 gives
  // 98.
  const CcCase cases[] = {
      {Part(7), 100, 1, 100},   {Part(8), 0, 1, -63},      // pan
      {Part(8), 127, 1, 63},    {System(1), 64, 1, 4400},  // 440.0 Hz
      {Part(18), 5, 0, -999},                              // mid Q 0..4: rejected, untouched
      {Part(18), 4, 1, 4},      {Part(53), 0, 0, -999},    // tone step needs a non-zero value
      {Part(53), 9, 1, 9},      {Chorus(12), 127, 1, 1000}, {Chorus(12), 0, 1, 200},
      {Chorus(12), 64, 1, 603}, {Chorus(18), 64, 1, 49},    {Chorus(18), 0, 1, 0},
      {Chorus(18), 127, 1, 98}, {Part(35), 100, 1, 24},  // bend range clamps
      {Part(50), 63, 1, 1},                              // stereo
      {Part(50), 64, 1, 2},     {Reverb(15), 36, 1, 0},     {Reverb(15), 37, 0, -999},
      {Reverb(10), 0, 0, -999},  // size accepts 1..8
      {Chorus(3), 1, 1, 2},     {Part(14), 63, 1, 0},       {Part(14), 64, 1, 1},
  };
  for (const CcCase& c : cases) {
    const Result r = FromCc(c.id, c.cc);
    // std::hex stays in force on the stream, so without std::dec a controller value of 100 would
    // print as 64.
    EXPECT_EQ(r.ok, c.ok) << std::hex << c.id << std::dec << " cc " << c.cc;
    EXPECT_EQ(r.value, c.value) << std::hex << c.id << std::dec << " cc " << c.cc;
  }
}

TEST(ParamConversionTest, ParameterToControllerRules) {
  EXPECT_EQ(ToCc(Chorus(12), 1000).value, 127);
  EXPECT_EQ(ToCc(Chorus(12), 200).value, 0);
  // -63 + 64 is 1. Controller values 0 and 1 both mean -63, so a controller at 0 does not come
  // back as 0.
  EXPECT_EQ(ToCc(Part(8), -63).value, 1);
  EXPECT_EQ(ToCc(System(1), 4400).value, 64);
  EXPECT_EQ(ToCc(System(1), 4662).value, 127);  // clamped to the controller's span
  EXPECT_EQ(ToCc(Part(53), 1).value, 127);
  EXPECT_EQ(ToCc(Reverb(15), -36).value, 0);  // e - offset
  EXPECT_EQ(ToCc(Part(37), 2).value, 4);
  // A two-way switch goes out as the ends of the span, 127 and 0, though on the way in 64 is
  // already enough for the upper setting.
  EXPECT_EQ(ToCc(Part(50), 2).value, 127);
  EXPECT_EQ(ToCc(Part(50), 1).value, 0);
  EXPECT_EQ(ToCc(Chorus(18), 49).value, 64);
}

TEST(ParamConversionTest, UnknownParametersWriteZeroAndFail) {
  const ParamId unknown[] = {MakeParamId(6, 0), MakeParamId(6, 1), System(3), Part(0),
                             Part(55),          Reverb(3),         Chorus(4), MakeParamId(kGroupEditorCommand, 2),
                             kParamNone};
  // An unknown parameter overwrites the output with 0, whereas a rejected value leaves it alone.
  // Callers therefore have to look at the result code, as 0 is also a valid value.
  for (ParamId id : unknown) {
    const Result cc = ToCc(id, 50);
    EXPECT_EQ(cc.ok, 0) << std::hex << id;
    EXPECT_EQ(cc.value, 0) << std::hex << id;
    EXPECT_EQ(FromCc(id, 50).value, 0) << std::hex << id;
  }
  // Group 6 knows host values only; Tone Inc. (53) knows controller values only.
  EXPECT_EQ(FromHost(MakeParamId(6, 1), 0.5f).ok, 1);
  const Result host = FromHost(Part(53), 0.7f);
  EXPECT_EQ(host.ok, 0);
  EXPECT_EQ(host.value, 0);
  // Here 0.0 is written over the helper's -1 even though the conversion fails.
  EXPECT_EQ(ToHost(Part(53), 1), 0.0f);
  EXPECT_EQ(FromCc(Part(53), 100).ok, 1);
  EXPECT_FALSE(HasHostConversion(Part(53)));
  EXPECT_TRUE(HasHostConversion(MakeParamId(6, 1)));
}

TEST(ParamConversionTest, PartAndKeyFieldsDoNotSelectTheRule) {
  EXPECT_EQ(FromCc(Part(7, 0), 90).value, FromCc(Part(7, 15), 90).value);
  EXPECT_FLOAT_EQ(ToHost(Part(8, 0), 10), ToHost(Part(8, 15), 10));
  // By controller the key pan stops at -63, while the host reaches -64 on the same parameter.
  EXPECT_EQ(FromCc(MakeParamId(kGroupRhythmKey, 2, 9, 60), 0).value, -63);
  EXPECT_EQ(FromCc(MakeParamId(kGroupScaleTune, 11, 3), 127).value, 63);
  // Scale tune numbers run from 0 to 11, one for each note of the octave, so 12 has no rule.
  EXPECT_EQ(FromCc(MakeParamId(kGroupScaleTune, 12, 3), 127).ok, 0);
}

}  // namespace
