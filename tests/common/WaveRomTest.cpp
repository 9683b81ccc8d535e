/*
 * Checks how a block of wave ROM pages is filled from plain files, from one group of a base data
 * archive, and from a path that is a FIFO. The file and archive tests write pages into the
 * temporary folder, load them into a new CWaveRom and compare sizes, bytes and step counts. Pages
 * differ by fill value and carry one marker byte, so a swapped or shifted page shows. A CWaveRom
 * takes one successful load; a second one on the same object is expected to fail.
 */
#include "common/WaveRom.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/FileIo.h"
#include "platform/LoadingWindow.h"
#include "soundlib/DataArchive.h"
#include "soundlib/TempFolder.h"
#include "tests/support/FifoCheck.h"

namespace {

// Counts the loading window's steps and keeps them off standard error.
struct StepCounter : ILoadingWindowObserver {
  uint32_t steps = 0;
  // Registers itself as observer while being built and keeps the one it displaced, which the
  // destructor puts back.
  ILoadingWindowObserver* previous = SetLoadingWindowObserver(this);
  ~StepCounter() override { SetLoadingWindowObserver(previous); }
  // Keeps the latest step number, not a count of calls, so two pages must end at 2.
  void OnStep(uint32_t s, uint32_t) override { steps = s; }
};

class WaveRomTest : public TempFolderTest {
 protected:
  // Two groups: group 0 holds page a, group 1 pages b and a.
  std::string BuildArchive() {
    EXPECT_TRUE(WriteWholeFile(PathOf("a"), Page(3)));
    EXPECT_TRUE(WriteWholeFile(PathOf("b"), Page(4)));
    EXPECT_TRUE(WriteWholeFile(PathOf("t"), std::vector<uint8_t>(20, 1)));
    DataArchiveDescription description;
    for (int i = 0; i < 256; ++i) description.permutation[i] = static_cast<uint8_t>(255 - i);
    description.patchPath = description.rhythmPath = PathOf("t");
    // Group 2 is counted but keeps an empty romPaths, which gives the empty-block case; index 3 is
    // then the first one out of range.
    description.groupCount = 3;
    for (int g = 0; g < 3; ++g) {
      description.groups[g].spfPath = description.groups[g].wpfPath = PathOf("t");
    }
    description.groups[0].romPaths = {PathOf("a")};
    // b comes before a here, so loading in name order or from group 0 would be noticed.
    description.groups[1].romPaths = {PathOf("b"), PathOf("a")};
    EXPECT_TRUE(CDataArchive::Build(PathOf("base.dat"), description, nullptr));
    return PathOf("base.dat");
  }

  static std::vector<uint8_t> Page(uint8_t fill) {
    std::vector<uint8_t> page(CWaveRom::kPageSize, fill);
    // Page(4) holds 5 at offset 12345 and 4 elsewhere.
    page[12345] = static_cast<uint8_t>(fill + 1);
    return page;
  }

  StepCounter m_counter;
};

TEST_F(WaveRomTest, LoadFilesNeedsWholePages) {
  ASSERT_TRUE(WriteWholeFile(PathOf("a"), Page(3)));
  ASSERT_TRUE(WriteWholeFile(PathOf("b"), Page(4)));
  ASSERT_TRUE(WriteWholeFile(PathOf("short"), std::vector<uint8_t>(CWaveRom::kPageSize - 1)));
  ASSERT_TRUE(WriteWholeFile(PathOf("long"), std::vector<uint8_t>(CWaveRom::kPageSize + 1)));
  CWaveRom rom;
  CLoadingWindow window;
  ASSERT_TRUE(rom.LoadFiles({PathOf("a"), PathOf("b")}, &window));
  EXPECT_EQ(window.Steps(), 2u);
  EXPECT_EQ(m_counter.steps, 2u);
  EXPECT_EQ(rom.GetPageCount(), 2u);
  EXPECT_EQ(rom.GetData()[CWaveRom::kPageSize + 12345], 5);
  EXPECT_FALSE(rom.LoadFiles({PathOf("a")}));  // already holds a block

  CWaveRom shortRom;
  EXPECT_FALSE(shortRom.LoadFiles({PathOf("a"), PathOf("short")}));
  CWaveRom longRom;
  EXPECT_FALSE(longRom.LoadFiles({PathOf("long")}));
  CWaveRom missing;
  EXPECT_FALSE(missing.LoadFiles({PathOf("none")}));
  CWaveRom tooMany;
  // Each path names an existing whole page, so the count alone, one above kMaxPages, causes the
  // refusal.
  EXPECT_FALSE(tooMany.LoadFiles(std::vector<std::string>(CWaveRom::kMaxPages + 1, PathOf("a"))));
  CWaveRom one;
  // LoadFile, unlike LoadFiles, accepts a size that is not a whole page.
  ASSERT_TRUE(one.LoadFile(PathOf("short")));
  EXPECT_EQ(one.GetSize(), CWaveRom::kPageSize - 1);
  EXPECT_FALSE(one.LoadFile(PathOf("short")));  // already holds a block
}

TEST_F(WaveRomTest, LoadFromArchiveReadsTheGroupsPages) {
  const std::string path = BuildArchive();
  CWaveRom rom;
  CLoadingWindow window;
  ASSERT_TRUE(rom.LoadFromArchive(path, 1, &window));
  EXPECT_EQ(window.Steps(), 2u);
  ASSERT_EQ(rom.GetSize(), 2u * CWaveRom::kPageSize);
  const std::vector<uint8_t> b = Page(4), a = Page(3);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), rom.GetData()));
  EXPECT_TRUE(std::equal(a.begin(), a.end(), rom.GetData() + CWaveRom::kPageSize));
  EXPECT_FALSE(rom.LoadFromArchive(path, 0));  // already holds a block

  CWaveRom none;
  EXPECT_FALSE(none.LoadFromArchive(path, 3));  // beyond the group count
  EXPECT_FALSE(none.LoadFromArchive(PathOf("missing.dat"), 0));
  // A counted group without ROM files gives an empty block, so its waves play silence.
  CWaveRom empty;
  ASSERT_TRUE(empty.LoadFromArchive(path, 2));
  EXPECT_EQ(empty.GetSize(), 0u);
  EXPECT_NE(empty.GetData(), nullptr);
}

TEST_F(WaveRomTest, AFifoAtARomOrBaseDataPathIsRefusedWithoutBlocking) {
  // The || goes on only after a refusal, so a false result means both loaders were tried and
  // refused.
  EXPECT_TRUE(fifotest::RefusedWithoutBlocking(PathOf("rom"), [](const std::string& path) {
    CWaveRom rom;
    return rom.LoadFiles(std::vector<std::string>{path}) || rom.LoadFile(path);
  }));
  EXPECT_TRUE(fifotest::RefusedWithoutBlocking(PathOf("base.dat"), [](const std::string& path) {
    CWaveRom rom;
    return CArchiveSectionReader().Open(path) || rom.LoadFromArchive(path, 0);
  }));
}

}  // namespace
