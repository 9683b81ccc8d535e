/*
 * Builds small archives in a temporary folder and checks that what CDataArchive::Build writes is
 * what Open, GetSectionSize and ReadSection give back. The fixture keeps the plain bytes of each
 * section, so a test can compare them after the round trip through the 256-byte permutation table.
 * Other tests look at the stored bytes directly, hand Build faulty descriptions, or change single
 * header words of a good archive and expect Open to refuse it. Sections are stored in whole blocks
 * of 256 bytes, which explains most of the sizes and offsets used here.
 */
#include "soundlib/DataArchive.h"

#include <gtest/gtest.h>

#include <numeric>

#include "TempFolder.h"
#include "platform/FileIo.h"

namespace {

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  // The i / 256 term makes neighbouring blocks differ. 131 * 256 is a multiple of 256, so without
  // it each block would repeat the first, and a read from the wrong block would pass. With seed 1,
  // byte 0 is 7 and byte 256 is 8.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + seed * 7 + i / 256) & 255);
  return bytes;
}

// Stores the value low byte first, as the header words are: 429 (0x1AD) becomes AD 01 00 00.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class DataArchiveTest : public TempFolderTest {
 protected:
  // Writes the section files and builds an archive of one group with two ROM pages.
  std::string BuildArchive(const uint8_t table[256]) {
    // The lengths cover both padding cases: 1000, 300 and 36 bytes grow to 1024, 512 and 256,
    // while 512 is whole blocks already.
    m_patch = Pattern(1000, 1);
    m_rhythm = Pattern(512, 2);
    m_spf = Pattern(300, 3);
    m_wpf = Pattern(36, 4);
    m_rom0 = Pattern(CDataArchive::kRomPageSize, 5);
    m_rom1 = Pattern(CDataArchive::kRomPageSize, 6);
    DataArchiveDescription description;
    for (int i = 0; i < 5; ++i) description.words[i] = 100 + i;
    std::copy(table, table + 256, description.permutation);
    description.patchPath = Write("patch", m_patch);
    description.rhythmPath = Write("rhythm", m_rhythm);
    description.groupCount = 1;
    description.groups[0].spfPath = Write("spf", m_spf);
    description.groups[0].wpfPath = Write("wpf", m_wpf);
    description.groups[0].romPaths = {Write("rom0", m_rom0), Write("rom1", m_rom1)};
    const std::string target = PathOf("base.dat");
    Progress progress;
    // ASSERT_TRUE needs a function without a return value, so a failed build is only recorded
    // here; the caller's own ASSERT on the returned path then ends the test.
    EXPECT_TRUE(CDataArchive::Build(target, description, &progress));
    // Progress counts ROM files only: the patch, rhythm, spf and wpf sections are written too but
    // do not add to the 2.
    EXPECT_EQ(progress.total, 2u);
    EXPECT_EQ(progress.last, 2u);
    return target;
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = PathOf(name);
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
  }
  struct Progress : IArchiveProgress {
    void OnBegin(uint32_t count) override { total = count; }
    void OnRomFileWritten(uint32_t count) override { last = count; }
    uint32_t total = 0, last = 0;
  };

  std::vector<uint8_t> m_patch, m_rhythm, m_spf, m_wpf, m_rom0, m_rom1;
};

TEST_F(DataArchiveTest, BuiltArchiveReadsBackEverySection) {
  uint8_t table[256];
  // 37 is odd, so the table takes each value 0..255 once. Applying it twice does not restore a
  // byte, so a reader that used the table in the writing direction would fail here.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((i * 37 + 11) & 255);
  CDataArchive archive;
  ASSERT_TRUE(archive.Open(BuildArchive(table)));
  EXPECT_EQ(archive.GetGroupCount(), 1u);
  EXPECT_EQ(archive.GetDescriptionWord(4), 104u);
  std::vector<uint8_t> section;
  ASSERT_TRUE(archive.ReadSection(CDataArchive::kPresetPatch, 0, section));
  ASSERT_EQ(section.size(), 1024u);  // padded to whole blocks with zeros
  EXPECT_TRUE(std::equal(m_patch.begin(), m_patch.end(), section.begin()));
  EXPECT_EQ(section[1023], 0);
  ASSERT_TRUE(archive.ReadSection(CDataArchive::kPresetRhythm, 0, section));
  EXPECT_EQ(section, m_rhythm);
  ASSERT_TRUE(archive.ReadSection(CDataArchive::kWpf, 0, section));
  EXPECT_TRUE(std::equal(m_wpf.begin(), m_wpf.end(), section.begin()));
  EXPECT_EQ(archive.GetSectionSize(CDataArchive::kRom, 0), 2 * CDataArchive::kRomPageSize);
  // The second ROM file of the ROM section.
  std::vector<uint8_t> page(CDataArchive::kRomPageSize);
  // The last two arguments are the offset inside the section and the length; starting one page in
  // skips m_rom0.
  ASSERT_TRUE(
      archive.ReadSection(CDataArchive::kRom, page.data(), 0, CDataArchive::kRomPageSize, CDataArchive::kRomPageSize));
  EXPECT_EQ(page, m_rom1);
  // A part of a section, shorter than a block.
  uint8_t part[10];
  // The offset has to lie on a block boundary, the length does not. This block holds 44 bytes of
  // m_spf followed by padding.
  ASSERT_TRUE(archive.ReadSection(CDataArchive::kSpf, part, 0, 256, 10));
  EXPECT_TRUE(std::equal(part, part + 10, m_spf.begin() + 256));
}

TEST_F(DataArchiveTest, IdentityAndReversedTablesStoreBlocksAsTheySay) {
  uint8_t identity[256], reversed[256];
  for (int i = 0; i < 256; ++i) {
    identity[i] = static_cast<uint8_t>(i);
    reversed[i] = static_cast<uint8_t>(255 - i);
  }
  const std::vector<uint8_t> plain = Pattern(512, 9);
  std::vector<uint8_t> stored(512);
  ASSERT_TRUE(CDataArchive::PermuteBlocks(stored.data(), plain.data(), 512, identity));
  EXPECT_EQ(stored, plain);
  ASSERT_TRUE(CDataArchive::PermuteBlocks(stored.data(), plain.data(), 512, reversed));
  // Each block is reversed on its own, so byte 256 comes from the end of the second block and not
  // from the first.
  EXPECT_EQ(stored[0], plain[255]);
  EXPECT_EQ(stored[256], plain[511]);
  EXPECT_FALSE(CDataArchive::PermuteBlocks(stored.data(), plain.data(), 300, reversed));

  CDataArchive archive;
  ASSERT_TRUE(archive.Open(BuildArchive(reversed)));
  std::vector<uint8_t> raw;
  ASSERT_TRUE(ReadWholeFile(PathOf("base.dat"), 1 << 23, raw));
  const uint64_t at = archive.GetSectionOffset(CDataArchive::kPresetRhythm, 0);
  // Reading the raw file shows the order on disk, which a round trip through ReadSection would
  // hide.
  EXPECT_EQ(raw[at], m_rhythm[255]);
  EXPECT_EQ(raw[at + 255], m_rhythm[0]);
}

TEST_F(DataArchiveTest, BuildRefusesBadDescriptions) {
  DataArchiveDescription description;
  std::iota(description.permutation, description.permutation + 256, 0);
  description.patchPath = Write("patch", Pattern(10, 1));
  description.rhythmPath = description.patchPath;
  description.permutation[7] = 8;  // 7 missing
  EXPECT_FALSE(CDataArchive::Build(PathOf("a.dat"), description, nullptr));
  // Each fault is mended before the next is put in, so that every refusal has a single cause.
  description.permutation[7] = 7;
  description.groupCount = 6;
  EXPECT_FALSE(CDataArchive::Build(PathOf("a.dat"), description, nullptr));
  description.groupCount = 1;
  description.groups[0].spfPath = description.patchPath;
  description.groups[0].wpfPath = description.patchPath;
  description.groups[0].romPaths = {Write("short", Pattern(CDataArchive::kRomPageSize - 1, 2))};
  EXPECT_FALSE(CDataArchive::Build(PathOf("a.dat"), description, nullptr));
  EXPECT_FALSE(FileExists(PathOf("a.dat")));
}

TEST_F(DataArchiveTest, UnknownKindsAndGroupsHaveNoSection) {
  uint8_t table[256];
  std::iota(table, table + 256, 0);
  CDataArchive archive;
  ASSERT_TRUE(archive.Open(BuildArchive(table)));
  // An unknown kind gets the offset just behind the 428-byte header, so only the size of 0 tells
  // that there is no section.
  EXPECT_EQ(archive.GetSectionOffset(7, 0), 428u);
  EXPECT_EQ(archive.GetSectionSize(7, 0), 0u);
  EXPECT_EQ(archive.GetSectionSize(CDataArchive::kSpf, 1), 0u);  // beyond the group count
  EXPECT_EQ(archive.GetSectionSize(CDataArchive::kSpf, 9), 0u);
  uint8_t out[256];
  // The 300 bytes of the section take up 512 after padding, so offset 512 is already its end.
  EXPECT_FALSE(archive.ReadSection(CDataArchive::kSpf, out, 0, 512, 256));  // past the end
  EXPECT_FALSE(archive.ReadSection(CDataArchive::kSpf, out, 0, 1, 10));     // inside a block
}

// Headers that would make a reader go past a section or the file are refused.
TEST_F(DataArchiveTest, OpenRefusesUnsoundHeaders) {
  uint8_t table[256];
  std::iota(table, table + 256, 0);
  std::vector<uint8_t> good;
  ASSERT_TRUE(ReadWholeFile(BuildArchive(table), 1 << 23, good));
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // The + 4 selects the size word of a section's entry. One page plus 256 bytes is whole blocks
  // and still fits in the file, so only the rule of whole pages can refuse it.
  const Case cases[] = {
      {"header size", 0, 429},
      {"group count above the five slots", 304, 6},
      {"section size not whole blocks", 288 + 4, 1000},
      {"section past the end of the file", 296, 0x7FFFFF00},
      {"ROM section not whole pages", 388 + 4, CDataArchive::kRomPageSize + 256},
      {"ROM section of 33 pages", 388 + 4, 33 * CDataArchive::kRomPageSize},
  };
  // One object goes through all the cases, so each refusal must also leave it closed and ready for
  // another Open.
  CDataArchive archive;
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    PutWord(bad, c.at, c.value);
    const std::string path = Write("bad.dat", bad);
    EXPECT_FALSE(archive.Open(path)) << c.what;
    EXPECT_FALSE(archive.IsOpen()) << c.what;
  }
  // 427 bytes is one byte less than the header.
  const std::string shortPath = Write("short.dat", std::vector<uint8_t>(good.begin(), good.begin() + 427));
  EXPECT_FALSE(archive.Open(shortPath));
  EXPECT_FALSE(archive.IsOpen());
  EXPECT_FALSE(archive.Open(PathOf("missing.dat")));
}

}  // namespace
