/*
 * Checks that a bank of patches packs into its big-endian image and loads back from memory or from
 * a file. The image is a 14-byte header followed by records of 574 bytes. PackBank produces it,
 * and loading either replaces the bank's content or fills a range of an existing bank. The range
 * and short-data tests also check that a refused call leaves outputs and records as they were.
 */
#include "soundlib/PatchBank.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RecordFill.h"
#include "TempFolder.h"
#include "platform/FileIo.h"

namespace {

class PatchBankFileTest : public TempFolderTest {};

// Copies the image into a vector that tests can compare and edit. A failed Pack is reported
// without stopping the test; buffer and size then stay null and 0, which gives an empty vector.
std::vector<uint8_t> PackBank(const CPatchBank& bank, uint32_t first, uint32_t count) {
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0;
  EXPECT_TRUE(bank.Pack(buffer, size, first, count));
  return std::vector<uint8_t>(buffer.get(), buffer.get() + size);
}

CPatch NamedPatch(const char* name) {
  CPatch patch;
  patch.Common().SetName(name);
  return patch;
}

TEST(PatchBank, EmptyPackIsTheBareHeader) {
  CPatchBank bank;
  ASSERT_TRUE(bank.Allocate(3));
  // The first two bytes are the record count, 0x0E is the header length of 14 and 0x023E is the
  // record size of 574. The same numbers give the size checked below: 14 + 216 * 574 = 123998.
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0x0E, 0, 0, 0x02, 0x3E, 0, 0};
  EXPECT_EQ(PackBank(bank, 3, 0), expected);
  EXPECT_EQ(CPatchBank::GetPackedSize(216), 123998u);
}

TEST(PatchBank, PackRangeChecksHandOutNothing) {
  CPatchBank bank;
  ASSERT_TRUE(bank.Allocate(4));
  std::unique_ptr<uint8_t[]> buffer;
  // No image has this size, so a write to it by a failing call would be seen.
  size_t size = 99;
  // 1 + 4 runs past the 4 records, and a start of 5 is outside even for a count of 0. A start of 4
  // with nothing to pack is still accepted.
  EXPECT_FALSE(bank.Pack(buffer, size, 1, 4));
  EXPECT_FALSE(bank.Pack(buffer, size, 5, 0));
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(size, 99u);
  EXPECT_TRUE(bank.Pack(buffer, size, 4, 0));
}

TEST_F(PatchBankFileTest, RandomBankRoundTripsThroughMemoryAndFile) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(3);
  CPatchBank bank;
  ASSERT_TRUE(bank.Allocate(5));
  const FieldDescriptor* t = FieldTable();
  for (uint32_t i = 0; i < 5; ++i) {
    CPatch& patch = *bank.GetRecord(i);
    FillFitting(patch.Common().Data(), t + kRowPatchCommon, kPatchCommonFields, rng);
    for (int p = 0; p < 4; ++p) FillFitting(patch.Partial(p).Data(), t + kRowPatchPartial, kPatchPartialFields, rng);
  }
  // Packing starts at record 1 to show that the start is honoured: loaded record i must equal
  // source record 1 + i.
  const std::vector<uint8_t> packed = PackBank(bank, 1, 3);
  ASSERT_EQ(packed.size(), 14u + 3 * 574);
  EXPECT_EQ(packed[1], 3);

  CPatchBank loaded;
  ASSERT_TRUE(loaded.LoadFromMem(packed.data(), packed.size(), false, 0));
  ASSERT_EQ(loaded.GetCount(), 3);
  EXPECT_TRUE(std::equal(packed.begin(), packed.begin() + 14, loaded.GetHeader().begin()));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(*loaded.GetRecord(i) == *bank.GetRecord(1 + i)) << i;
  EXPECT_EQ(PackBank(loaded, 0, 3), packed) << "what was read writes back the same bytes";

  const std::string path = PathOf("PATCH.BIN");
  ASSERT_TRUE(WriteWholeFile(path, packed));
  CPatchBank fromFile;
  ASSERT_TRUE(fromFile.LoadFromFile(path));
  EXPECT_EQ(PackBank(fromFile, 0, 3), packed);
}

TEST(PatchBank, DefaultRecordLoadsBackAsANewPatch) {
  CPatchBank bank;
  ASSERT_TRUE(bank.Allocate(1));
  const std::vector<uint8_t> packed = PackBank(bank, 0, 1);
  CPatchBank loaded;
  ASSERT_TRUE(loaded.LoadFromMem(packed.data(), packed.size(), false, 0));
  ASSERT_EQ(loaded.GetCount(), 1);
  EXPECT_TRUE(*loaded.GetRecord(0) == CPatch());
}

TEST(PatchBank, ShortDataFailsAndChangesNothing) {
  CPatchBank source;
  ASSERT_TRUE(source.Allocate(2));
  std::vector<uint8_t> packed = PackBank(source, 0, 2);
  packed[1] = 3;  // announces one record more than it holds

  CPatchBank bank;
  ASSERT_TRUE(bank.Allocate(1));
  bank.Fill(0, 1, NamedPatch("Kept"));
  // Three records need 14 + 3 * 574 = 1736 bytes and 1162 are there. The next call is one byte
  // short of a header.
  EXPECT_FALSE(bank.LoadFromMem(packed.data(), packed.size(), false, 0));
  EXPECT_FALSE(bank.LoadFromMem(packed.data(), 13, false, 0));
  EXPECT_FALSE(bank.LoadFromMem(nullptr, 0, false, 0));
  ASSERT_EQ(bank.GetCount(), 1);
  // A name comes back as 12 characters, padded with spaces, plus the terminator.
  char name[13];
  bank.GetRecord(0)->Common().GetName(name);
  EXPECT_STREQ(name, "Kept        ");
}

TEST(PatchBank, LoadIntoExistingRange) {
  CPatchBank source;
  ASSERT_TRUE(source.Allocate(36));
  source.Fill(0, 36, NamedPatch("Loaded"));
  const std::vector<uint8_t> packed = PackBank(source, 0, 36);

  CPatchBank bank;
  ASSERT_TRUE(bank.Allocate(216));
  // With true the bank keeps its 216 records and the data goes to records 36 to 71. With false, as
  // in the other tests, the bank takes its count from the data.
  ASSERT_TRUE(bank.LoadFromMem(packed.data(), packed.size(), true, 36));
  EXPECT_EQ(bank.GetCount(), 216);
  for (uint32_t i = 0; i < 216; ++i) {
    const bool loaded = i >= 36 && i < 72;
    EXPECT_EQ(*bank.GetRecord(i) == *source.GetRecord(0), loaded) << i;
  }
  EXPECT_FALSE(bank.LoadFromMem(packed.data(), packed.size(), true, 181)) << "181 + 36 runs past 216";
}

TEST(PatchBank, FillCutsAtTheEnd) {
  CPatchBank bank;
  ASSERT_TRUE(bank.Allocate(216));
  const CPatch seed = NamedPatch("Seed");
  EXPECT_TRUE(bank.Fill(180, 36, seed));
  EXPECT_FALSE(*bank.GetRecord(179) == seed);
  EXPECT_TRUE(*bank.GetRecord(180) == seed);
  EXPECT_TRUE(*bank.GetRecord(215) == seed);
  // 200 + 1000 is cut to records 200 to 215 and still succeeds. A start of 216 leaves nothing to
  // fill and fails.
  EXPECT_TRUE(bank.Fill(200, 1000, seed));
  EXPECT_FALSE(bank.Fill(216, 1, seed));
  EXPECT_EQ(bank.GetRecord(216), nullptr);
}

TEST_F(PatchBankFileTest, BadFilesAreRefused) {
  CPatchBank source;
  ASSERT_TRUE(source.Allocate(2));
  const std::vector<uint8_t> packed = PackBank(source, 0, 2);
  CPatchBank bank;
  EXPECT_FALSE(bank.LoadFromFile(PathOf("missing")));

  // One byte short of the two records that the header announces.
  std::vector<uint8_t> truncated(packed.begin(), packed.end() - 1);
  ASSERT_TRUE(WriteWholeFile(PathOf("short"), truncated));
  EXPECT_FALSE(bank.LoadFromFile(PathOf("short")));

  std::vector<uint8_t> oddStride = packed;
  oddStride[11] = 0x30;  // record size 560: records would not lie where they are read
  ASSERT_TRUE(WriteWholeFile(PathOf("stride"), oddStride));
  EXPECT_FALSE(bank.LoadFromFile(PathOf("stride")));

  ASSERT_TRUE(WriteWholeFile(PathOf("tiny"), std::vector<uint8_t>(10, 0)));
  EXPECT_FALSE(bank.LoadFromFile(PathOf("tiny")));
}

}  // namespace
