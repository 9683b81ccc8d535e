/*
 * Checks that CWaveRom joins ROM pages into one block in the order asked for, from separate files
 * or from one group of an archive. The files and archives are written to the test's temporary
 * folder first. The progress callback is counted to show that it runs once per page.
 */
#include "soundlib/WaveRom.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/FileIo.h"
#include "soundlib/DataArchive.h"
#include "TempFolder.h"

namespace {

using WaveRomTest = TempFolderTest;

// One byte differs from the rest, so a page that is shifted or swapped with another is noticed.
std::vector<uint8_t> Page(uint8_t fill) {
  std::vector<uint8_t> page(CWaveRom::kPageSize, fill);
  page[12345] = static_cast<uint8_t>(fill + 1);
  return page;
}

TEST_F(WaveRomTest, LoadFilesNeedsWholePages) {
  ASSERT_TRUE(WriteWholeFile(PathOf("a"), Page(3)));
  ASSERT_TRUE(WriteWholeFile(PathOf("b"), Page(4)));
  ASSERT_TRUE(WriteWholeFile(PathOf("short"), std::vector<uint8_t>(CWaveRom::kPageSize - 1)));
  CWaveRom rom;
  int steps = 0;
  ASSERT_TRUE(rom.LoadFiles({PathOf("a"), PathOf("b")}, [&] { ++steps; }));
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(rom.GetPageCount(), 2u);
  EXPECT_EQ(rom.GetData()[CWaveRom::kPageSize + 12345], 5);
  EXPECT_FALSE(rom.LoadFiles({PathOf("a")}));  // already holds a block

  CWaveRom shortRom;
  EXPECT_FALSE(shortRom.LoadFiles({PathOf("a"), PathOf("short")}));
  CWaveRom missing;
  EXPECT_FALSE(missing.LoadFiles({PathOf("none")}));
  CWaveRom one;
  // LoadFile accepts any size, whereas LoadFiles refused this same file for being a byte short of
  // a page.
  ASSERT_TRUE(one.LoadFile(PathOf("short")));
  EXPECT_EQ(one.GetSize(), CWaveRom::kPageSize - 1);
}

TEST_F(WaveRomTest, LoadFromArchiveReadsTheGroupsPages) {
  ASSERT_TRUE(WriteWholeFile(PathOf("a"), Page(3)));
  ASSERT_TRUE(WriteWholeFile(PathOf("b"), Page(4)));
  ASSERT_TRUE(WriteWholeFile(PathOf("t"), std::vector<uint8_t>(20, 1)));
  DataArchiveDescription description;
  // Reversing the byte values uses each of the 256 once, so the mapping can be undone.
  for (int i = 0; i < 256; ++i) description.permutation[i] = static_cast<uint8_t>(255 - i);
  description.patchPath = description.rhythmPath = PathOf("t");
  description.groupCount = 2;
  for (int g = 0; g < 2; ++g) {
    description.groups[g].spfPath = description.groups[g].wpfPath = PathOf("t");
  }
  description.groups[0].romPaths = {PathOf("a")};
  // Group 1 differs from group 0 in page count and order, so reading the wrong group would fail
  // the checks below.
  description.groups[1].romPaths = {PathOf("b"), PathOf("a")};
  ASSERT_TRUE(CDataArchive::Build(PathOf("base.dat"), description, nullptr));
  CWaveRom rom;
  int steps = 0;
  ASSERT_TRUE(rom.LoadFromArchive(PathOf("base.dat"), 1, [&] { ++steps; }));
  EXPECT_EQ(steps, 2);
  ASSERT_EQ(rom.GetSize(), 2u * CWaveRom::kPageSize);
  const std::vector<uint8_t> b = Page(4), a = Page(3);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), rom.GetData()));
  EXPECT_TRUE(std::equal(a.begin(), a.end(), rom.GetData() + CWaveRom::kPageSize));
  CWaveRom none;
  // Groups are counted from 0, so 2 is just past the end.
  EXPECT_FALSE(none.LoadFromArchive(PathOf("base.dat"), 2));
  EXPECT_FALSE(none.LoadFromArchive(PathOf("missing.dat"), 0));
}

}  // namespace
