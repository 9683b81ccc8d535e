/*
 * Checks how parameter values become text, first by calling the ParamTexts routines directly and
 * then through the model, which looks up the live setting behind a parameter id. Both paths keep
 * one contract: the result is the length of the text without its terminator, or -1 where there is
 * no text. The model tests set the state first, by parameter, controller or template, and then
 * read the text that follows from it. Names that come from the library are read from the model as
 * well, not written out here.
 */
#include "controller/model/ParamTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LibraryModelFixture.h"

namespace {

using Routine = int32_t (*)(uint32_t, int32_t, char*, size_t);

// One call and its outcome; number and value also label the row when a check fails.
struct TextCase {
  Routine routine;
  uint32_t number;
  int32_t value;
  const char* text;  // nullptr: no text (-1)
};

// Drops the number so that ScaleTune fits Routine; the 0 and 5 in its rows serve only the failure
// message.
int32_t ScaleTuneRoutine(uint32_t, int32_t value, char* buffer, size_t size) {
  return ParamTexts::ScaleTune(value, buffer, size);
}

// Rows sit where a text changes its form or a table ends. In Chorus 6, 99 gives 5.00 and 100 gives
// 5.10, then 119 gives 7.00 and 120 gives 7.50. Chorus 18 counts in twos around 49: 50 is (50 -
// 49) * 2 = +2 and 0 is -98.
TEST(ParamTextsTest, ValueTextsOfEveryGroup) {
  using namespace ParamTexts;
  // clang-format off
  const TextCase cases[] = {
      {System, 0, 100, "100"},    {System, 1, 4400, "440.0"},  {System, 1, 4153, "415.3"},
      {System, 2, 0, "  0"},      {System, 2, 5, " +5"},       {System, 2, -24, "-24"},
      {System, 3, 48, " 48"},     {System, 6, 1, nullptr},     {System, 10, 1, nullptr},
      {Part, 1, 0, "01"},         {Part, 1, 16, "17"},         {Part, 2, 7, "007"},
      {Part, 7, 100, "100"},      {Part, 8, -5, "L5"},         {Part, 8, 0, " 0"},
      {Part, 8, 7, "R7"},         {Part, 11, 0, "   0"},      {Part, 11, -12, "-12"},
      {Part, 47, 3, " +3"},       {Part, 17, 8, "1250"},       {Part, 17, 0, " 200"},
      {Part, 17, 17, nullptr},    {Part, 18, 4, "8.0"},        {Part, 18, 5, nullptr},
      {Part, 30, 0, "POLY"},      {Part, 30, 1, "MONO"},       {Part, 14, 1, nullptr},
      {Part, 53, 0, nullptr},     {RhythmKey, 1, 90, " 90"},   {RhythmKey, 2, 0, "0"},
      {RhythmKey, 2, -3, "L3"},   {RhythmKey, 3, 0, "   0"},  {RhythmKey, 4, -7, " -7"},
      {RhythmKey, 8, 1, nullptr}, {ScaleTuneRoutine, 0, 0, "   0"}, {ScaleTuneRoutine, 5, 48, "+48"},
      {Reverb, 1, 64, " 64"},     {Reverb, 6, 17, "BYP."},     {Reverb, 6, 7, "1000"},
      {Reverb, 6, 18, nullptr},   {Reverb, 8, 55, "7.5"},      {Reverb, 8, 125, "100"},
      {Reverb, 8, 126, nullptr},  {Reverb, 8, 0, "0.0"},       {Reverb, 8, 49, "4.9"},
      {Reverb, 8, 60, "10.0"},    {Reverb, 8, 99, "49.0"},     {Reverb, 8, 100, "50.0"},
      {Reverb, 8, 124, "98.0"},   {Reverb, 11, 20, "BYP."},    {Reverb, 11, 0, "  160"},
      {Reverb, 11, 21, nullptr},  {Reverb, 14, 19, "4000"},    {Reverb, 14, 20, nullptr},
      {Reverb, 15, 0, "   0"},    {Reverb, 16, 7, "20000"},    {Reverb, 16, 8, nullptr},
      {Reverb, 0, 1, nullptr},    {Reverb, 19, 1, nullptr},    {Chorus, 2, 127, "127"},
      {Chorus, 5, 55, "7.5"},     {Chorus, 6, 0, "0.05"},      {Chorus, 6, 99, "5.00"},
      {Chorus, 6, 100, "5.10"},   {Chorus, 6, 119, "7.00"},    {Chorus, 6, 120, "7.50"},
      {Chorus, 6, 127, "11.00"},  {Chorus, 6, 128, nullptr},   {Chorus, 8, 90, "180"},
      {Chorus, 11, 16, "8000"},   {Chorus, 11, 17, nullptr},   {Chorus, 12, 200, " 200"},
      {Chorus, 14, 1000, "1000"}, {Chorus, 18, 49, "  0"},     {Chorus, 18, 50, " +2"},
      {Chorus, 18, 0, "-98"},     {Chorus, 19, 17, "BYP."},    {Chorus, 19, 18, nullptr},
      {Chorus, 3, 1, nullptr},    {Chorus, 10, 1, nullptr},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    char buffer[32];
    // The fill is not zero, so a routine that leaves out the terminator fails the string
    // comparison instead of passing by luck.
    std::memset(buffer, 'x', sizeof buffer);
    const int32_t result = c.routine(c.number, c.value, buffer, sizeof buffer);
    const std::string where = std::to_string(c.number) + " = " + std::to_string(c.value);
    // Without a text only the result counts; the content of the buffer is left open.
    if (c.text == nullptr) {
      EXPECT_EQ(result, -1) << where;
      continue;
    }
    // Padding belongs to the length: "  0" must return 3.
    EXPECT_EQ(result, static_cast<int32_t>(std::strlen(c.text))) << where;
    EXPECT_STREQ(buffer, c.text) << where;
  }
}

// These routines take no value, only a number and a buffer. A number without a text gives -1 here
// too.
TEST(ParamTextsTest, SimpleGroupsShowZero) {
  char buffer[8];
  EXPECT_EQ(ParamTexts::SimpleReverb(1, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "  0");
  EXPECT_EQ(ParamTexts::SimpleReverb(0, buffer, sizeof buffer), -1);
  EXPECT_EQ(ParamTexts::SimpleChorus(3, buffer, sizeof buffer), 3);
  EXPECT_EQ(ParamTexts::SimpleChorus(0, buffer, sizeof buffer), -1);
  EXPECT_EQ(ParamTexts::SimpleChorus(4, buffer, sizeof buffer), -1);
}

// Texts read through the model from the live settings.
class ModelTextTest : public LibraryModelFixture {
 protected:
  // Returns an empty string when no text is expected, because the buffer may then still hold
  // nothing but the fill, and building a string from it would read past its end.
  std::string Text(ParamId id, int32_t expectedResult) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(model.GetParamText(id, buffer, sizeof buffer), expectedResult) << std::hex << id;
    return expectedResult > 0 ? std::string(buffer) : std::string();
  }
};

TEST_F(ModelTextTest, LiveValuesShowTheirTexts) {
  model.SetParam(0x00010000, 4153, kNotifyAll);
  EXPECT_EQ(Text(0x00010000, 5), "415.3");
  // The id holds the group, number, part and a low byte: 0x01080300 is number 8 of part 3.
  model.SetParam(0x01080300, -5, kNotifyAll);
  EXPECT_EQ(Text(0x01080300, 2), "L5");
  EXPECT_EQ(Text(0x01070300, 3), "100");
  EXPECT_EQ(Text(0x080E0000, -1), "");
  EXPECT_EQ(Text(0x0A000000, -1), "");
}

TEST_F(ModelTextTest, BankLabelsAndPartNames) {
  // The controllers only set the bank register; the program change makes it the part's bank, so it
  // has to come last. The bank is 1 * 128 + 3 = 131.
  Part(2).OnControlChange(0, 1);
  Part(2).OnControlChange(32, 3);
  Part(2).OnProgramChange(4);
  ASSERT_EQ(Params(2).GetBank(), 131u);
  EXPECT_EQ(Text(0x01290200, 3), "U-3");
  Part(2).OnControlChange(0, 0);
  Part(2).OnControlChange(32, 4);
  Part(2).OnProgramChange(0);
  EXPECT_EQ(Text(0x01290200, 3), "P-4");
  model.ApplyTemplate(7, kNotifyReportOnly);
  EXPECT_EQ(Text(0x01000500, 8), "--------");
}

TEST_F(ModelTextTest, PresetNamesAndRhythmKeyLabels) {
  char expected[16] = {};
  // Fetched before the template is applied, so the comparison does not depend on what the preset
  // is called, only on its 12 characters.
  ASSERT_EQ(model.GetReverbPresetName(5, expected, sizeof expected), 12);
  model.ApplyTemplate(1, kNotifyReportOnly);
  EXPECT_EQ(Text(0x04120000, 12), expected);
  EXPECT_EQ(Text(0x04030000, 12), expected);
  ASSERT_EQ(model.GetChorusPresetName(0, expected, sizeof expected), 12);
  EXPECT_EQ(Text(0x05140000, 12), expected);

  // Part 10 plays the first rhythm set after template 1.
  char name[13] = {};
  ASSERT_TRUE(Part(9).GetRhythmKeyName(36, name));
  char label[40];
  // The low byte of the id is the key, 0x24 = 36, which is shown as C 2. The label is a prefix of
  // 6 characters and the 12 of the name.
  EXPECT_EQ(model.GetRhythmKeyLabel(0x02000924, label, sizeof label), 6 + 12);
  EXPECT_EQ(std::string(label), std::string("C 2 : ") + name);
  EXPECT_EQ(Text(0x02000924, 12), name);
}

TEST_F(ModelTextTest, PresetCountsAndAnEmptySlotName) {
  EXPECT_EQ(model.GetEffectPresetCount(), 16);
  EXPECT_EQ(model.GetFactoryReverbPresetCount(), 7);
  EXPECT_EQ(model.GetFactoryChorusPresetCount(), 7);
  char buffer[16] = "x";
  // An empty name is a length of 0, not -1. Index 16, one past the 16 slots, gives 0 as well.
  EXPECT_EQ(model.GetReverbPresetName(15, buffer, sizeof buffer), 0);
  EXPECT_EQ(model.GetChorusPresetName(16, buffer, sizeof buffer), 0);
}

}  // namespace
