/*
 * Checks the two lookup tables, CSpfTable and CWpfTable, that lead from a key to a record number
 * and from a record number to wave positions. The data are built in memory with each class's
 * Serialize, so a test can change a single field or cut the bytes before loading. Both tables take
 * one load only and refuse a second. They differ on bad content: a wrong length makes the whole
 * first table fail, while a record with impossible positions is turned into a silent one and the
 * load goes on.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/FileIo.h"
#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"

namespace {

// Takes plain ints so that the tables below stay readable; the casts narrow them to the 8-bit key
// and 16-bit value of an item.
CSpfTable::Entry MakeEntry(std::initializer_list<std::pair<int, int>> items) {
  CSpfTable::Entry entry;
  for (const auto& [key, value] : items) {
    entry.items.push_back({static_cast<uint8_t>(key), static_cast<uint16_t>(value)});
  }
  return entry;
}

TEST(SpfTableTest, LookupFollowsTheKeySplits) {
  const std::vector<uint8_t> data =
      CSpfTable::Serialize({MakeEntry({{59, 10}, {127, 11}}), MakeEntry({{60, 3}, {72, 4}}), MakeEntry({})});
  CSpfTable table;
  ASSERT_TRUE(table.LoadFromMem(data.data(), data.size()));
  EXPECT_EQ(table.GetEntryCount(), 3u);
  // An item's key is the highest key it covers, itself included. Keys 0 to 59 give 10, and 60 is
  // the first to reach the second item.
  EXPECT_EQ(table.Lookup(0, 0), 10);
  EXPECT_EQ(table.Lookup(0, 59), 10);
  EXPECT_EQ(table.Lookup(0, 60), 11);
  EXPECT_EQ(table.Lookup(0, 127), 11);
  EXPECT_EQ(table.Lookup(1, 61), 4);
  EXPECT_EQ(table.Lookup(1, 100), 3);  // above every split: the first item
  // Entry 2 exists but has no items, and entry 3 is past the end; both give the same answer.
  EXPECT_EQ(table.Lookup(2, 60), CSpfTable::kNoRecord);
  EXPECT_EQ(table.Lookup(3, 60), CSpfTable::kNoRecord);
  // A second load is refused and keeps the first data.
  const std::vector<uint8_t> other = CSpfTable::Serialize({MakeEntry({{127, 1}})});
  EXPECT_FALSE(table.LoadFromMem(other.data(), other.size()));
  EXPECT_EQ(table.Lookup(0, 0), 10);
}

using SpfFileTest = TempFolderTest;

TEST_F(SpfFileTest, FileLoadMatchesMemoryLoad) {
  const std::vector<uint8_t> data = CSpfTable::Serialize({MakeEntry({{40, 7}, {127, 8}})});
  ASSERT_TRUE(WriteWholeFile(PathOf("a.spf"), data));
  CSpfTable table;
  ASSERT_TRUE(table.LoadFromFile(PathOf("a.spf")));
  EXPECT_EQ(table.Lookup(0, 41), 8);
  CSpfTable missing;
  EXPECT_FALSE(missing.LoadFromFile(PathOf("none.spf")));
}

// Lengths that would put the parse out of step, and data that end early.
TEST(SpfTableTest, RefusesBadLengthsAndShortData) {
  const std::vector<uint8_t> good = CSpfTable::Serialize({MakeEntry({{59, 10}, {127, 11}}), MakeEntry({{127, 1}})});
  struct Case {
    const char* what;
    uint32_t firstLength;
  };
  // Each length breaks a different rule: too small for the entry's own head, leaving part of an
  // item over, or reaching beyond the data.
  for (const Case& c : {Case{"below the head", 12}, Case{"not whole items", 25}, Case{"past the end", 4000}}) {
    std::vector<uint8_t> bad = good;
    // Overwrites the first entry's length at bytes 16 to 19, highest byte first: 4000 = 0x0FA0 is
    // written as 0, 0, 15, 160.
    for (int i = 0; i < 4; ++i) bad[16 + i] = static_cast<uint8_t>(c.firstLength >> (24 - 8 * i));
    CSpfTable table;
    EXPECT_FALSE(table.LoadFromMem(bad.data(), bad.size())) << c.what;
    // The second entry is still well formed, but a failed load must not leave some of the entries
    // behind.
    EXPECT_EQ(table.GetEntryCount(), 0u) << c.what;
  }
  // Tries every shorter size from 0 up, so a cut inside any field or between two entries is
  // refused as well.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    CSpfTable table;
    EXPECT_FALSE(table.LoadFromMem(good.data(), cut)) << cut;
  }
}

// Fills in what the cases have in common; the tests then vary only the positions, or set the
// tuning fields themselves.
WpfRecord Record(uint32_t start, uint32_t loopStart, uint32_t end) {
  WpfRecord record;
  record.loopMode = 0;
  record.rootKey = 60;
  record.recordingRate = 441;
  record.start = start;
  record.loopStart = loopStart;
  record.end = end;
  return record;
}

TEST(WpfTableTest, RecordsReadInNativeOrder) {
  WpfRecord record = Record(0x00012345, 0x00023456, 0x000FFFFF);
  record.loopMode = 1;
  record.fineTune = 1024;
  record.secondTune = 1030;
  std::vector<uint8_t> data = CWpfTable::Serialize({record, Record(1, 2, 3)});
  // A 12-byte header and two records of 24 bytes.
  ASSERT_EQ(data.size(), 12u + 48u);
  EXPECT_EQ(data[12 + 6], 0x04);  // 04 00 reads 1024
  EXPECT_EQ(data[12 + 7], 0x00);
  // The start position is at byte 12 of the record, highest byte first: 0x00012345 begins with 00
  // 01.
  EXPECT_EQ(data[12 + 12], 0x00);
  EXPECT_EQ(data[12 + 13], 0x01);
  CWpfTable table;
  ASSERT_TRUE(table.LoadFromMem(data.data(), data.size()));
  ASSERT_EQ(table.GetRecordCount(), 2u);
  const WpfRecord* read = table.GetRecord(0);
  EXPECT_EQ(read->loopMode, 1);
  EXPECT_EQ(read->rootKey, 60);
  EXPECT_EQ(read->fineTune, 1024);
  EXPECT_EQ(read->secondTune, 1030);
  EXPECT_EQ(read->recordingRate, 441);
  EXPECT_EQ(read->start, 0x00012345u);
  EXPECT_EQ(read->loopStart, 0x00023456u);
  EXPECT_EQ(read->end, 0x000FFFFFu);
  EXPECT_EQ(table.GetRecord(2), nullptr);
  // A second load is refused and keeps the first data.
  EXPECT_FALSE(table.LoadFromMem(data.data(), data.size()));
  EXPECT_EQ(table.GetRecordCount(), 2u);
  // Data ending before the announced records fail.
  CWpfTable shortTable;
  EXPECT_FALSE(shortTable.LoadFromMem(data.data(), data.size() - 1));
  // One byte less than the header, so even the record count cannot be relied on.
  EXPECT_FALSE(shortTable.LoadFromMem(data.data(), 11));
}

TEST(WpfTableTest, PositionsOutsideTheRomBecomeNoWave) {
  constexpr uint64_t kRom = 2 * 1048576;
  struct Case {
    const char* what;
    WpfRecord record;
    bool plays;
  };
  // The end is the position of the last byte, not one past it: kRom - 1 still plays and kRom does
  // not. A loop start of 39999 is one before the wave's start, which makes the loop longer than
  // the wave.
  const Case cases[] = {
      {"inside", Record(40000, 50000, 60000), true},
      {"last byte", Record(40000, 40000, kRom - 1), true},
      {"start after end", Record(60000, 60000, 50000), false},
      {"end beyond the ROM", Record(40000, 50000, kRom), false},
      {"loop longer than the wave", Record(40000, 39999, 60000), false},
      {"loop start after end", Record(40000, 60001, 60000), false},
      {"start 0", Record(0, 0, 60000), false},
  };
  // All cases go into one table, so record i belongs to case i, and the first case and the second
  // show that good records survive beside bad ones.
  std::vector<WpfRecord> records;
  for (const Case& c : cases) records.push_back(c.record);
  const std::vector<uint8_t> data = CWpfTable::Serialize(records);
  CWpfTable table;
  ASSERT_TRUE(table.LoadFromMem(data.data(), data.size(), kRom));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(table.IsWave(static_cast<uint32_t>(i)), cases[i].plays) << cases[i].what;
    if (!cases[i].plays) {
      // A start of 0 marks a record without a wave, which is also why the last case, with start 0
      // in the data, does not play.
      EXPECT_EQ(table.GetRecord(static_cast<uint32_t>(i))->start, 0u) << cases[i].what;
      EXPECT_EQ(table.GetRecord(static_cast<uint32_t>(i))->loopMode, CWpfTable::kSilentLoopMode);
    }
  }
  // A wave set whose ROM was not loaded has no waves at all.
  CWpfTable noRom;
  // With a ROM size of 0 no position can be inside, so even record 0, which played above, is
  // silent. The load itself still succeeds.
  ASSERT_TRUE(noRom.LoadFromMem(data.data(), data.size(), 0));
  EXPECT_FALSE(noRom.IsWave(0));
}

}  // namespace
