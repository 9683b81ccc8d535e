/*
 * Runs CPatchLibrary against preset files, user files and a registry text made in a temporary
 * folder. Load takes the presets from two files or from one archive, numbers them as banks 0 to 6,
 * seeds the user banks 128 to 134 from them and then reads user files of the right size over that
 * seed; Shutdown writes the user files back. The tests check the numbering, the seeding, the exact
 * file layout, refused and failed files, and the export and import of a user bank. Message boxes
 * are recorded in the fixture, not shown.
 */
#include "soundlib/PatchLibrary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "controller/PartParamsTable.h"
#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "soundlib/DataArchive.h"
#include "soundlib/PresetToneTable.h"

namespace {

constexpr const char* kKey = "Software\\TALVEN\\Belvantine VST";

// RecordBox is a plain function and cannot reach the fixture, so the running test's list is passed
// through this pointer. It is null between tests.
std::vector<std::string>* g_boxes = nullptr;
int RecordBox(void*, const char* text, const char*, uint32_t) {
  if (g_boxes != nullptr) g_boxes->push_back(text);
  return IDOK;
}

// Names are 12 characters padded with spaces, plus a terminator. A null record gives an empty
// string, so a failed lookup shows up as a wrong name and not as a crash.
std::string RecordName(const CPatch* patch) {
  char name[13] = {};
  if (patch != nullptr) patch->Common().GetName(name);
  return name;
}
std::string SetName(const CRhythmSet* set) {
  char name[13] = {};
  if (set != nullptr) set->Common().GetName(name);
  return name;
}

class PatchLibraryTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    m_previous = SetMessageBoxHandler(RecordBox, nullptr);
    g_boxes = &m_boxes;
  }
  void TearDown() override {
    SetMessageBoxHandler(m_previous, nullptr);
    // The list belongs to the fixture, which is about to be destroyed, so the pointer must not
    // outlive it.
    g_boxes = nullptr;
    ClearRegistryOverride();
    TempFolderTest::TearDown();
  }

  // Preset files whose records are named "P000".., "K0"..; fewer when asked.
  void WritePresets(uint16_t patches = 142, uint16_t kits = 3) {
    CPatchBank bank;
    ASSERT_TRUE(bank.Allocate(patches));
    for (uint16_t i = 0; i < patches; ++i) bank.GetRecord(i)->Common().SetName(("P" + Three(i)).c_str());
    std::unique_ptr<uint8_t[]> packed;
    size_t size = 0;
    ASSERT_TRUE(bank.Pack(packed, size, 0, patches));
    ASSERT_TRUE(WriteWholeFile(PathOf("PATCH.BIN"), packed.get(), size));
    CRhythmBank rhythm;
    ASSERT_TRUE(rhythm.Allocate(kits));
    for (uint16_t i = 0; i < kits; ++i) rhythm.GetRecord(i)->Common().SetName(("K" + std::to_string(i)).c_str());
    ASSERT_TRUE(rhythm.Pack(packed, size, 0, kits));
    ASSERT_TRUE(WriteWholeFile(PathOf("RHYTHM.BIN"), packed.get(), size));
  }

  void SetRegistry(const std::string& values) {
    // Puts the values under the key that the library is asked to load from. Relative file names in
    // them are resolved against m_folder, the second argument.
    SetRegistryOverride(
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + std::string(kKey) + "]\n" + values, m_folder);
  }
  void SetFileRegistry(const std::string& userPatch = "user.pat", const std::string& userRhythm = "user.rhy") {
    SetRegistry("\"PATCH\"=\"PATCH.BIN\"\n\"RHYTHM\"=\"RHYTHM.BIN\"\n\"UserPatch\"=\"" + userPatch +
                "\"\n\"UserRhythm\"=\"" + userRhythm + "\"\n");
  }

  bool LoadQuietly(CPatchLibrary& library) {
    // Whatever Load prints is captured and dropped, to keep the test log readable. The capture has
    // to be ended before returning, since only one can be active at a time.
    testing::internal::CaptureStdout();
    const bool ok = library.Load(kKey);
    testing::internal::GetCapturedStdout();
    return ok;
  }

  // Three digits keep the names equally long: 7 becomes "007".
  static std::string Three(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", i);
    return text;
  }

  std::vector<std::string> m_boxes;
  MessageBoxHandler m_previous = nullptr;
};

TEST_F(PatchLibraryTest, EveryProgramResolves) {
  WritePresets();
  SetFileRegistry();
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(library));
  EXPECT_TRUE(m_boxes.empty());

  for (uint32_t r = 0; r < 142; ++r) {
    // The rows of the tone table and the records of the preset file run in the same order, so row
    // r has to lead to record r.
    const PresetToneRow& row = kPresetToneTable[r];
    CPatch* patch = nullptr;
    CRhythmSet* set = nullptr;
    ASSERT_EQ(library.GetRecord(row.bank, row.program, patch, set), 1) << r;
    EXPECT_EQ(RecordName(patch), "P" + Three(r) + "        ");
    EXPECT_EQ(set, nullptr);
  }
  for (uint32_t p = 0; p < 3; ++p) {
    CPatch* patch = nullptr;
    CRhythmSet* set = nullptr;
    ASSERT_EQ(library.GetRecord(6, p, patch, set), 1);
    EXPECT_EQ(SetName(set), "K" + std::to_string(p) + "          ");
  }
  for (uint32_t bank = 128; bank <= 134; ++bank) {
    for (uint32_t p = 0; p < 128; ++p) {
      // A user bank has 128 table entries, but only the first 36 lead anywhere; the rest exist and
      // are empty, so Lookup returns a reference and not null.
      const ProgramRef* ref = library.Lookup(bank, p);
      ASSERT_NE(ref, nullptr);
      if (p >= 36) {
        EXPECT_TRUE(ref->IsEmpty());
        continue;
      }
      EXPECT_EQ(ref->kind, bank == 134 ? 3u : 1u);
      // Six patch banks of 36 share one array of 216 records: bank 129, program 4 is record 36 + 4
      // = 40. Bank 134 indexes its own 36 rhythm sets from 0.
      EXPECT_EQ(ref->index, bank == 134 ? p : 36 * (bank - 128) + p);
    }
  }
  // A number that is no bank gives null here, unlike an empty program of an existing bank.
  EXPECT_EQ(library.Lookup(7, 0), nullptr);
  // Bank 0 holds programs 0 to 33, so 34 is the first empty one; 200 lies beyond the 128 entries
  // of a bank.
  EXPECT_FALSE(library.IsProgramFilled(0, 34));
  EXPECT_FALSE(library.IsProgramFilled(0, 200));
  CPatch* patch = nullptr;
  CRhythmSet* set = nullptr;
  EXPECT_EQ(library.GetRecord(0, 34, patch, set), 0);
  EXPECT_EQ(library.GetRecord(7, 0, patch, set), 0);

  struct Kind {
    uint32_t bank;
    bool patch, rhythm, user;
  };
  // The list takes the banks at both ends of each group and the first number beyond each group, 7
  // and 135.
  for (const Kind k : {Kind{0, true, false, false}, Kind{5, true, false, false}, Kind{6, false, true, false},
                       Kind{128, true, false, true}, Kind{133, true, false, true}, Kind{134, false, true, true},
                       Kind{7, false, false, false}, Kind{135, false, false, false}}) {
    EXPECT_EQ(library.HasBank(k.bank), k.patch || k.rhythm) << k.bank;
    EXPECT_EQ(library.IsPatchBank(k.bank), k.patch) << k.bank;
    EXPECT_EQ(library.IsRhythmBank(k.bank), k.rhythm) << k.bank;
    EXPECT_EQ(library.IsUserBank(k.bank), k.user) << k.bank;
  }
}

TEST_F(PatchLibraryTest, UserAreasAreSeededFromThePresets) {
  WritePresets();
  SetFileRegistry();
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(library));
  // These are the rows of program 0 in preset banks 0 to 5. User bank 128 + g is filled with
  // copies of the first patch of preset bank g, so its programs 0 and 35 are equal.
  const uint32_t seeds[6] = {0, 34, 64, 84, 101, 129};
  for (uint32_t g = 0; g < 6; ++g) {
    for (uint32_t p : {0u, 35u}) {
      CPatch* patch = nullptr;
      CRhythmSet* set = nullptr;
      ASSERT_EQ(library.GetRecord(128 + g, p, patch, set), 1);
      EXPECT_TRUE(*patch == *library.PresetPatches().GetRecord(seeds[g])) << g;
    }
  }
  CPatch* patch = nullptr;
  CRhythmSet* set = nullptr;
  ASSERT_EQ(library.GetRecord(134, 35, patch, set), 1);
  // All 36 user rhythm sets start as copies of the first preset set.
  EXPECT_EQ(SetName(set), "K0          ");

  // Part defaults: names, key ranges and the crossfade rows come from the tone table.
  const CPartParams* violin = PartParamsOf(library.GetPresetPatchPartParams(0));
  EXPECT_STREQ(violin->GetName(), "Violin Warm Section");
  EXPECT_EQ(violin->GetKeyRangeLower(), 55);
  EXPECT_EQ(violin->GetKeyRangeUpper(), 105);
  EXPECT_EQ(violin->GetModWheelOff(), 0);
  EXPECT_EQ(violin->GetPhraseNumber(), 1u);
  EXPECT_EQ(PartParamsOf(library.GetPresetPatchPartParams(36))->GetModWheelOff(), 1) << "Violin /Msw crossfades";
  EXPECT_STREQ(PartParamsOf(library.GetPresetPatchPartParams(141))->GetName(), "Timpani/Timpani Roll");
  // The name comes from the tone table and not from the rhythm file, where this set is called
  // "K2".
  EXPECT_STREQ(PartParamsOf(library.GetPresetRhythmPartParams(2))->GetName(), "Timpani Kit  ");
  EXPECT_EQ(PartParamsOf(library.GetPresetRhythmPartParams(0))->GetToneMenuCode(), 600u);
  // 142 and 36 are one past the last index of their lists; the getters answer with null.
  EXPECT_EQ(library.GetPresetPatchPartParams(142), nullptr);
  EXPECT_EQ(library.GetUserRhythmPartParams(36), nullptr);
  // User patch 215 is program 35 of bank 133, which was seeded from preset 129.
  EXPECT_EQ(PartParamsOf(library.GetUserPatchPartParams(215))->GetPoly(),
            PartParamsOf(library.GetPresetPatchPartParams(129))->GetPoly());
}

TEST_F(PatchLibraryTest, SteppingCrossesTheEnds) {
  // Stepping uses the numbering alone, so the library does not have to be loaded.
  CPatchLibrary library(MakePartDefaultsTable);
  struct Case {
    uint32_t bank, program, nextBank, nextProgram, prevBank, prevProgram;
  };
  // The order is preset banks, preset rhythm, user banks, user rhythm, and then round again. So
  // 6:2 is followed by 128:0, and 0:0 is preceded by 134:35. From bank 7, which does not exist, a
  // step forward only raises the program, while a step back goes to the last program of all.
  const Case cases[] = {
      {5, 12, 6, 0, 5, 11}, {134, 35, 0, 0, 134, 34}, {128, 0, 128, 1, 6, 2}, {0, 0, 0, 1, 134, 35},
      {0, 33, 1, 0, 0, 32}, {6, 2, 128, 0, 6, 1},     {7, 5, 7, 6, 134, 35},  {1, 0, 1, 1, 0, 33},
  };
  for (const Case& c : cases) {
    uint32_t bank = c.bank, program = c.program;
    library.NextProgram(program, bank);
    EXPECT_EQ(bank, c.nextBank) << c.bank << ":" << c.program;
    EXPECT_EQ(program, c.nextProgram) << c.bank << ":" << c.program;
    bank = c.bank;
    program = c.program;
    library.PrevProgram(program, bank);
    EXPECT_EQ(bank, c.prevBank) << c.bank << ":" << c.program;
    EXPECT_EQ(program, c.prevProgram) << c.bank << ":" << c.program;
  }
  // A full round forward visits every program of the numbering once.
  uint32_t bank = 0, program = 0, steps = 0;
  // The limit of 1000 keeps a broken step from looping for ever; a full round takes 397 steps.
  do {
    library.NextProgram(program, bank);
    ++steps;
  } while ((bank != 0 || program != 0) && steps < 1000);
  EXPECT_EQ(steps, 142u + 3 + 216 + 36);
}

TEST_F(PatchLibraryTest, UserFilesRoundTripWithExactSizesAndHeaders) {
  WritePresets();
  SetFileRegistry();
  {
    CPatchLibrary library(MakePartDefaultsTable);
    ASSERT_TRUE(LoadQuietly(library));
    // The edits include the last patch, 215, and the last rhythm set, 35, so a loop that stops one
    // record early would lose a change.
    library.UserPatches().GetRecord(5)->Common().SetName("Edited");
    library.UserPatches().GetRecord(215)->Partial(2).SetCutoff(3);
    PartParamsOf(library.GetUserPatchPartParams(5))->SetVolume(77);
    library.UserRhythmSets().GetRecord(35)->Key(87)->SetName("Gong");
    PartParamsOf(library.GetUserRhythmPartParams(35))->SetPan(-20);
    // Shutdown writes both user files. The new library further down then starts from the files
    // alone.
    library.Shutdown();
  }
  std::vector<uint8_t> patchFile, rhythmFile;
  ASSERT_TRUE(ReadWholeFile(PathOf("user.pat"), 1 << 20, patchFile));
  ASSERT_TRUE(ReadWholeFile(PathOf("user.rhy"), 1 << 20, rhythmFile));
  // The patch file is a header of 14 bytes, 216 patches of 574 bytes and 216 part defaults of 504
  // bytes: 14 + 123984 + 108864 = 232862.
  ASSERT_EQ(patchFile.size(), 232862u);
  ASSERT_EQ(rhythmFile.size(), 419924u);
  // Numbers in the header are stored high byte first: 0x00D8 is 216 records, 0x0E the header
  // length of 14 and 0x023E the record size of 574.
  EXPECT_EQ(std::vector<uint8_t>(patchFile.begin(), patchFile.begin() + 14),
            std::vector<uint8_t>({0x00, 0xD8, 0, 0, 0, 0, 0, 0x0E, 0, 0, 0x02, 0x3E, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(rhythmFile.begin(), rhythmFile.begin() + 20),
            std::vector<uint8_t>({0x00, 0x24, 0, 0, 0, 0, 0, 0x14, 0, 0, 0x2A, 0x38, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Each part-default record starts with 16 bytes of zeros in the file.
  for (size_t i = 0; i < 216; ++i) {
    // 123998 is 14 + 216 * 574, where the patches end and the part defaults begin.
    const uint8_t* record = patchFile.data() + 123998 + 504 * i;
    ASSERT_TRUE(std::all_of(record, record + 16, [](uint8_t b) { return b == 0; })) << i;
  }

  CPatchLibrary again(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(again));
  EXPECT_EQ(RecordName(again.UserPatches().GetRecord(5)), "Edited      ");
  EXPECT_EQ(again.UserPatches().GetRecord(215)->Partial(2).GetCutoff(), 3u);
  EXPECT_EQ(PartParamsOf(again.GetUserPatchPartParams(5))->GetVolume(), 77);
  char name[13];
  again.UserRhythmSets().GetRecord(35)->Key(87)->GetName(name);
  EXPECT_STREQ(name, "Gong        ");
  EXPECT_EQ(PartParamsOf(again.GetUserRhythmPartParams(35))->GetPan(), -20);
  // What was read writes back the same bytes.
  ASSERT_TRUE(again.SaveUserPatchFile(PathOf("copy.pat")));
  std::vector<uint8_t> copy;
  ASSERT_TRUE(ReadWholeFile(PathOf("copy.pat"), 1 << 20, copy));
  // Equal bytes show that loading neither drops nor changes anything that the file holds.
  EXPECT_EQ(copy, patchFile);
}

TEST_F(PatchLibraryTest, WronglySizedUserFileIsIgnoredAndKept) {
  WritePresets();
  SetFileRegistry();
  // One byte shorter than the 232862 bytes of a valid user patch file.
  const std::vector<uint8_t> odd(232861, 0x5A);
  ASSERT_TRUE(WriteWholeFile(PathOf("user.pat"), odd));
  {
    CPatchLibrary library(MakePartDefaultsTable);
    // A refused user file does not make Load fail, and no message box reports it.
    ASSERT_TRUE(LoadQuietly(library));
    CPatch* patch = nullptr;
    CRhythmSet* set = nullptr;
    ASSERT_EQ(library.GetRecord(128, 0, patch, set), 1);
    EXPECT_EQ(RecordName(patch), "P000        ") << "the seeded user area stays";
    EXPECT_FALSE(library.LoadUserPatchFile(PathOf("user.pat")));
    library.Shutdown();
  }
  std::vector<uint8_t> after;
  ASSERT_TRUE(ReadWholeFile(PathOf("user.pat"), 1 << 20, after));
  EXPECT_EQ(after, odd) << "the refused file is not overwritten at close";
  EXPECT_TRUE(FileExists(PathOf("user.rhy"))) << "a missing file is written at close";
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PatchLibraryTest, EmptyPathsAndFailedSaves) {
  WritePresets();
  // UserRhythm is left out, which gives an empty path. Load still succeeds, and the close writes
  // no rhythm file.
  SetRegistry("\"PATCH\"=\"PATCH.BIN\"\n\"RHYTHM\"=\"RHYTHM.BIN\"\n\"UserPatch\"=\"user.pat\"\n");
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(library));
  EXPECT_EQ(library.GetUserRhythmPath(), "");
  EXPECT_FALSE(library.SaveUserRhythmFile(""));
  EXPECT_FALSE(library.LoadUserRhythmFile(""));
  // A target that cannot be replaced, or a folder that does not exist: failure, nothing left behind.
  ASSERT_EQ(mkdir(PathOf("adir").c_str(), 0755), 0);
  // The file inside must survive the failed save, which shows that the folder was not emptied or
  // removed to make room.
  ASSERT_TRUE(WriteWholeFile(PathOf("adir/inside"), std::vector<uint8_t>{1}));
  EXPECT_FALSE(library.SaveUserPatchFile(PathOf("adir")));
  EXPECT_TRUE(FileExists(PathOf("adir/inside")));
  EXPECT_FALSE(library.SaveUserPatchFile(PathOf("nowhere/user.pat")));
  library.Shutdown();
  EXPECT_TRUE(FileExists(PathOf("user.pat")));
  // The four entries are PATCH.BIN, RHYTHM.BIN, user.pat and adir. A temporary file left by one of
  // the failed saves would make it five.
  EXPECT_EQ(std::system(("test $(ls '" + m_folder + "' | wc -l) -eq 4").c_str()), 0)
      << "only the presets, the user patch file and the folder";
}

// A folder in the user file's place cannot be replaced: the close says so,
// naming the file, and the other file is saved all the same.
TEST_F(PatchLibraryTest, AFailedSaveAtCloseIsReportedNamingTheFile) {
  WritePresets();
  SetFileRegistry();
  ASSERT_EQ(mkdir(PathOf("user.pat").c_str(), 0755), 0);
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(library));
  // The folder in the place of the user file goes unreported while loading; only the close
  // produces a message.
  ASSERT_TRUE(m_boxes.empty());
  library.Shutdown();
  EXPECT_EQ(m_boxes, std::vector<std::string>{"can not save file [" + PathOf("user.pat") + "]"});
  EXPECT_EQ(RegularFileSize(PathOf("user.rhy")), 419924);
}

TEST_F(PatchLibraryTest, FewerPresetRecordsLeaveTheirProgramsEmpty) {
  // Records 0 to 99 exist. Bank 3 starts at row 84, so its program 15 is row 99, the last one with
  // a patch. One rhythm set fills program 0 of bank 6 only.
  WritePresets(100, 1);
  SetFileRegistry();
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(library));
  CPatch* patch = nullptr;
  CRhythmSet* set = nullptr;
  EXPECT_EQ(library.GetRecord(3, 15, patch, set), 1) << "row 99 exists";
  EXPECT_FALSE(library.IsProgramFilled(3, 16)) << "row 100 is missing";
  EXPECT_FALSE(library.IsProgramFilled(4, 0));
  EXPECT_FALSE(library.IsProgramFilled(5, 12));
  EXPECT_EQ(library.GetRecord(5, 12, patch, set), 0);
  EXPECT_FALSE(library.IsProgramFilled(6, 1));
  EXPECT_TRUE(library.IsProgramFilled(6, 0));
  EXPECT_TRUE(library.HasBank(5)) << "the bank is still numbered";
  // Bank 133 would be seeded from row 129, which is beyond the 100 records. Its programs are
  // filled all the same, with default patches.
  ASSERT_EQ(library.GetRecord(133, 0, patch, set), 1);
  EXPECT_TRUE(*patch == CPatch()) << "a missing seed gives new patches";
}

TEST_F(PatchLibraryTest, PresetsFromTheBaseDataFile) {
  WritePresets();
  DataArchiveDescription description;
  // The reversed table changes the place of every byte within its block, so the presets can only
  // be read if Load undoes the permutation.
  for (int i = 0; i < 256; ++i) description.permutation[i] = static_cast<uint8_t>(255 - i);
  description.patchPath = PathOf("PATCH.BIN");
  description.rhythmPath = PathOf("RHYTHM.BIN");
  ASSERT_TRUE(CDataArchive::Build(PathOf("base.dat"), description, nullptr));
  // PATCH names a file that does not exist and RHYTHM is not set. Load succeeds only because
  // BaseDataFile takes precedence over both.
  SetRegistry("\"BaseDataFile\"=\"base.dat\"\n\"PATCH\"=\"missing\"\n");
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(library));
  CPatch* patch = nullptr;
  CRhythmSet* set = nullptr;
  // The last patch and the last rhythm set are checked, so both sections must have been read to
  // their final record.
  ASSERT_EQ(library.GetRecord(5, 12, patch, set), 1);
  EXPECT_EQ(RecordName(patch), "P141        ");
  ASSERT_EQ(library.GetRecord(6, 2, patch, set), 1);
  EXPECT_EQ(SetName(set), "K2          ");
}

TEST_F(PatchLibraryTest, LoadFailuresShowTheirMessages) {
  struct Case {
    std::string registry;
    bool writePresets;
    std::string message;
  };
  // Each registry text breaks one step of Load: the key itself, the patch file, the rhythm file,
  // and the archive. In the last case PATCH and RHYTHM are not set either, yet a single message
  // appears.
  const Case cases[] = {
      {"", true, "Can not open registry. {7126E5D7-B2B4-436c-9DC2-3EDFA222B830}"},
      {"\"RHYTHM\"=\"RHYTHM.BIN\"\n", true, "can not load patch file."},
      {"\"PATCH\"=\"PATCH.BIN\"\n", true, "Error: can not load rhythm file."},
      {"\"BaseDataFile\"=\"nothing.dat\"\n", true, "Error: m_patchPreset.LoadFromMem"},
  };
  WritePresets();
  for (const Case& c : cases) {
    m_boxes.clear();
    if (c.registry.empty()) {
      // An empty text stands for a missing key. The override then holds a different key, so
      // opening the library's own one fails.
      SetRegistryOverride("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n", m_folder);
    } else {
      SetRegistry(c.registry);
    }
    CPatchLibrary library(MakePartDefaultsTable);
    EXPECT_FALSE(LoadQuietly(library)) << c.message;
    // Comparing the whole list also checks that no second box follows the first failure.
    EXPECT_EQ(m_boxes, std::vector<std::string>{c.message});
  }
}

TEST_F(PatchLibraryTest, UserBankChunk) {
  WritePresets();
  SetFileRegistry();
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(LoadQuietly(library));
  // Bank 129 starts at record 36, so record 40 is its program 4 and goes into the chunk.
  library.UserPatches().GetRecord(40)->Common().SetName("Chunked");
  PartParamsOf(library.GetUserPatchPartParams(40))->SetCutoff(12);
  std::unique_ptr<uint8_t[]> chunk;
  size_t size = 0;
  ASSERT_TRUE(library.ExportUserBank(129, chunk, size));
  // A chunk always holds 128 patches, though a user bank numbers only 36, so the export of bank
  // 129 takes records 36 to 163. Part defaults take 441 bytes each here, against 504 in the user
  // file; the sum is 129962.
  EXPECT_EQ(size, 28u + 14 + 574 * 128 + 441 * 128);
  EXPECT_EQ(chunk[0], 0x7D);
  EXPECT_EQ(chunk[16], 128);
  EXPECT_TRUE(library.CheckUserBankChunk(chunk.get(), size));
  // The check compares the size exactly; one byte less is refused.
  EXPECT_FALSE(library.CheckUserBankChunk(chunk.get(), size - 1));

  // Both values are changed after the export, so only the import can bring the old ones back.
  library.UserPatches().GetRecord(40)->Common().SetName("Changed");
  PartParamsOf(library.GetUserPatchPartParams(40))->SetCutoff(-9);
  ASSERT_TRUE(library.ImportUserBank(129, chunk.get(), size));
  EXPECT_EQ(RecordName(library.UserPatches().GetRecord(40)), "Chunked     ");
  EXPECT_EQ(PartParamsOf(library.GetUserPatchPartParams(40))->GetCutoff(), 12);

  // Bank 133 starts at record 180, and 180 + 128 = 308 would run past the 216 user patches.
  EXPECT_FALSE(library.ImportUserBank(133, chunk.get(), size)) << "128 records from 180 do not fit";
  EXPECT_FALSE(library.ImportUserBank(0, chunk.get(), size)) << "not a user bank";
  EXPECT_FALSE(library.ImportUserBank(134, chunk.get(), size));
  EXPECT_FALSE(library.ExportUserBank(134, chunk, size)) << "36 user rhythm sets cannot fill 128 programs";
  std::unique_ptr<uint8_t[]> other;
  ASSERT_TRUE(library.ExportUserBank(128, other, size));
  // One changed bit in the first bytes is enough for the check and the import to refuse the chunk.
  other[3] ^= 1;
  EXPECT_FALSE(library.CheckUserBankChunk(other.get(), size));
  EXPECT_FALSE(library.ImportUserBank(128, other.get(), size));
  EXPECT_EQ(library.Reserved1(), 1);
}

}  // namespace
