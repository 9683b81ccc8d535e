/*
 * Checks a patch in its two forms: the working blocks, with one field to a byte, and the
 * bit-packed record. PackOne turns a patch into packed bytes through a bank, and the tests either
 * read fields straight out of those bytes or unpack them into a second patch and compare. The
 * later tests stay on the working side: setters and getters against raw block bytes, then copying
 * and the flat image that joins the blocks. Raw writes through Data() put in values that the
 * setters would change first.
 */
#include "soundlib/Patch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>

#include "RecordFill.h"
#include "soundlib/PatchBank.h"

namespace {

// The array starts zeroed, so bits that no field covers do not depend on stack contents when the
// result is compared. The bank needs no records of its own for this.
std::array<uint8_t, CPatch::kPackedSize> PackOne(const CPatch& patch) {
  CPatchBank bank;
  std::array<uint8_t, CPatch::kPackedSize> packed{};
  bank.PackRecord(patch, packed.data());
  return packed;
}

// Builds a one-off unsigned field row, so the position is checked without relying on the field
// table. Bit 107 becomes byte 13, bit 3; a width of 7 then runs on into byte 14.
uint32_t PackedBits(const uint8_t* packed, int bit, int width) {
  const FieldDescriptor row{
      static_cast<uint16_t>(bit / 8), static_cast<int8_t>(width), static_cast<uint8_t>(bit % 8), 0, 0, 0, 0};
  return CFieldCodec::ReadRaw(packed, row);
}

TEST(Patch, NewPatchDefaultsAndPackedForm) {
  const CPatch patch;
  // Twelve characters and the terminator that GetName adds.
  char name[13];
  EXPECT_EQ(patch.Common().GetName(name), 1);
  EXPECT_STREQ(name, "INIT PATCH  ");
  EXPECT_EQ(patch.Ranges().IsPartialOn(0), 1u);
  for (int p = 1; p < 4; ++p) EXPECT_EQ(patch.Ranges().IsPartialOn(p), 0u);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(patch.Ranges().GetKeyRangeLow(p), 0u);
    EXPECT_EQ(patch.Ranges().GetKeyRangeHigh(p), 127u);
    EXPECT_EQ(patch.Ranges().GetVelocityRangeLow(p), 1u);
    EXPECT_EQ(patch.Ranges().GetVelocityRangeHigh(p), 127u);
    EXPECT_EQ(patch.Partial(p).GetWaveGroup(), 1u);
    EXPECT_EQ(patch.Partial(p).GetWaveNumber1(), 1u);
    EXPECT_EQ(patch.Partial(p).GetWaveNumber2(), 0u);
  }
  EXPECT_EQ(patch.Common().GetOctaveShift(), 64u);
  EXPECT_EQ(patch.Common().GetCoarseTune(), 64u);
  EXPECT_EQ(patch.Partial(0).GetPitchKeyfollow(), 74u);
  EXPECT_EQ(patch.Partial(2).GetLfoRate(1), 92u);
  EXPECT_EQ(patch.Common().GetControlSource(0), 98u);
  EXPECT_EQ(patch.Common().GetControlDestination(0, 0), 9u);
  EXPECT_EQ(patch.Common().GetControlAmount(0, 0), 74u);
  EXPECT_EQ(patch.Block145().GetValue(31), 0);
  EXPECT_EQ(patch.Block83().GetLevel(), 127u);

  const auto packed = PackOne(patch);
  // The packed name: twelve 7-bit character codes from bit 0.
  const uint8_t kInitPatchName[10] = {0x93, 0x3A, 0x4D, 0x44, 0x14, 0x20, 0xD4, 0x87, 0x21, 0x02};
  EXPECT_EQ(std::memcmp(packed.data(), kInitPatchName, 10), 0);
  // Twelve codes of 7 bits take 84 bits, so the name ends in the high nibble of byte 10. Those are
  // the low four bits of a blank (0x20), hence 0. The low nibble belongs to what follows and is
  // left out of the comparison.
  EXPECT_EQ(packed[10] >> 4, 0);
  // The working value 64 is packed as 4, since this 3-bit field is stored less its centring offset
  // of 60. The coarse tune is also 64 but has 7 bits and is stored unchanged.
  EXPECT_EQ(PackedBits(packed.data(), 121, 3), 4u) << "octave shift";
  EXPECT_EQ(PackedBits(packed.data(), 107, 7), 64u) << "coarse tune";
  // The default partial-ranges block, packed.
  const uint8_t kRanges[32] = {0x00, 0x06, 0x03, 0xF8, 0x00, 0x00, 0x7F, 0x80, 0x00, 0x01, 0xFC,
                               0x00, 0x00, 0x3F, 0xC0, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x1F, 0xE0,
                               0x00, 0x00, 0x7F, 0x00, 0x00, 0x0F, 0xF0, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(packed.data() + CPatch::kPackedRanges, kRanges, 32), 0);
}

TEST(Patch, EveryFittingRecordPacksAndUnpacksToItself) {
  // A fixed seed makes a failing round repeatable. The generator lives outside the loop so that
  // each round goes on to new values.
  std::mt19937 rng(7);
  CPatchBank bank;
  const FieldDescriptor* t = FieldTable();
  for (int round = 0; round < 50; ++round) {
    CPatch patch;
    // Every block has to be filled from its own rows: the rows give the width and offset that
    // decide which values survive packing. A value that does not fit would come back as its
    // fallback and break the comparison.
    FillFitting(patch.Common().Data(), t + kRowPatchCommon, kPatchCommonFields, rng);
    FillFitting(patch.Block145().Data(), t + kRowPatchBlock145, kBlock145Fields, rng);
    FillFitting(patch.Block52().Data(), t + kRowPatchBlock52, kBlock52Fields, rng);
    FillFitting(patch.Block83().Data(), t + kRowPatchBlock83, kBlock83Fields, rng);
    FillFitting(patch.Ranges().Data(), t + kRowPatchPartialRanges, kPartialRangesFields, rng);
    for (int p = 0; p < 4; ++p) FillFitting(patch.Partial(p).Data(), t + kRowPatchPartial, kPatchPartialFields, rng);
    const auto packed = PackOne(patch);
    CPatch back;
    bank.UnpackRecord(packed.data(), back);
    ASSERT_TRUE(back == patch) << "round " << round;
  }
}

TEST(Patch, UnfittingValuesPackAsTheirFallback) {
  CPatch patch;
  patch.Common().SetControlSource(0, 110);         // 7 bits hold it, so it is stored as is
  // Six bits hold 0 to 63, so 64 is the smallest value that fails.
  patch.Common().SetControlDestination(0, 0, 64);  // 6 bits: does not fit, fallback 0
  patch.Common().SetName("\x80");                  // 128 needs 8 bits: the blank fallback
  // Written raw because SetPartialOn reduces its argument to 0 or 1, and a 2 would never reach the
  // packer.
  patch.Ranges().Data()[5] = 2;                    // partial 1 on: fallback 0
  patch.Partial(0).SetWaveGroup(0x12345);          // nibbles only: stored as 0x2345
  // This byte is the pitch keyfollow. The fallback is a packed value, and unpacking adds the
  // offset of 32 back, so it is read below as 42 + 32 = 74, the default of a new patch.
  patch.Partial(0).Data()[57] = 20;                // below the centring offset: fallback 42
  CPatchBank bank;
  const auto packed = PackOne(patch);
  CPatch back;
  bank.UnpackRecord(packed.data(), back);
  EXPECT_EQ(back.Common().GetControlSource(0), 110u);
  EXPECT_EQ(back.Common().GetControlDestination(0, 0), 0u);
  char name[13];
  back.Common().GetName(name);
  EXPECT_STREQ(name, "            ");
  EXPECT_EQ(back.Ranges().IsPartialOn(0), 0u);
  EXPECT_EQ(back.Partial(0).GetWaveGroup(), 0x2345u);
  EXPECT_EQ(back.Partial(0).GetPitchKeyfollow(), 74u);
}

TEST(Patch, NamesAndSpecialAccessors) {
  CPatchCommon common;
  char name[13];
  common.SetName("ABC");
  common.GetName(name);
  EXPECT_STREQ(name, "ABC         ");
  // Twenty letters for twelve places. A copy that ran on would leave 'M' in byte 12, which is why
  // that byte is checked below.
  common.SetName("ABCDEFGHIJKLMNOPQRST");
  common.GetName(name);
  EXPECT_STREQ(name, "ABCDEFGHIJKL");
  EXPECT_EQ(common.Data()[12], 0u) << "the name is not terminated inside the record";

  CPatchBlock52 block;
  block.SetValue(3, -1);
  EXPECT_EQ(block.GetValue(3), -1);
  // Four bytes precede the values, and each value takes four bytes holding one nibble apiece, high
  // nibble first. Values are stored plus 32768, so -1 becomes 0x7FFF, or 7, 15, 15, 15.
  const uint8_t* v = block.Data() + 4 + 4 * 3;
  EXPECT_EQ((std::array<uint8_t, 4>{v[0], v[1], v[2], v[3]}), (std::array<uint8_t, 4>{7, 15, 15, 15}));
  block.ClearValues();
  EXPECT_EQ(block.GetValue(3), 0);

  CPatchPartial partial;
  partial.SetSwitch(18, 5);
  EXPECT_EQ(partial.Data()[18], 1);
  // Goes past the setter, which stores 1 for any such value, to show how the getter treats a byte
  // that is neither 0 nor 1.
  partial.Data()[19] = 2;
  EXPECT_EQ(partial.GetSwitch(19), 0u) << "a switch reads 1 only when its byte is 1";
  partial.SetValue54(3);
  EXPECT_EQ(partial.GetValue54(), 2u);
  partial.SetLfoKeyTrigger(1, 9);
  EXPECT_EQ(partial.GetLfoKeyTrigger(1), 1u);
  partial.SetDelayTime(149);
  // The time is split into nibbles, high one first: 149 = 9 * 16 + 5.
  EXPECT_EQ(partial.Data()[10], 9);
  EXPECT_EQ(partial.Data()[11], 5);
  EXPECT_EQ(partial.GetDelayTime(), 149u);
  const uint32_t letters[] = {'I', 'E', 'U', 'S'};
  for (uint32_t v39 = 0; v39 < 4; ++v39) {
    partial.SetValue39(v39);
    EXPECT_EQ(partial.GetValue39Letter(), letters[v39]);
  }
  // The setter keeps 200 as it is, so the letter lookup itself has to cope with values above 3.
  partial.SetValue39(200);
  EXPECT_NE(partial.GetValue39Letter(), 0u) << "a raw byte out of range still maps to a letter";

  CPatchPartialRanges ranges;
  ranges.SetPartialOn(3, 7);
  // Five common fields come first, then nine for each partial, with the on switch leading each
  // group. Partial 3 is at 5 + 9 * 3 = 32, and the block ends at 5 + 9 * 4 = 41.
  EXPECT_EQ(ranges.GetField(5 + 27), 1u);
  EXPECT_EQ(ranges.GetField(41), 0u) << "outside the block";
}

TEST(Patch, CopyAndWorkingImage) {
  CPatch patch;
  patch.Common().SetName("Copy me");
  patch.Partial(3).SetCutoff(12);
  patch.Block145().SetValue(0, -20000);
  // Self-assignment must leave the block intact. The check for 'C' in the image below would notice
  // a lost name.
  patch.Common() = patch.Common();
  const CPatch copy(patch);
  EXPECT_TRUE(copy == patch);

  std::array<uint8_t, CPatch::kWorkingSize> image{};
  patch.SaveImage(image.data());
  // The partials start at byte 400 of the image, 137 bytes each, and the cutoff is byte 73 of its
  // partial: 400 + 411 + 73 = 884.
  EXPECT_EQ(image[400 + 137 * 3 + 73], 12);
  EXPECT_EQ(image[0], 'C');
  EXPECT_EQ(patch.GetByte(400 + 137 * 3 + 73), 12u);
  CPatch loaded;
  loaded.LoadImage(image.data());
  EXPECT_TRUE(loaded == patch);
  // Byte 4 of the ranges block is the velocity range mode, so a write by image offset must show up
  // through the block's own getter.
  loaded.SetByte(CPatch::kRangesOffset + 4, 2);
  EXPECT_EQ(loaded.Ranges().GetVelocityRangeMode(), 2u);
  EXPECT_EQ(loaded.GetByte(CPatch::kWorkingSize), 0u);
}

}  // namespace
