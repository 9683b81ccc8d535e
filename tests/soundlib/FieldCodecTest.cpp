/*
 * Checks CFieldCodec, which moves values between a packed bit image and a working form of one byte
 * per table row, and checks the FieldTable rows that steer it. Bits are counted from the top of
 * each byte. A positive width is an ordinary field; negative widths form a run, in which rows of
 * -4 each stand for a nibble and a closing row describes the whole field. Most tests write a raw
 * value, convert it with one operation and read it back raw, so the expected numbers follow from
 * the row's zero point, range and default.
 */
#include "soundlib/FieldCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "soundlib/FieldTable.h"

namespace {

const FieldDescriptor* Rows(int first) { return FieldTable() + first; }

// Builds a row from a bit number counted from the start of the image: bit 13 becomes byte 1, bit
// 5. Range and default stay 0 unless given, which is enough for the raw operations.
FieldDescriptor Row(int bit, int width, int zero = 0, int fallback = 0, int minimum = 0, int maximum = 0) {
  return FieldDescriptor{static_cast<uint16_t>(bit / 8),  static_cast<int8_t>(width),
                         static_cast<uint8_t>(bit % 8),   static_cast<uint16_t>(zero),
                         static_cast<uint16_t>(fallback), static_cast<uint16_t>(minimum),
                         static_cast<uint16_t>(maximum)};
}

TEST(FieldCodec, RawWriteTouchesOnlyTheFieldBits) {
  struct Case {
    int bit, width;
    uint32_t value;
  };
  // Fields inside one byte, across two and across three bytes, and at both ends of a byte.
  const Case cases[] = {{0, 1, 1}, {7, 1, 1}, {3, 3, 5}, {5, 7, 0x55}, {6, 16, 0xBEEF}, {0, 8, 0xA5}, {1, 13, 0x1234}};
  for (const Case& c : cases) {
    // Both fills are needed: zeros reveal bits wrongly set outside the field, ones reveal bits
    // wrongly cleared.
    for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
      std::array<uint8_t, 6> bytes;
      bytes.fill(fill);
      // The field starts in byte 1, so there are untouched bytes on both sides of it. The longest
      // case, 16 bits from bit 14, ends in byte 3 of 0..5.
      const FieldDescriptor row = Row(8 + c.bit, c.width);
      CFieldCodec::WriteRaw(bytes.data(), row, c.value);
      EXPECT_EQ(CFieldCodec::ReadRaw(bytes.data(), row), c.value) << c.bit << "/" << c.width;
      // Every bit outside the field keeps the fill.
      for (int bit = 0; bit < 48; ++bit) {
        if (bit >= 8 + c.bit && bit < 8 + c.bit + c.width) continue;
        const int got = (bytes[bit / 8] >> (7 - bit % 8)) & 1;
        // The fill is all zeros or all ones, so its lowest bit stands for each of its bits.
        ASSERT_EQ(got, fill & 1) << "bit " << bit << " case " << c.bit << "/" << c.width;
      }
    }
  }
}

TEST(FieldCodec, RawWriteDropsValueBitsAboveTheWidth) {
  std::array<uint8_t, 2> bytes{};
  const FieldDescriptor row = Row(2, 3);
  // The low three bits of 0xFD are 101. Placed at bits 2..4 they give 00101000, or 0x28; without
  // the masking the higher ones would spill into bits 0 and 1.
  CFieldCodec::WriteRaw(bytes.data(), row, 0xFD);
  EXPECT_EQ(bytes[0], 0x28);
  EXPECT_EQ(bytes[1], 0);
}

TEST(FieldCodec, NibblePairSplitsAndJoins) {
  // Value 31 of the patch common block: an 8-bit field as a nibble pair at working bytes 31, 32.
  const FieldDescriptor* rows = Rows(kRowPatchCommon);
  std::array<uint8_t, kPatchCommonPacked> packed{};
  // Row 32 closes the pair, so a raw write through it sets all 8 bits at once. 120 is 0x78, which
  // unpacks to 7 and 8, the high nibble first.
  CFieldCodec::WriteRaw(packed.data(), rows[32], 120);
  std::array<uint8_t, kPatchCommonFields> working{};
  EXPECT_EQ(CFieldCodec::Unpack(packed.data(), rows, working.data(), kPatchCommonFields), kPatchCommonFields);
  EXPECT_EQ(working[31], 7);
  EXPECT_EQ(working[32], 8);
  std::array<uint8_t, kPatchCommonPacked> repacked{};
  CFieldCodec::Pack(repacked.data(), rows, working.data(), kPatchCommonFields);
  EXPECT_EQ(CFieldCodec::ReadRaw(repacked.data(), rows[32]), 120u);
}

TEST(FieldCodec, SixteenBitFieldAsFourNibbles) {
  // Value 0 of the stored block of 145 sits at working bytes 17..20.
  const FieldDescriptor* rows = Rows(kRowPatchBlock145);
  std::array<uint8_t, kBlock145Packed> packed{};
  // 32768 is 0x8000, hence the nibbles 8, 0, 0, 0. Row 20 closes the run that begins at row 17,
  // and both start at packed bit 106.
  CFieldCodec::WriteRaw(packed.data(), rows[20], 32768);
  std::array<uint8_t, kBlock145Fields> working{};
  CFieldCodec::Unpack(packed.data(), rows, working.data(), kBlock145Fields);
  EXPECT_EQ((std::array<uint8_t, 4>{working[17], working[18], working[19], working[20]}),
            (std::array<uint8_t, 4>{8, 0, 0, 0}));

  // A nibble byte that does not fit its 4 bits stores the field's default.
  working[17] = 1;
  // One bad nibble replaces the whole 16-bit field with its default; the valid 1 before it is not
  // kept.
  working[18] = 16;
  CFieldCodec::Pack(packed.data(), rows, working.data(), kBlock145Fields);
  EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), rows[20]), 32768u);
  working[18] = 2;
  CFieldCodec::Pack(packed.data(), rows, working.data(), kBlock145Fields);
  EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), rows[20]), 0x1200u);
}

TEST(FieldCodec, CentredFieldTestsWidthNotRange) {
  // Octave shift: packed 1..7 with zero point 4, 3 bits wide, default 4.
  const FieldDescriptor& octave = Rows(kRowPatchCommon)[19];
  std::array<uint8_t, kPatchCommonPacked> packed{};
  CFieldCodec::WriteRaw(packed.data(), octave, 4);
  EXPECT_EQ(CFieldCodec::ReadCentred(packed.data(), octave), 64);
  struct Case {
    uint32_t working, packedValue;
  };
  // The packed value is working - 64 + 4 and is kept when it fits 3 bits. 61 gives 1 and 67 gives
  // 7; 70 gives 10 and 59 gives -1, so both store the default 4. 60 gives 0, which lies below the
  // range of 1..7 but fits the width, so it is stored.
  for (const Case c : {Case{61, 1}, Case{67, 7}, Case{70, 4}, Case{60, 0}, Case{59, 4}, Case{0, 4}}) {
    CFieldCodec::WriteCentred(packed.data(), octave, c.working);
    EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), octave), c.packedValue) << c.working;
  }
  // A field whose zero point is 64 is shown as stored.
  const FieldDescriptor& coarse = Rows(kRowPatchCommon)[17];
  CFieldCodec::WriteCentred(packed.data(), coarse, 64);
  EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), coarse), 64u);
}

TEST(FieldCodec, UnpackAndPackCountFieldsAndLeavePaddingAlone) {
  const FieldDescriptor* rows = Rows(kRowPatchCommon);
  std::array<uint8_t, kPatchCommonPacked> packed;
  packed.fill(0xFF);
  std::array<uint8_t, kPatchCommonFields> working{};
  std::copy(DefaultImage(FieldBlockKind::PatchCommon), DefaultImage(FieldBlockKind::PatchCommon) + kPatchCommonFields,
            working.begin());
  EXPECT_EQ(CFieldCodec::Pack(packed.data(), rows, working.data(), kPatchCommonFields), kPatchCommonFields);
  EXPECT_EQ(packed[55] & 7, 7) << "the three unused bits stay as they were";
  // The extra last byte stands guard: it must still be 0xEE after Unpack has written its last
  // field.
  std::array<uint8_t, kPatchCommonFields + 1> out;
  out.fill(0xEE);
  EXPECT_EQ(CFieldCodec::Unpack(packed.data(), rows, out.data(), kPatchCommonFields), kPatchCommonFields);
  EXPECT_EQ(out[kPatchCommonFields], 0xEE);
  EXPECT_TRUE(std::equal(working.begin(), working.end(), out.begin()));
}

TEST(FieldCodec, MalformedSplitRunAndCutRun) {
  // Two 4-bit pieces and a closing row of 16 bits leave 8 bits for the closing byte: malformed.
  const std::array<FieldDescriptor, 4> rows = {Row(0, 3), Row(3, -4), Row(7, -4), Row(3, -16, 0, 9, 0, 65535)};
  std::array<uint8_t, 4> packed{0xFF, 0xFF, 0xFF, 0xFF};
  std::array<uint8_t, 4> working{};
  EXPECT_EQ(CFieldCodec::Unpack(packed.data(), rows.data(), working.data(), 4), -1);
  EXPECT_EQ(working[0], 7) << "what was unpacked before stays";
  const std::array<uint8_t, 4> in = {1, 2, 3, 4};
  // Unpack reports the malformed run with -1, Pack with the count of fields done before it. The
  // value 1 goes into the top three bits as 001 and the other five keep their ones, which makes
  // 0x3F. It is stored although the row's range is 0..0.
  EXPECT_EQ(CFieldCodec::Pack(packed.data(), rows.data(), in.data(), 4), 1);
  EXPECT_EQ(packed[0], 0x3F) << "only the ordinary field was written";
  // Rows that run out inside a split run count only the complete fields.
  EXPECT_EQ(CFieldCodec::Unpack(packed.data(), rows.data(), working.data(), 2), 1);
}

TEST(FieldCodec, SignedAndItemOperations) {
  // Pan keyfollow of the partial: packed 6..26, zero point 16, default 16.
  const FieldDescriptor& row = Rows(kRowPatchPartial)[5];
  std::array<uint8_t, kPatchPartialPacked> packed{};
  // Raw 30 lies above the packed maximum of 26 and is 14 when signed. The three reads treat it
  // differently: limited to 10, replaced by the default 0, and limited and then shifted by 64 to
  // 74.
  CFieldCodec::WriteRaw(packed.data(), row, 30);
  EXPECT_EQ(CFieldCodec::ReadSigned(packed.data(), row), 10);
  EXPECT_EQ(CFieldCodec::ReadSignedOrDefault(packed.data(), row), 0);
  EXPECT_EQ(CFieldCodec::ReadCentredClamped(packed.data(), row), 74);
  // The signed write limits too: -20 becomes -10, stored as 6.
  CFieldCodec::WriteSigned(packed.data(), row, -20);
  EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), row), 6u);
  int low = 0, high = 0;
  EXPECT_EQ(CFieldCodec::GetRange(row, low, high), 0);
  EXPECT_EQ(low, -10);
  EXPECT_EQ(high, 10);
  // 80 means +16, which is outside -10..10. The checked write stores the default, raw 16.
  CFieldCodec::WriteCentredChecked(packed.data(), row, 80);
  EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), row), 16u);
  CFieldCodec::WriteCentredIfValid(packed.data(), row, 80);
  EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), row), 16u);
  // 70 means +6, which is in range, so raw 16 + 6 = 22 is stored. The item reads below start from
  // this value.
  CFieldCodec::WriteCentredIfValid(packed.data(), row, 70);
  EXPECT_EQ(CFieldCodec::ReadRaw(packed.data(), row), 22u);

  // An item narrows a row: field 5 with its own default 3 and range -4..4. The stored +6 is
  // therefore read as 4 when limited and as 3 when replaced by the default.
  const FieldItem item{5, 3, -4, 4};
  const FieldDescriptor* rows = Rows(kRowPatchPartial);
  EXPECT_EQ(CFieldCodec::ReadItem(packed.data(), rows, item), 4);
  EXPECT_EQ(CFieldCodec::ReadItemOrDefault(packed.data(), rows, item), 3);
  CFieldCodec::WriteItem(packed.data(), rows, item, -9);
  EXPECT_EQ(CFieldCodec::ReadSigned(packed.data(), row), -4);
  // WriteItems takes no values; it sets each listed item to the item's own default.
  CFieldCodec::WriteItems(packed.data(), rows, &item, 1);
  EXPECT_EQ(CFieldCodec::ReadSigned(packed.data(), row), 3);

  // Reset writes every ordinary and closing default: a new partial's packed form.
  CFieldCodec::ResetToDefaults(packed.data(), rows, kPatchPartialFields);
  std::array<uint8_t, kPatchPartialFields> working{};
  CFieldCodec::Unpack(packed.data(), rows, working.data(), kPatchPartialFields);
  EXPECT_TRUE(std::equal(working.begin(), working.end(), DefaultImage(FieldBlockKind::PatchPartial)));
}

// The first packed bit of sample fields, as the record layouts state them.
TEST(FieldTable, FieldsStartAtTheirStatedBits) {
  struct Case {
    int firstRow, field, bit, width;
  };
  const Case cases[] = {
      {kRowPatchCommon, 12, 84, 7},         {kRowPatchCommon, 19, 121, 3},     {kRowPatchCommon, 31, 148, -4},
      {kRowPatchCommon, 32, 148, -8},       {kRowPatchCommon, 43, 209, 7},     {kRowPatchCommon, 70, 386, 7},
      {kRowPatchBlock145, 13, 86, 5},       {kRowPatchBlock145, 17, 106, -4},  {kRowPatchBlock145, 20, 106, -16},
      {kRowPatchBlock52, 4, 15, -4},        {kRowPatchBlock83, 3, 13, -4},     {kRowPatchPartialRanges, 14, 71, 1},
      {kRowPatchPartialRanges, 32, 185, 1}, {kRowPatchPartial, 40, 140, -4},   {kRowPatchPartial, 57, 199, 6},
      {kRowPatchPartial, 109, 530, 4},      {kRowPatchPartial, 123, 602, 4},   {kRowPatchPartial, 136, 667, 7},
      {kRowRhythmCommon, 17, 101, 4},       {kRowRhythmKey, 33, 187, 1},       {kRowRhythmKey, 62, 308, 1},
      {kRowRhythmKey, 149, 671, 5},         {kRowRhythmKey, 190, 940, 7},      {kRowRhythmBlock145, 20, 106, -16},
      {kRowRhythmBlock52, 51, 191, -16},    {kRowRhythmBlock83, 82, 317, -16},
  };
  for (const Case& c : cases) {
    // Field numbers count rows from the first row of their block, and bits count from the start of
    // that block's packed image. Rows of one run share a start bit, as fields 31 and 32 of the
    // patch common block do at 148.
    const FieldDescriptor& row = FieldTable()[c.firstRow + c.field];
    EXPECT_EQ(row.byteOffset * 8 + row.bitOffset, c.bit) << c.firstRow << ":" << c.field;
    EXPECT_EQ(row.width, c.width) << c.firstRow << ":" << c.field;
  }
  // Padding rows have no range and default 0; rows of no block are empty.
  for (int padding : {657, 807, 860, 944, 986, 1124, 1150, 1299, 1352, 1436, 1630}) {
    // A padding row still has a positive width, so it takes up packed bits, while an empty row has
    // width 0.
    EXPECT_EQ(FieldTable()[padding].minimum, FieldTable()[padding].maximum) << padding;
    EXPECT_EQ(FieldTable()[padding].defaultValue, 0) << padding;
    EXPECT_GT(FieldTable()[padding].width, 0) << padding;
  }
  EXPECT_EQ(FieldTable()[805].width, 0);
  EXPECT_EQ(FieldTable()[806].width, 0);
  EXPECT_EQ(FieldTable()[kFieldTableRows - 1].width, 0);
}

}  // namespace
