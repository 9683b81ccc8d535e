// Builds a small data set with the tool and reads it back with every reader.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

#include "common/WaveRom.h"
#include "controller/PartParamsTable.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "soundlib/DataArchive.h"
#include "soundlib/PatchBank.h"
#include "soundlib/PatchLibrary.h"
#include "soundlib/RhythmBank.h"
#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"
#include "tools/dataset/DataSetBuilder.h"
#include "tools/dataset/LoudnessMeter.h"
#include "tools/dataset/PresetBuilder.h"
#include "tools/dataset/RomEncoder.h"
#include "tools/dataset/WaveSetBuilder.h"

namespace {

// Runs the belvantine-dataset program once for the suite and checks what it wrote through the same
// readers the engine's libraries use. The suite setup loads the wave ROM, wave table and split
// table of each wave set into static pointers, and the tests then share these without changing
// them. Most checks follow one path: a split table entry and a key give a record number, the
// record gives positions in the ROM, and those are decoded to samples. The registry tests install
// a registry text as an override and clear it again, because it would otherwise reach the tests
// that follow. Tests that run the program again write to subfolders of their own.
constexpr int kSets = CDataSetBuilder::kWaveSets;

class DataSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/belv-dataset-XXXXXX";
    // mkdtemp replaces the X's in the array itself, so the pattern has to be a writable array and
    // is copied to s_folder only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    s_folder = pattern;
    // Form "both" writes the single archive and the separate files side by side, which lets a
    // later test compare them. The registry text goes to files.reg, which the registry tests read.
    const std::string command = std::string(BELVANTINE_BINARY_DIR) + "/belvantine-dataset --out " + s_folder +
                                " --size small --form both --registry " + s_folder + "/files.reg";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int set = 0; set < kSets; ++set) {
      std::vector<std::string> paths;
      // The number of ROM pages is not known here: pages are taken from 0 up until a file name
      // does not exist, so page numbers must have no gap.
      for (uint32_t page = 0; FileExists(Path(CDataSetBuilder::RomFileName(set, page))); ++page) {
        paths.push_back(Path(CDataSetBuilder::RomFileName(set, page)));
      }
      s_roms[set] = new CWaveRom;
      s_wpf[set] = new CWpfTable;
      s_spf[set] = new CSpfTable;
      ASSERT_TRUE(s_roms[set]->LoadFiles(paths));
      ASSERT_TRUE(s_wpf[set]->LoadFromFile(Path(CDataSetBuilder::WpfFileName(set))));
      ASSERT_TRUE(s_spf[set]->LoadFromFile(Path(CDataSetBuilder::SpfFileName(set))));
    }
  }
  // Frees what the setup allocated. If the setup stopped early, the remaining pointers are still
  // null, which delete accepts.
  static void TearDownTestSuite() {
    for (int set = 0; set < kSets; ++set) {
      delete s_roms[set];
      delete s_wpf[set];
      delete s_spf[set];
    }
    std::system(("rm -rf '" + s_folder + "'").c_str());
  }
  static std::string Path(const std::string& name) { return JoinPath(s_folder, name); }
  // Returns a copy of the whole ROM of a set, since the decoder takes its bytes as a vector.
  static std::vector<uint8_t> Rom(int set) {
    return std::vector<uint8_t>(s_roms[set]->GetData(), s_roms[set]->GetData() + s_roms[set]->GetSize());
  }
  // `count` samples of record r as the decoder plays them, loop after loop.
  static std::vector<int32_t> Decoded(int set, uint32_t r, uint32_t count) {
    const WpfRecord& record = *s_wpf[set]->GetRecord(r);
    return CRomEncoder::Decode(Rom(set), EncodedWave{record.start, record.loopStart, record.end}, count);
  }

  static std::string s_folder;
  // Owned by the suite: allocated in SetUpTestSuite, deleted in TearDownTestSuite, and null before
  // that because they are static.
  static CWaveRom* s_roms[kSets];
  static CWpfTable* s_wpf[kSets];
  static CSpfTable* s_spf[kSets];
};

std::string DataSetTest::s_folder;
CWaveRom* DataSetTest::s_roms[kSets];
CWpfTable* DataSetTest::s_wpf[kSets];
CSpfTable* DataSetTest::s_spf[kSets];

TEST_F(DataSetTest, BaseDataFileHoldsTheSameContentAsTheSeparateFiles) {
  CDataArchive archive;
  ASSERT_TRUE(archive.Open(Path(CDataSetBuilder::kArchiveFileName)));
  ASSERT_EQ(archive.GetGroupCount(), static_cast<uint32_t>(kSets));
  std::vector<uint8_t> section, file;
  const std::pair<uint32_t, const char*> globals[] = {{CDataArchive::kPresetPatch, CDataSetBuilder::kPatchFileName},
                                                      {CDataArchive::kPresetRhythm, CDataSetBuilder::kRhythmFileName}};
  for (const auto& [kind, name] : globals) {
    ASSERT_TRUE(archive.ReadSection(kind, 0, section));
    ASSERT_TRUE(ReadWholeFile(Path(name), 1 << 24, file));
    // Sections are rounded up to whole blocks of 256 bytes: a file of 1000 bytes gives (1000 +
    // 255) / 256 = 4 blocks, so 1024 bytes. The comparison below therefore runs over the file's
    // length only and leaves the padding out.
    ASSERT_EQ(section.size(), (file.size() + 255) / 256 * 256);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), section.begin())) << name;
  }
  for (int set = 0; set < kSets; ++set) {
    CWaveRom rom;
    ASSERT_TRUE(rom.LoadFromArchive(Path(CDataSetBuilder::kArchiveFileName), set));
    // Must be fatal: memcmp below reads this many bytes from both ROMs.
    ASSERT_EQ(rom.GetSize(), s_roms[set]->GetSize());
    EXPECT_EQ(std::memcmp(rom.GetData(), s_roms[set]->GetData(), rom.GetSize()), 0);
    ASSERT_TRUE(archive.ReadSection(CDataArchive::kWpf, set, section));
    CWpfTable wpf;
    ASSERT_TRUE(wpf.LoadFromMem(section.data(), section.size()));
    // The tables are compared by their number of records only, while the ROM above is compared
    // byte for byte.
    EXPECT_EQ(wpf.GetRecordCount(), s_wpf[set]->GetRecordCount());
    ASSERT_TRUE(archive.ReadSection(CDataArchive::kSpf, set, section));
    CSpfTable spf;
    ASSERT_TRUE(spf.LoadFromMem(section.data(), section.size()));
    EXPECT_EQ(spf.GetEntryCount(), s_spf[set]->GetEntryCount());
  }
}

TEST_F(DataSetTest, EveryKeyOfEveryInstrumentFindsAWaveNearItsRoot) {
  for (int set = 0; set < kSets; ++set) {
    CWpfTable& wpf = *s_wpf[set];
    ASSERT_GT(wpf.GetRecordCount(), 0u);
    for (uint32_t r = 0; r < wpf.GetRecordCount(); ++r) {
      EXPECT_TRUE(CWpfTable::PositionsFit(*wpf.GetRecord(r), s_roms[set]->GetSize())) << set << " " << r;
    }
    ASSERT_GT(s_spf[set]->GetEntryCount(), 0u);
    for (uint32_t entry = 0; entry < s_spf[set]->GetEntryCount(); ++entry) {
      // The last split has to reach key 127, or the highest keys would have no split to look up.
      EXPECT_EQ(s_spf[set]->GetEntry(entry)->items.back().upperKey, 127);
      // The start values are the wrong way round on purpose, so the first split replaces both.
      int lowestRoot = 127, highestRoot = 0;
      for (const CSpfTable::Item& item : s_spf[set]->GetEntry(entry)->items) {
        lowestRoot = std::min<int>(lowestRoot, wpf.GetRecord(item.value)->rootKey);
        highestRoot = std::max<int>(highestRoot, wpf.GetRecord(item.value)->rootKey);
      }
      for (int key = 0; key < 128; ++key) {
        const uint16_t index = s_spf[set]->Lookup(entry, key);
        // Fatal, because the record is fetched with this index on the next line.
        ASSERT_TRUE(wpf.IsWave(index)) << set << " " << entry << " " << key;
        const WpfRecord& record = *wpf.GetRecord(index);
        EXPECT_EQ(record.recordingRate, 441);
        // Inside the instrument's range a key is never more than half a split from its root (small set: 12).
        if (key >= lowestRoot && key <= highestRoot) {
          // With roots 12 keys apart, such as 48 and 60, the worst key is 54, which is 6 from
          // either. Keys below the lowest or above the highest root have no nearer neighbour and
          // are not held to this.
          EXPECT_LE(std::abs(key - record.rootKey), 6) << key;
        }
      }
    }
  }
}

// Each wave is decoded as the engine would: it must sound, stay in range, and
// a looped wave's loop must hold whole cycles of its root at the record's tuning.
TEST_F(DataSetTest, WavesDecodeToPlayableSoundAtTheirRootPitch) {
  for (int set = 0; set < kSets; ++set) {
    for (uint32_t r = 0; r < s_wpf[set]->GetRecordCount(); ++r) {
      const WpfRecord& record = *s_wpf[set]->GetRecord(r);
      // `end` is the last sample played, hence the + 1. With start 100, loopStart 300 and end 499
      // the loop is 200 samples and the wave 400, so 800 samples are decoded: the wave once and
      // the loop twice more.
      const uint32_t loop = record.end - record.loopStart + 1;
      const uint32_t length = record.end - record.start + 1;
      const std::vector<int32_t> decoded = Decoded(set, r, length + 2 * loop);
      double peak = 0.0;
      // Dividing by 2^31 scales a 32-bit sample to -1..1. The division is done in double, so even
      // the most negative integer has a valid absolute value.
      for (int32_t v : decoded) peak = std::max(peak, std::fabs(v / 2147483648.0));
      EXPECT_GT(peak, 0.05) << set << " " << r;
      EXPECT_LT(peak, 0.45) << set << " " << r;
      // Past the wave's end each sample must equal the one a loop earlier. In the example above
      // sample 400 equals sample 200, which is the loop's first.
      for (uint32_t i = length; i < decoded.size(); ++i) ASSERT_EQ(decoded[i], decoded[i - loop]);
      if (record.loopMode == 2) {
        // The last decoded sample lies in the repeated loop, so this shows that a one-shot goes on
        // looping over near silence instead of a audible tail.
        EXPECT_LT(std::fabs(decoded.back() / 2147483648.0), 1e-4) << "one-shot ends in silence";
        continue;
      }
      ASSERT_EQ(record.loopMode, 0);
      // The tuning of the loop is checked for set 0 only; looped waves of the other set end their
      // checks here.
      if (set != 0) continue;
      const double rootHz = CWaveSetBuilder::KeyHz(record.rootKey);
      // fineTune counts thousandths of a semitone around 1024. A value of 2024 gives 1000 / 12000
      // of an octave, so the wave as recorded sounds one semitone below its root and is played
      // faster to make up for it.
      const double soundingHz = rootHz / std::pow(2.0, (record.fineTune - 1024) / 12000.0);
      const double cycles = soundingHz * loop / CWaveSetBuilder::kSampleRate;
      // A loop that holds a fraction of a cycle would jump in phase on every pass. At 44100
      // samples a second, 441 Hz over a loop of 200 samples gives exactly 2 cycles.
      EXPECT_NEAR(cycles, std::round(cycles), 0.02) << r;
    }
  }
}

// The splits of an instrument are equally loud where they meet, so no key
// jumps out whatever the phases of a split's partials make of its peak.
TEST_F(DataSetTest, EverySplitOfAnInstrumentIsEquallyLoudAtItsRoot) {
  const CLoudnessMeter meter(CWaveSetBuilder::kSampleRate);
  for (uint32_t entry = 0; entry < s_spf[0]->GetEntryCount(); ++entry) {
    double quietest = 1e9, loudest = -1e9;
    for (const CSpfTable::Item& item : s_spf[0]->GetEntry(entry)->items) {
      const std::vector<int32_t> decoded =
          Decoded(0, item.value, static_cast<uint32_t>(0.5 * CWaveSetBuilder::kSampleRate));
      std::vector<float> samples(decoded.size());
      for (size_t i = 0; i < decoded.size(); ++i) samples[i] = static_cast<float>(decoded[i] / 2147483648.0);
      const double db = meter.MomentaryPeakDb(samples.data(), samples.data(), samples.size());
      quietest = std::min(quietest, db);
      loudest = std::max(loudest, db);
    }
    // An entry with a single split gives a difference of 0 and passes.
    EXPECT_LT(loudest - quietest, 0.5) << "entry " << entry;
  }
}

// Every key of a pitched instrument plays a split within the largest step
// the engine takes (1013 / 128 samples a frame), with two semitones to spare
// for vibrato and bends, even at the light-load rate of 32 kHz, where a
// 44.1 kHz wave is read fastest.
TEST_F(DataSetTest, EveryKeyPlaysASplitWithinTheLargestStep) {
  // The largest step as semitones above the root: 1013 / 128 is about 7.91, times 32000 / 44100
  // about 5.74, which is some 30.26 semitones. Less the two to spare, a key may lie up to 28
  // semitones above its root at centre tuning, but not 29.
  const double room = 12.0 * std::log2(1013.0 / 128.0 * 32000.0 / 44100.0);
  for (uint32_t entry = 0; entry < s_spf[0]->GetEntryCount(); ++entry) {
    for (int key = 0; key < 128; ++key) {
      const WpfRecord& record = *s_wpf[0]->GetRecord(s_spf[0]->Lookup(entry, key));
      // Semitones the wave is shifted up: key 72 on root 60 with fineTune 1524 gives 12.5. Keys
      // below the root come out negative and pass.
      const double up = key - record.rootKey + (record.fineTune - 1024) / 1000.0;
      EXPECT_LE(up, room - 2.0) << "entry " << entry << " key " << key;
    }
  }
}

TEST_F(DataSetTest, PresetPatchesAreNamedPlacedAndPlayable) {
  CPatchBank bank;
  ASSERT_TRUE(bank.LoadFromFile(Path(CDataSetBuilder::kPatchFileName)));
  ASSERT_EQ(bank.GetCount(), CPresetBuilder::kPresetPatches);
  // Names are 12 characters, cut or filled with blanks, so the expected texts keep their trailing
  // blanks; the buffer below has one more place for the terminator.
  const std::pair<int, const char*> placed[] = {{0, "Violin Warm "},  {34, "Violin Vibra"},  {64, "Trumpet Sect"},
                                                {84, "Classical Tr"}, {101, "Piccolo Vibr"}, {129, "Concert Pian"},
                                                {141, "Timpani/Timp"}};
  for (const auto& [row, name] : placed) {
    char read[13];
    bank.GetRecord(row)->Common().GetName(read);
    EXPECT_STREQ(read, name);
  }
  for (int row = 0; row < bank.GetCount(); ++row) {
    const CPatch& patch = *bank.GetRecord(row);
    int sounding = 0;
    for (int p = 0; p < CPatch::kPartials; ++p) {
      if (!patch.Ranges().IsPartialOn(p)) continue;
      const CPatchPartial& partial = patch.Partial(p);
      ASSERT_EQ(partial.GetWaveGroup(), CPresetBuilder::kPitchedGroup) << row;
      // Wave numbers in a patch count from 1, table entries from 0. A wave number of 0 wraps to
      // the largest unsigned value and fails the range check that follows.
      const uint32_t entry = partial.GetWaveNumber1() - 1;
      ASSERT_LT(entry, s_spf[0]->GetEntryCount()) << row;
      // Both ends of the key range belong to it, and every key within must lead to a wave, not
      // just the root.
      for (int key = static_cast<int>(patch.Ranges().GetKeyRangeLow(p));
           key <= static_cast<int>(patch.Ranges().GetKeyRangeHigh(p)); ++key) {
        ASSERT_TRUE(s_wpf[0]->IsWave(s_spf[0]->Lookup(entry, key))) << row << " " << key;
      }
      ++sounding;
    }
    EXPECT_GE(sounding, 1) << row;
  }
}

TEST_F(DataSetTest, EveryRhythmKeyHasASoundOfItsOwn) {
  CRhythmBank bank;
  ASSERT_TRUE(bank.LoadFromFile(Path(CDataSetBuilder::kRhythmFileName)));
  ASSERT_EQ(bank.GetCount(), CPresetBuilder::kPresetRhythmSets);
  // Indexed by the set's number in the bank, so a further preset kit needs its name added here, in
  // bank order.
  const char* names[] = {"Orchestra Ki", "Marching Kit", "Timpani Kit "};
  for (int set = 0; set < bank.GetCount(); ++set) {
    const CRhythmSet& rhythm = *bank.GetRecord(set);
    char name[13];
    rhythm.Common().GetName(name);
    EXPECT_STREQ(name, names[set]);
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> sounds;
    for (int k = 0; k < CRhythmSet::kKeys; ++k) {
      const CRhythmKey& key = *rhythm.Key(k);
      ASSERT_TRUE(key.IsWaveOn(0));
      // Wave groups 30 and 31 stand for wave sets 0 and 1. Unlike the patches, which keep to one
      // group, a kit may draw on both sets.
      const int waveSet = static_cast<int>(key.GetWaveGroup(0)) - 30;
      ASSERT_TRUE(waveSet == 0 || waveSet == 1) << set << " " << k;
      const uint32_t entry = key.GetWaveNumber1(0) - 1;
      ASSERT_LT(entry, s_spf[waveSet]->GetEntryCount());
      // The split is chosen by the key's source note, not by the key that is struck, so one entry
      // can serve several keys with different sounds.
      const int sourceNote = static_cast<int>(key.GetField(CRhythmKey::kSourceNote));
      EXPECT_TRUE(s_wpf[waveSet]->IsWave(s_spf[waveSet]->Lookup(entry, sourceNote)));
      // insert reports false in `second` when the same group, entry and source note were already
      // taken by another key of this kit. The message prints k + 21, so index 0 is reported as key
      // 21.
      EXPECT_TRUE(sounds.insert({key.GetWaveGroup(0), entry, sourceNote}).second) << set << " key " << k + 21;
    }
  }
}

TEST_F(DataSetTest, RegistryFilesPointAtOneFormOrTheOther) {
  std::vector<uint8_t> text;
  ASSERT_TRUE(ReadWholeFile(Path("files.reg"), 1 << 16, text));
  SetRegistryOverride(std::string(text.begin(), text.end()), s_folder);
  CRegistryKey key;
  ASSERT_TRUE(key.Open("Software\\TALVEN\\Belvantine VST"));
  std::string path;
  ASSERT_TRUE(key.QueryPath("BaseDataFile", path));
  EXPECT_EQ(path, Path(CDataSetBuilder::kArchiveFileName));
  // The data set was written in both forms, yet its registry names only the archive and none of
  // the separate tables.
  EXPECT_FALSE(key.QueryPath("WPF", path));
  key.Close();
  ClearRegistryOverride();

  // The files form names every table, ROM file and preset file, relative to the registry file.
  const std::string command =
      std::string(BELVANTINE_BINARY_DIR) + "/belvantine-dataset --out " + s_folder + "/files --size small --form files";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(ReadWholeFile(Path("files/belvantine.reg"), 1 << 16, text));
  SetRegistryOverride(std::string(text.begin(), text.end()), Path("files"));
  ASSERT_TRUE(key.Open("Software\\TALVEN\\Belvantine VST"));
  EXPECT_FALSE(key.QueryPath("BaseDataFile", path));
  for (const char* name : {"WPF", "SPF", "WPF01", "SPF01", "ROM000", "ROM000_01", "PATCH", "RHYTHM"}) {
    ASSERT_TRUE(key.QueryPath(name, path)) << name;
    EXPECT_TRUE(FileExists(path)) << name << " " << path;
  }
  // Only wave sets 0 and 1 are written, so the names must stop after 01.
  EXPECT_FALSE(key.QueryPath("WPF02", path));
  key.Close();
  ClearRegistryOverride();
}

TEST_F(DataSetTest, TheRegistryNamesTheHelpDocumentAndTheAboutPanelsLines) {
  std::vector<uint8_t> text;
  ASSERT_TRUE(ReadWholeFile(Path("files.reg"), 1 << 16, text));
  SetRegistryOverride(std::string(text.begin(), text.end()), s_folder);
  CRegistryKey key;
  ASSERT_TRUE(key.Open("Software\\TALVEN\\Belvantine VST"));
  std::string help, series, product;
  ASSERT_TRUE(key.QueryPath("HelpIndex", help));
  // The two lines are plain text and read with QueryString; the help document is a path, which
  // QueryPath resolves against the folder given with the override.
  EXPECT_TRUE(key.QueryString("SeriesName", series) && !series.empty());
  EXPECT_TRUE(key.QueryString("ProductName", product) && !product.empty());
  key.Close();
  ClearRegistryOverride();
  EXPECT_EQ(help, Path("help/index.html"));
  std::vector<uint8_t> page;
  ASSERT_TRUE(ReadWholeFile(help, 1 << 20, page));
  const std::string html(page.begin(), page.end());
  for (const char* part :
       {"<!DOCTYPE html>", "id=\"panels\"", "id=\"midi\"", "id=\"files\"", "id=\"offline\"",
        "What the host's session keeps", "Settings &gt; Files", "<h3>Scale tune</h3>",
        // From the program's own tables: the default map, the tone menu's banks, a layout.
        "<tr><td>7</td><td>Volume</td></tr>", "P-5 Key&amp;Percussion", "Filter Cutoff (-63 to 63)"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  // The copy the README links is this document.
  std::vector<uint8_t> linked;
  // Compared with the copy in the source tree, byte for byte: a change to anything the help page
  // is made from fails here until that copy is made anew.
  ASSERT_TRUE(ReadWholeFile(std::string(BELVANTINE_SOURCE_DIR) + "/docs/help/index.html", 1 << 20, linked));
  EXPECT_TRUE(std::string(linked.begin(), linked.end()) == html)
      << "docs/help/index.html is out of date: bash scripts/screenshots.sh";
}

TEST_F(DataSetTest, UserFilesAreSeededAsTheLibrarySeedsAndLoadBack) {
  const std::string folder = Path("user");
  const std::string command = std::string(BELVANTINE_BINARY_DIR) + "/belvantine-dataset --out " + folder +
                              " --size small --user-files > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string patchPath = JoinPath(folder, CDataSetBuilder::kUserPatchFileName);
  const std::string rhythmPath = JoinPath(folder, CDataSetBuilder::kUserRhythmFileName);
  std::vector<uint8_t> patchFile;
  std::vector<uint8_t> rhythmFile;
  ASSERT_TRUE(ReadWholeFile(patchPath, 1 << 20, patchFile));
  ASSERT_TRUE(ReadWholeFile(rhythmPath, 1 << 20, rhythmFile));
  // The exact sizes pin the file layout. The save and load further down would still agree with
  // each other if a record changed its size.
  EXPECT_EQ(patchFile.size(), 232862u);
  EXPECT_EQ(rhythmFile.size(), 419924u);

  // The registry names them, and the library takes them as its user files.
  std::vector<uint8_t> text;
  ASSERT_TRUE(ReadWholeFile(JoinPath(folder, "belvantine.reg"), 1 << 16, text));
  SetRegistryOverride(std::string(text.begin(), text.end()), folder);
  CPatchLibrary library(MakePartDefaultsTable);
  ASSERT_TRUE(library.Load("Software\\TALVEN\\Belvantine VST"));
  // The override is needed only while Load reads the registry; the library keeps the paths, as the
  // next checks show.
  ClearRegistryOverride();
  EXPECT_EQ(library.GetUserPatchPath(), patchPath);
  EXPECT_EQ(library.GetUserRhythmPath(), rhythmPath);
  EXPECT_TRUE(library.LoadUserPatchFile(patchPath));
  EXPECT_TRUE(library.LoadUserRhythmFile(rhythmPath));
  CPatch* patch = nullptr;
  CRhythmSet* kit = nullptr;
  // GetRecord hands back a patch or a rhythm set through its two pointers: this call is checked
  // for the patch, the later one for the kit. The first user patch bears the name of the first
  // preset patch.
  ASSERT_EQ(library.GetRecord(128, 0, patch, kit), 1);
  ASSERT_NE(patch, nullptr);
  char name[13] = {};
  patch->Common().GetName(name);
  EXPECT_STREQ(name, "Violin Warm ");
  ASSERT_EQ(library.GetRecord(134, 35, patch, kit), 1);
  ASSERT_NE(kit, nullptr);
  // Saved again they are the same bytes: what was written is what the library keeps.
  ASSERT_TRUE(library.SaveUserPatchFile(JoinPath(folder, "again.patch")));
  ASSERT_TRUE(library.SaveUserRhythmFile(JoinPath(folder, "again.rhythm")));
  std::vector<uint8_t> again;
  ASSERT_TRUE(ReadWholeFile(JoinPath(folder, "again.patch"), 1 << 20, again));
  EXPECT_TRUE(again == patchFile);
  ASSERT_TRUE(ReadWholeFile(JoinPath(folder, "again.rhythm"), 1 << 20, again));
  EXPECT_TRUE(again == rhythmFile);
  library.SetUserPaths("", "");
  library.Shutdown();
}

}  // namespace
