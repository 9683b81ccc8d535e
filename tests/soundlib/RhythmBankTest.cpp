/*
 * Checks how a bank of rhythm sets is packed, loaded from memory or a file, listed and filled. The
 * packed form is a 20-byte header, then one 512-byte head for each set, then the keys of 121
 * bytes, which the heads reach through big-endian offsets counted from the start of the data. Most
 * tests pack a source bank, sometimes alter an offset or cut the bytes, and load the result into
 * another bank. Since a load prints the key names, standard output is captured around it, both to
 * keep the test log quiet and to compare the listing.
 */
#include "soundlib/RhythmBank.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/FileIo.h"

namespace {

uint32_t BigEndian32(const std::vector<uint8_t>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}
// Fills from the last byte backwards, taking the low eight bits of v each time, so the highest
// byte lands at d[at].
void PutBigEndian32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) d[at + i] = static_cast<uint8_t>(v);
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns a vector.
std::vector<uint8_t> PackBank(const CRhythmBank& bank, uint32_t first, uint32_t count) {
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0;
  EXPECT_TRUE(bank.Pack(buffer, size, first, count));
  return std::vector<uint8_t>(buffer.get(), buffer.get() + size);
}

// Loads quietly; the loaders list every key on standard output.
bool LoadQuietly(CRhythmBank& bank, const std::vector<uint8_t>& data, bool intoExisting, uint32_t first,
                 std::string* listing = nullptr) {
  // The capture has to be ended before returning, whether the load worked or not, because only one
  // capture of standard output can be active at a time.
  testing::internal::CaptureStdout();
  const bool ok = bank.LoadFromMem(data.data(), data.size(), intoExisting, first);
  const std::string out = testing::internal::GetCapturedStdout();
  if (listing != nullptr) *listing = out;
  return ok;
}

// Gives each key its own name, such as Kit0 to Kit87, so that a key loaded into the wrong place
// changes both the comparison and the listing.
CRhythmSet NamedSet(const char* name) {
  CRhythmSet set;
  set.Common().SetName(name);
  for (int k = 0; k < CRhythmSet::kKeys; ++k) set.Key(k)->SetName((std::string(name) + std::to_string(k)).c_str());
  return set;
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need a folder get
// their own.
class RhythmBankFileTest : public TempFolderTest {};

TEST(RhythmBank, PackedFormLayout) {
  CRhythmBank bank;
  ASSERT_TRUE(bank.Allocate(36));
  const std::vector<uint8_t> packed = PackBank(bank, 0, 36);
  // 20 for the header + 36 * 512 for the heads + 36 * 88 * 121 for the keys = 401780.
  ASSERT_EQ(packed.size(), 401780u);
  EXPECT_EQ(packed[1], 36);
  EXPECT_EQ(BigEndian32(packed, 4), 20u);
  // The unpacked-offset size of one set: 160 bytes of common data and 88 keys of 121 bytes make
  // 10808.
  EXPECT_EQ(BigEndian32(packed, 8), 10808u);
  // In a head, the 160 common bytes are followed by 88 key offsets of four bytes, which gives 160
  // + 352 = 512.
  EXPECT_EQ(BigEndian32(packed, 20 + 160), 20u + 512 * 36) << "key 0 of set 0 follows the heads";
  EXPECT_EQ(BigEndian32(packed, 20 + 512 * 35 + 160 + 4 * 87) + 121, packed.size());

  CRhythmBank two;
  ASSERT_TRUE(two.Allocate(2));
  // Packs only the second set. Its first key is at 20 + 512 = 532, just as if it were set 0.
  const std::vector<uint8_t> one = PackBank(two, 1, 1);
  EXPECT_EQ(BigEndian32(one, 20 + 160), 532u) << "offsets do not shift with the first index";
  // An empty range starting right at the end is allowed and gives the header alone, with 0x2A38 =
  // 10808 as the set size.
  EXPECT_EQ(PackBank(two, 2, 0),
            std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0x2A, 0x38, 0, 0, 0, 0, 0, 0, 0, 0}));
  std::unique_ptr<uint8_t[]> none;
  size_t size = 0;
  EXPECT_FALSE(two.Pack(none, size, 1, 2));
  EXPECT_EQ(none, nullptr);
}

TEST(RhythmBank, LoadIntoExistingReplacesOnlyTheLoadedSets) {
  CRhythmBank source;
  ASSERT_TRUE(source.Allocate(3));
  source.Fill(0, 3, NamedSet("Kit"));
  const std::vector<uint8_t> packed = PackBank(source, 0, 3);

  CRhythmBank bank;
  ASSERT_TRUE(bank.Allocate(36));
  std::string listing;
  ASSERT_TRUE(LoadQuietly(bank, packed, true, 0, &listing));
  EXPECT_EQ(listing, "") << "a bank whose header was never loaded lists nothing";
  // The three source sets are equal, so record 0 stands for all of them. Sets 3 to 35 keep their
  // defaults and must differ from it.
  for (uint32_t i = 0; i < 36; ++i) EXPECT_EQ(*bank.GetRecord(i) == *source.GetRecord(0), i < 3) << i;
  // Sets 34 to 36 would be needed, and the bank ends at 35.
  EXPECT_FALSE(LoadQuietly(bank, packed, true, 34));
}

TEST(RhythmBank, ListingNamesEveryKeyOfTheLoadedSets) {
  CRhythmBank source;
  ASSERT_TRUE(source.Allocate(2));
  source.Fill(0, 2, NamedSet("Drum"));
  CRhythmBank bank;
  std::string listing;
  ASSERT_TRUE(LoadQuietly(bank, PackBank(source, 0, 2), false, 0, &listing));
  std::string expected;
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < 88; ++k) {
      char line[32];
      // Key numbers count from 0 again in each set, and names are padded or cut to twelve
      // characters.
      std::snprintf(line, sizeof line, "%02d: %-12.12s\n", k, ("Drum" + std::to_string(k)).c_str());
      expected += line;
    }
  }
  EXPECT_EQ(listing, expected);
}

TEST(RhythmBank, BadKeyOffsetsAndShortHeadsFail) {
  CRhythmBank source;
  ASSERT_TRUE(source.Allocate(1));
  const std::vector<uint8_t> good = PackBank(source, 0, 1);
  struct Case {
    const char* what;
    uint32_t offset;
    bool ok;
  };
  // The last key starts 121 bytes before the end, so one byte later is already too far. 0xFFFFFFF0
  // + 121 is 105 in 32-bit arithmetic, which would look like a valid end; the sum has to be made
  // in a wider type or avoided.
  const Case cases[] = {
      {"last key fits", static_cast<uint32_t>(good.size() - 121), true},
      {"one byte past the end", static_cast<uint32_t>(good.size() - 120), false},
      {"wraps in 32 bits", 0xFFFFFFF0u, false},
      {"inside the header (memory form allows it)", 0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data = good;
    // Overwrites the offset of key 7 in set 0, at byte 208, and leaves the rest of the data valid.
    PutBigEndian32(data, 20 + 160 + 4 * 7, c.offset);
    CRhythmBank bank;
    EXPECT_EQ(LoadQuietly(bank, data, false, 0), c.ok) << c.what;
  }
  // One byte short of a complete first head.
  std::vector<uint8_t> shortHead(good.begin(), good.begin() + 20 + 511);
  CRhythmBank bank;
  EXPECT_FALSE(LoadQuietly(bank, shortHead, false, 0));
  EXPECT_EQ(bank.GetCount(), 0) << "nothing changed";
}

TEST_F(RhythmBankFileTest, FileRoundTripAndHardenedOffsets) {
  CRhythmBank source;
  ASSERT_TRUE(source.Allocate(3));
  // Only the middle set is named, so sets stored or read in the wrong order would change the
  // repacked bytes.
  source.Fill(1, 1, NamedSet("Mid"));
  const std::vector<uint8_t> packed = PackBank(source, 0, 3);
  ASSERT_TRUE(WriteWholeFile(PathOf("RHYTHM.BIN"), packed));
  CRhythmBank loaded;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(loaded.LoadFromFile(PathOf("RHYTHM.BIN")));
  // Each line has 17 characters: two digits, a colon and a blank, twelve for the name and the
  // newline.
  EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 3u * 88 * 17);
  EXPECT_EQ(PackBank(loaded, 0, 3), packed);

  // A file's key offsets below the header size, and a file whose heads are cut, are refused.
  std::vector<uint8_t> low = packed;
  // One below the 20-byte header. The memory loader accepts even offset 0, so this limit is
  // peculiar to files.
  PutBigEndian32(low, 20 + 160, 19);
  ASSERT_TRUE(WriteWholeFile(PathOf("low"), low));
  // Keeps the heads of two sets while the header still announces three.
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + 20 + 512 * 2);
  ASSERT_TRUE(WriteWholeFile(PathOf("cut"), cut));
  for (const char* name : {"low", "cut", "missing"}) {
    CRhythmBank bank;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bank.LoadFromFile(PathOf(name))) << name;
    // A refused file must print nothing, so the listing may start only after the checks have
    // passed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
  }
}

TEST(RhythmBank, FillCutsAtTheEnd) {
  CRhythmBank bank;
  ASSERT_TRUE(bank.Allocate(36));
  const CRhythmSet seed = NamedSet("Seed");
  // Asks for 36 sets from 30 on; only 30 to 35 exist, and the call still succeeds. A start at 36
  // leaves nothing to fill and fails.
  EXPECT_TRUE(bank.Fill(30, 36, seed));
  EXPECT_TRUE(*bank.GetRecord(35) == seed);
  EXPECT_FALSE(*bank.GetRecord(29) == seed);
  EXPECT_FALSE(bank.Fill(36, 1, seed));
}

}  // namespace
