/*
 * Runs CWaveMemory::Load against small ROM files and base data files in a temporary folder, with a
 * registry override in place of the system registry. A test writes its files and sets the override
 * before it loads, because Load reads both. ROM bytes belong to the process and are shared between
 * instances, so the tests also watch SharedRomCount and InstanceCount, which must be back at zero
 * once the last instance is gone. BuildArchive makes the base data files that the later tests load
 * whole or damage on purpose.
 */
#include "engine/WaveMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "StreamTestSupport.h"
#include "common/ArchiveSectionReader.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"

using namespace streamtest;

namespace {

class WaveMemoryTest : public ::testing::Test {
 protected:
  // The override outlives a test body, so leaving it set would let the next test load through the
  // registry text of this one.
  void TearDown() override { ClearRegistryOverride(); }

  // A ROM file of one page whose first sample byte tells the files apart.
  std::string WriteRomFile(const std::string& name, uint8_t mark, uint32_t size = kPage) {
    std::vector<uint8_t> bytes(size, 0);
    // The mark sits on the first byte after the shift table; a file that ends within the table
    // gets none, which keeps the write inside the vector.
    if (size > kShiftTableBytes) bytes[kShiftTableBytes] = mark;
    std::string path = JoinPath(m_folder.Path(), name);
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
  }
  void UseRegistry(const std::vector<std::pair<std::string, std::string>>& values) {
    SetRegistryOverride(RegistryText(values), m_folder.Path());
  }

  TempFolder m_folder;
  LoadingRecorder m_quietLoading;  // keeps the progress off standard error
};

TEST_F(WaveMemoryTest, RomFilesFromTheRegistryLoadPerRomWithOneStepPerFile) {
  WriteRomFile("a0.rom", 1);
  WriteRomFile("a1.rom", 2);
  WriteRomFile("b0.rom", 3);
  UseRegistry({{"BaseDataFile", ""}, {"ROM000", "a0.rom"}, {"ROM001", "a1.rom"}, {"ROM000_01", "b0.rom"}});
  LoadingRecorder loading;
  CWaveMemory memory;
  ASSERT_TRUE(memory.Load(1024, 128, kKey));
  // A name without a suffix belongs to ROM 0 and the suffix _01 to ROM 1, so three files make two
  // ROMs. ROM 0 joins its two files in number order, which puts the mark of a1.rom one page after
  // that of a0.rom.
  EXPECT_EQ(CWaveMemory::SharedRomCount(), 2u);
  EXPECT_EQ(memory.RomSize(0), 2 * kPage);
  EXPECT_EQ(memory.RomSize(1), kPage);
  EXPECT_EQ(memory.RomData(0)[kShiftTableBytes], 1);
  EXPECT_EQ(memory.RomData(0)[kPage + kShiftTableBytes], 2);
  EXPECT_EQ(memory.RomData(1)[kShiftTableBytes], 3);
  EXPECT_EQ(memory.RomData(2), nullptr);
  EXPECT_EQ(loading.shows, 1);
  EXPECT_EQ(loading.range, 3u);
  EXPECT_EQ(loading.steps, 3u);
  EXPECT_EQ(loading.closes, 1);
  EXPECT_EQ(loading.caption, "Loading TALVEN Belvantine...");
  EXPECT_FLOAT_EQ(memory.m_maxStreamStep, 7.9140625f);
}

TEST_F(WaveMemoryTest, ValueNamesAreUpperCaseHexadecimal) {
  std::vector<std::pair<std::string, std::string>> values = {{"ROM000", "a.rom"}};
  for (int i = 0; i <= 10; ++i) {
    char name[16];
    // i = 10 prints ROM00A_02. A loader that counted in decimal would ask for ROM010_02, and
    // RomSize(2) would end at ten pages.
    std::snprintf(name, sizeof name, "ROM%03X_02", i);
    values.push_back({name, "b.rom"});
  }
  values.push_back({"ROM000_01", "a.rom"});
  WriteRomFile("a.rom", 1);
  WriteRomFile("b.rom", 2);
  UseRegistry(values);
  CWaveMemory memory;
  ASSERT_TRUE(memory.Load(16, 128, kKey));
  EXPECT_EQ(memory.RomSize(2), 11 * kPage);  // ROM00A_02 is its file 10
}

TEST_F(WaveMemoryTest, ASecondInstanceBindsTheLoadedRomsWithoutTheRegistry) {
  WriteRomFile("a0.rom", 7);
  UseRegistry({{"ROM000", "a0.rom"}});
  CWaveMemory first;
  ASSERT_TRUE(first.Load(1024, 128, kKey));
  ClearRegistryOverride();
  // With the key gone, a second read of the registry would fail as in LoadFailures, so success
  // here shows that the ROMs came from the first instance, which must still be alive.
  SetRegistryOverride("Windows Registry Editor Version 5.00\r\n", m_folder.Path());  // no key at all
  LoadingRecorder loading;
  CWaveMemory second;
  ASSERT_TRUE(second.Load(1024, 128, kKey));
  EXPECT_EQ(second.RomData(0), first.RomData(0));
  EXPECT_EQ(loading.shows, 0);
  EXPECT_EQ(CWaveMemory::InstanceCount(), 2);
}

TEST_F(WaveMemoryTest, TheLastInstanceReleasesTheSharedRoms) {
  WriteRomFile("a0.rom", 7);
  UseRegistry({{"ROM000", "a0.rom"}});
  {
    CWaveMemory memory;
    ASSERT_TRUE(memory.Load(8, 128, kKey));
    EXPECT_EQ(CWaveMemory::SharedRomCount(), 1u);
  }
  EXPECT_EQ(CWaveMemory::SharedRomCount(), 0u);
  EXPECT_EQ(CWaveMemory::InstanceCount(), 0);
}

TEST_F(WaveMemoryTest, LoadFailures) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> values;
    bool keyMissing;
    std::string message;  // empty: no box
  };
  WriteRomFile("good.rom", 1);
  WriteRomFile("short.rom", 1, kPage - 1);
  // A ROM that does not load names its file.
  auto romFailed = [&](const char* name) { return "can not load ROM file [" + JoinPath(m_folder.Path(), name) + "]"; };
  // In the short.rom case a good file comes before the bad one, so the failure also has to give
  // back what was already read. The six-ROM case names a good file throughout, so it is the number
  // of ROMs that makes it fail, and it does so without a box.
  std::vector<Case> cases = {
      {"plug-in key missing", {}, true, "Can not open registry. {C25C3D7B-0FBC-4dbb-BA9F-3A7DDEE3818D}"},
      {"a file one byte short",
       {{"ROM000", "good.rom"}, {"ROM001", "short.rom"}, {"ROM002", "good.rom"}},
       false,
       romFailed("short.rom")},
      {"a missing file", {{"ROM000", "good.rom"}, {"ROM000_01", "nothere.rom"}}, false, romFailed("nothere.rom")},
      {"six ROMs",
       {{"ROM000", "good.rom"},
        {"ROM000_01", "good.rom"},
        {"ROM000_02", "good.rom"},
        {"ROM000_03", "good.rom"},
        {"ROM000_04", "good.rom"},
        {"ROM000_05", "good.rom"}},
       false,
       ""},
      {"base data file that does not open", {{"BaseDataFile", "nothere.bin"}}, false, romFailed("nothere.bin")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.keyMissing) {
      SetRegistryOverride("Windows Registry Editor Version 5.00\r\n", m_folder.Path());
    } else {
      UseRegistry(c.values);
    }
    // Made anew for each case so that the texts start empty, and outside the inner scope so that
    // it still records while the instance is destroyed.
    BoxRecorder boxes;
    {
      CWaveMemory memory;
      EXPECT_FALSE(memory.Load(1024, 128, kKey));
      EXPECT_EQ(memory.Streams(), nullptr);
      EXPECT_EQ(memory.Rings(), nullptr);
    }
    EXPECT_EQ(CWaveMemory::InstanceCount(), 0);
    EXPECT_EQ(CWaveMemory::SharedRomCount(), 0u);
    if (!c.message.empty()) {
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_EQ(boxes.texts[0], c.message);
    } else {
      EXPECT_TRUE(boxes.texts.empty());
    }
  }
}

TEST_F(WaveMemoryTest, NoRomNamedLoadsWithNothingBound) {
  UseRegistry({{"BaseDataFile", ""}});
  CWaveMemory memory;
  ASSERT_TRUE(memory.Load(1024, 128, kKey));
  EXPECT_EQ(memory.RomData(0), nullptr);
  EXPECT_EQ(memory.RomSize(0), 0u);
}

TEST_F(WaveMemoryTest, ArraysRingsAndSpare) {
  UseRegistry({});
  CWaveMemory memory;
  ASSERT_TRUE(memory.Load(1024, 128, kKey));
  EXPECT_EQ(memory.GetStreamCount(), 1024u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(memory.Rings()) % 16, 0u);
  // Index 1024 is one past the stream count and still valid: it is the spare. A ring takes 1028
  // floats, or 4112 bytes, a multiple of 16, so the alignment of the first ring holds for those
  // after it.
  for (uint32_t i : {0u, 1u, 1023u, 1024u}) {
    EXPECT_EQ(memory.DecoderStates()[i].ring, memory.Rings() + i * 1028);
    EXPECT_EQ(memory.Streams()[i].phase, 0u);
    EXPECT_EQ(memory.DecoderStates()[i].writeIndex, 0u);
  }
  memory.Rings()[1025 * 1028 - 1] = 1.0f;  // the spare's ring is there too
}

TEST_F(WaveMemoryTest, PartListsHoldAStreamOnceInActivationOrder) {
  UseRegistry({});
  CWaveMemory memory;
  ASSERT_TRUE(memory.Load(16, 128, kKey));
  SampleStream* s = memory.Streams();
  EXPECT_TRUE(memory.AddToPartList(3, &s[5]));
  EXPECT_TRUE(memory.AddToPartList(3, &s[2]));
  // The second try for s[5] is refused and must not move it behind s[2]. Part 16 is refused for
  // its number, as s[1] is on no list.
  EXPECT_FALSE(memory.AddToPartList(3, &s[5]));
  EXPECT_FALSE(memory.AddToPartList(16, &s[1]));
  ASSERT_EQ(memory.PartList(3).Count(), 2u);
  EXPECT_EQ(memory.PartList(3).At(0), &s[5]);
  EXPECT_EQ(memory.PartList(3).At(1), &s[2]);
  EXPECT_TRUE(memory.RemoveFromPartList(3, &s[5]));
  EXPECT_FALSE(memory.RemoveFromPartList(3, &s[5]));
  EXPECT_EQ(memory.PartList(3).At(0), &s[2]);
}

TEST_F(WaveMemoryTest, UsageCountsFollowStartedAndStoppedAndThePeakIsTaken) {
  UseRegistry({});
  CWaveMemory memory;
  ASSERT_TRUE(memory.Load(16, 128, kKey));
  memory.ClearBlockCounts();
  memory.m_started = 5;
  memory.UpdateUsage();
  // Started and stopped count one block. If the 5 were still there at the second update, the
  // result would be 5 + 5 - 3 = 7 and not 2.
  memory.ClearBlockCounts();
  memory.m_stopped = 3;
  memory.UpdateUsage();
  EXPECT_EQ(memory.m_streamsInUse, 2);
  EXPECT_EQ(memory.TakePeakStreams(), 5);
  // Taking the peak sets it back to 0 even though two streams are still in use.
  EXPECT_EQ(memory.TakePeakStreams(), 0);
}

// A base data file written field by field: a reversing block permutation and
// two groups whose ROM sections hold one and two pages.
std::vector<uint8_t> BuildArchive(const std::vector<std::vector<uint8_t>>& roms) {
  // Header fields sit at fixed offsets and the group data follows the header. A group entry is
  // eight bytes, counted from offset 388, so a fifth one would end at 428, the header size.
  std::vector<uint8_t> file(CArchiveSectionReader::kHeaderSize, 0);
  auto put32 = [&file](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, CArchiveSectionReader::kHeaderSize);
  // Maps j to 255 - j, which is its own inverse, so the same table serves for storing and for
  // reading back.
  for (int j = 0; j < 256; ++j) file[24 + j] = static_cast<uint8_t>(255 - j);
  put32(304, static_cast<uint32_t>(roms.size()));
  uint32_t offset = 0;
  for (size_t g = 0; g < roms.size(); ++g) {
    // Offsets count from the end of the header, not from the start of the file.
    put32(388 + 8 * g, offset);
    put32(392 + 8 * g, static_cast<uint32_t>(roms[g].size()));
    for (size_t i = 0; i < roms[g].size(); ++i) {
      // Reverses the bytes within each block of 256: i = 257 is byte 1 of the second block and
      // goes to 256 + 254 = 510. ROM sizes must be multiples of 256, or bytes of the last block
      // would land beyond the group's size.
      size_t stored = (i & ~size_t{255}) + (255 - (i & 255));
      if (file.size() < CArchiveSectionReader::kHeaderSize + offset + roms[g].size()) {
        file.resize(CArchiveSectionReader::kHeaderSize + offset + roms[g].size(), 0);
      }
      file[CArchiveSectionReader::kHeaderSize + offset + stored] = roms[g][i];
    }
    offset += static_cast<uint32_t>(roms[g].size());
  }
  return file;
}

TEST_F(WaveMemoryTest, RomsFromTheBaseDataFileAreUnpermutedPerGroup) {
  std::vector<uint8_t> rom0(kPage, 0), rom1(2 * kPage, 0);
  rom0[kShiftTableBytes] = 0x11;
  rom0[kShiftTableBytes + 1] = 0x12;
  rom1[kPage + kShiftTableBytes + 255] = 0x21;
  std::string path = JoinPath(m_folder.Path(), "base.bin");
  ASSERT_TRUE(WriteWholeFile(path, BuildArchive({rom0, rom1})));
  // ignored.rom is never written, so a load that still followed ROM000 would fail.
  UseRegistry({{"BaseDataFile", "base.bin"}, {"ROM000", "ignored.rom"}});
  LoadingRecorder loading;
  CWaveMemory memory;
  ASSERT_TRUE(memory.Load(1024, 128, kKey));
  EXPECT_EQ(CWaveMemory::SharedRomCount(), 2u);
  ASSERT_EQ(memory.RomSize(1), 2 * kPage);
  EXPECT_EQ(memory.RomData(0)[kShiftTableBytes], 0x11);
  EXPECT_EQ(memory.RomData(0)[kShiftTableBytes + 1], 0x12);
  EXPECT_EQ(memory.RomData(1)[kPage + kShiftTableBytes + 255], 0x21);
  // Progress here counts pages, 1 + 2, not the two groups.
  EXPECT_EQ(loading.range, 3u);
  EXPECT_EQ(loading.steps, 3u);
}

TEST_F(WaveMemoryTest, ARomSectionBeyondTheEndOfTheFileFails) {
  std::vector<uint8_t> file = BuildArchive({std::vector<uint8_t>(kPage, 0)});
  // Cuts off one block while the header still promises a full page.
  file.resize(file.size() - 256);
  std::string path = JoinPath(m_folder.Path(), "base.bin");
  ASSERT_TRUE(WriteWholeFile(path, file));
  UseRegistry({{"BaseDataFile", "base.bin"}});
  CWaveMemory memory;
  EXPECT_FALSE(memory.Load(1024, 128, kKey));
}

}  // namespace

namespace {

TEST_F(WaveMemoryTest, ABaseDataFileWithMoreThanFiveGroupsFails) {
  std::vector<uint8_t> file = BuildArchive({std::vector<uint8_t>(kPage, 0)});
  // Sets the low byte of the group count. A sixth entry would start at 388 + 8 * 5 = 428, past the
  // end of the header.
  file[304] = 6;
  ASSERT_TRUE(WriteWholeFile(JoinPath(m_folder.Path(), "base.bin"), file));
  UseRegistry({{"BaseDataFile", "base.bin"}});
  CWaveMemory memory;
  EXPECT_FALSE(memory.Load(1024, 128, kKey));
}

}  // namespace

namespace {

// The engine reads the base data file through the same checked header as the
// sound library: a ROM section of part pages or a wrong header size is refused.
TEST_F(WaveMemoryTest, ABaseDataFileWithAnUnsoundHeaderFails) {
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // 392 is the size field of group 0. The file holds two pages, so a page and a block lies within
  // it and the load fails for the uneven size, not for missing data.
  const Case cases[] = {{"ROM section of a page and a block", 392, kPage + 256}, {"header size not 428", 0, 427}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = BuildArchive({std::vector<uint8_t>(2 * kPage, 0)});
    for (int i = 0; i < 4; ++i) file[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    ASSERT_TRUE(WriteWholeFile(JoinPath(m_folder.Path(), "base.bin"), file));
    UseRegistry({{"BaseDataFile", "base.bin"}});
    CWaveMemory memory;
    EXPECT_FALSE(memory.Load(1024, 128, kKey));
    EXPECT_EQ(CWaveMemory::SharedRomCount(), 0u);
  }
}

}  // namespace
