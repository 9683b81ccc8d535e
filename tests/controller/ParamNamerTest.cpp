/*
 * Checks the names CParamNamer gives to 32-bit parameter ids. In these ids the top byte is the
 * group and the next the number within it, followed by a part counted from 0 and, for rhythm keys,
 * the key. Full names go through NameOf, while display names, short buffers and note names call
 * the namer directly.
 */
#include "controller/model/ParamNamer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string NameOf(ParamId id, int32_t prefix = 1) {
  CParamNamer namer(nullptr, prefix);
  char buffer[64];
  // The fill keeps stray zero bytes from hiding a missing terminator or a wrong length.
  std::memset(buffer, 'x', sizeof buffer);
  const int length = namer.GetName(id, buffer, sizeof buffer);
  EXPECT_EQ(length, static_cast<int>(std::strlen(buffer))) << std::hex << id;
  return buffer;
}

TEST(ParamNamerTest, NamesOfEveryGroup) {
  struct Case {
    ParamId id;
    const char* name;
  };
  // Spelling and spacing are compared exactly. 0x0201093C reads as group 2, number 1, part index 9
  // shown as PART 10, and key 0x3C = 60 shown as C 4.
  const Case cases[] = {
      {0x00000000, "Master Volume"},
      {0x00010000, "Master Tuning"},
      {0x00030000, "Polyphony Limit"},
      {0x00060000, "Scale Tuning Switch"},
      {0x01070000, "Volume [PART 01]"},
      {0x01070F00, "Volume [PART 16]"},
      {0x01170000, "Vibrato Rate[PART 01]"},
      {0x01240300, "Vel. Dinamics Sens [PART 04]"},
      {0x01360900, "Tone Dec. [PART 10]"},
      {0x0201093C, "Inst. Level [PART 10 (C 4)]"},
      {0x02080015, "Inst. Stereo [PART 01 (A 0)]"},
      {0x0202016C, "Inst. Pan [PART 02 (C 8)]"},
      {0x03000000, "Scale Tune C  [PART 01]"},
      {0x030A0500, "Scale Tune Bb [PART 06]"},
      {0x04090000, "Reverb Time"},
      {0x04120000, "Reverb Preset"},
      {0x05010000, "Reverb Send Level"},
      {0x05140000, "Chorus Preset"},
      {0x06010000, "Reverb Time"},
      {0x07000000, "Chorsu Type"},
      {0x07030000, "Chorus Feedback"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameOf(c.id), c.name) << std::hex << c.id;
}

TEST(ParamNamerTest, ParametersWithoutANameGiveTheEmptyText) {
  // Includes ids just past a valid range: rhythm keys 0x14 = 20 and 0x6D = 109, and scale note
  // 0x0C = 12.
  for (ParamId id : {0x00040000u, 0x00070000u, 0x01000000u, 0x01260000u, 0x01370000u, 0x02000040u, 0x02010014u,
                     0x0201006Du, 0x030C0000u, 0x04030000u, 0x05040000u, 0x05150000u, 0x06020000u, 0x07040000u,
                     0x08040000u, 0x0B000000u, 0x0D000000u, 0x0E000000u}) {
    EXPECT_EQ(NameOf(id), "") << std::hex << id;
  }
}

TEST(ParamNamerTest, WithoutThePrefixOrOutsideThePartsTheSuffixIsEmpty) {
  EXPECT_EQ(NameOf(0x01070000, 0), "Volume ");
  // Part index 0x10 = 16 is one past the last part, so only the bracketed suffix goes and the
  // space before it stays.
  EXPECT_EQ(NameOf(0x01071000), "Volume ");
  EXPECT_EQ(NameOf(0x0201093C, 0), "Inst. Level (C 4)");
  EXPECT_EQ(NameOf(0x0201203C), "Inst. Level (C 4)");
  EXPECT_EQ(NameOf(0x03090000, 0), "Scale Tune A  ");
}

TEST(ParamNamerTest, DisplayNameFillsTheGaps) {
  CParamNamer namer(nullptr, 1);
  char buffer[40];
  // Key 20 has no name, so the display text is ten dashes where GetName gives an empty text.
  EXPECT_EQ(namer.GetDisplayName(0x02010914, buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "----------");
  EXPECT_EQ(namer.GetDisplayName(0x01080100, buffer, sizeof buffer), 13);
  EXPECT_STREQ(buffer, "Pan [PART 02]");
}

TEST(ParamNamerTest, ASmallBufferHoldsTheStartOfTheName) {
  CParamNamer namer(nullptr, 1);
  char buffer[8];
  // The result counts the characters stored, not the full name: 7 plus the terminator fill the 8
  // bytes.
  EXPECT_EQ(namer.GetName(0x01070000, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Volume ");
  EXPECT_EQ(namer.GetName(0x01070000, nullptr, 8), 0);
}

TEST(ParamNamerTest, NoteNames) {
  struct Case {
    int key;
    const char* name;
  };
  // The octave is key / 12 - 1, so 60 gives 4 and 0 gives -1. Naturals carry a space where others
  // have their sharp or flat sign.
  for (const Case c : {Case{60, "C 4"}, Case{21, "A 0"}, Case{108, "C 8"}, Case{0, "C -1"}, Case{61, "C#4"},
                       Case{70, "Bb4"}, Case{127, "G 9"}}) {
    char buffer[8];
    EXPECT_EQ(CParamNamer::GetNoteName(c.key, buffer, sizeof buffer), static_cast<int>(std::strlen(c.name)));
    EXPECT_STREQ(buffer, c.name);
  }
  char buffer[8] = "x";
  EXPECT_EQ(CParamNamer::GetNoteName(128, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
