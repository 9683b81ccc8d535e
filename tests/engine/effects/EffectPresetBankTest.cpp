/*
 * Runs the chorus and reverb preset banks against real files in a temporary folder, with the
 * registry and the message boxes replaced by overrides. The banks are static and shared by all
 * open instances, so the fixture resets them before each test. A typical test opens an instance,
 * stores or applies slots through it, destroys it to set off the save at close, and then looks at
 * the files or opens again after another reset. Others hand byte images straight to the static
 * load and deserialize functions.
 */
#include "engine/effects/EffectPresetBank.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include "engine/effects/Chorus.h"
#include "engine/effects/Reverb.h"
#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace {

const char* kKey = "Software\\TALVEN\\Belvantine VST";

// The context is the fixture's m_boxes. Returning IDOK at once answers the box without anyone at
// the screen, and the kept text lets a test compare the exact wording.
int RecordBox(void* context, const char* text, const char*, uint32_t) {
  static_cast<std::vector<std::string>*>(context)->push_back(text);
  return IDOK;
}

// A temporary folder with a registry naming the user chorus and reverb files
// in it, and fresh process-wide banks.
class PresetBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/belv-presets-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and is copied into m_folder only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    // Needs m_folder, which goes along with the override as the folder of the two file names. It
    // must also come before any instance opens.
    SetValues("\"UserChorus\"=\"user.bch\"\n\"UserReverb\"=\"user.brv\"\n");
    CEffectPresetBank::ResetProcessStateForTest();
    SetMessageBoxHandler(&RecordBox, &m_boxes);
  }
  void TearDown() override {
    // The handler's context points into this fixture, so it is taken out before the fixture goes
    // away.
    SetMessageBoxHandler(nullptr, nullptr);
    ClearRegistryOverride();
    std::filesystem::remove_all(m_folder);
  }
  void SetValues(const std::string& values) {
    SetRegistryOverride(
        std::string("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\") + kKey + "]\n" + values, m_folder);
  }
  std::vector<uint8_t> Read(const char* name) const {
    std::vector<uint8_t> data;
    ReadWholeFile(Path(name), 1 << 16, data);
    return data;
  }
  std::string Path(const char* name) const { return JoinPath(m_folder, name); }
  // Members are destroyed in reverse order: the bank goes first, while the two units it was given
  // pointers to still exist.
  struct Units {
    CChorus chorus;
    CReverb reverb;
    CEffectPresetBank bank;
  };
  // The units are opened before the bank because the bank's Open puts slot 0 into them. The result
  // lives on the heap so that a test can choose the moment of closing with reset().
  std::unique_ptr<Units> OpenInstance() {
    auto u = std::make_unique<Units>();
    u->chorus.Open(nullptr);
    u->reverb.Open(nullptr);
    EXPECT_TRUE(u->bank.Open(&u->chorus, &u->reverb, kKey));
    return u;
  }
  std::string m_folder;
  std::vector<std::string> m_boxes;
};

// A name may fill all 12 bytes without a terminator; strnlen keeps the read inside the field.
std::string Name(const uint8_t name[12]) {
  return std::string(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), 12));
}

TEST_F(PresetBankTest, FirstOpenResetsLoadsAndAppliesSlotZero) {
  auto u = OpenInstance();  // no files yet: the reset banks stay
  EXPECT_EQ(Name(CEffectPresetBank::ChorusSlot(4).name), "FB Delay");
  EXPECT_EQ(Name(CEffectPresetBank::ReverbSlot(6).name), "Cathedral");
  EXPECT_EQ(CEffectPresetBank::ChorusSlot(9).name[0], 0);
  EXPECT_EQ(CEffectPresetBank::ChorusSlot(9).name[1], 'h');    // the rest of "Chorus 3" stays
  EXPECT_EQ(CEffectPresetBank::ReverbSlot(12).params[1], 78);  // as "Symphony 1"
  EXPECT_EQ(u->chorus.GetType(), 1u);
  EXPECT_EQ(u->chorus.GetSendToReverb(), 64u);
  EXPECT_EQ(u->chorus.GetParams()[1], 26);
  EXPECT_EQ(u->reverb.GetType(), 2u);
  EXPECT_EQ(u->reverb.GetLevel(), 86u);
  EXPECT_EQ(u->reverb.GetParams()[0], 52);
  // Open has just written slot 0 into both units, and that must leave m_edited at 0.
  EXPECT_EQ(u->chorus.m_edited, 0u);
  EXPECT_EQ(u->reverb.m_edited, 0u);
}

TEST_F(PresetBankTest, OnlyTheLastInstanceSavesAndFilesRoundTrip) {
  auto first = OpenInstance();
  auto second = OpenInstance();
  // The eight bytes not listed are zero, which ends the name after "Mine".
  const uint8_t name[12] = {'M', 'i', 'n', 'e'};
  second->chorus.SetType(2);
  second->chorus.SetLevel(99);
  second->chorus.SetSendToReverb(12);
  second->bank.StoreChorus(9, name);
  // The first instance closes while the second is still open, so no file may appear yet; closing
  // the second writes both.
  first.reset();
  EXPECT_FALSE(FileExists(Path("user.bch")));
  second.reset();
  // 944 is 16 identifier bytes plus 16 slots of 58 bytes; the reverb's 976 is 16 plus 16 slots of
  // 60.
  ASSERT_EQ(RegularFileSize(Path("user.bch")), 944);
  ASSERT_EQ(RegularFileSize(Path("user.brv")), 976);

  // A new process state loads what was saved.
  CEffectPresetBank::ResetProcessStateForTest();
  auto again = OpenInstance();
  EXPECT_EQ(Name(CEffectPresetBank::ChorusSlot(9).name), "Mine");
  again->bank.ApplyChorus(9);
  EXPECT_EQ(again->chorus.GetType(), 2u);
  EXPECT_EQ(again->chorus.GetLevel(), 99u);
  EXPECT_EQ(again->chorus.GetSendToReverb(), 12u);
  EXPECT_EQ(again->chorus.GetParams()[0], 600);  // the delay block at its defaults
  EXPECT_EQ(again->chorus.m_presetIndex, 9u);
}

TEST_F(PresetBankTest, FilesOfTheWrongSizeOrKindAreIgnored) {
  // Serializing allocates the image and returns it through the reference; the caller frees it with
  // delete[].
  uint8_t* image = nullptr;
  CEffectPresetBank::ResetChorusBank();
  const uint32_t size = CEffectPresetBank::SerializeChorusBank(image);
  std::vector<uint8_t> good(image, image + size);
  delete[] image;
  good[16] = 'Z';  // slot 0's first name byte
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  // Both refused variants are copied after the 'Z' was set, so taking either by mistake would turn
  // slot 0's first letter from 'C' to 'Z'.
  std::vector<uint8_t> wrongKind = good;
  wrongKind[0] ^= 0xFF;
  ASSERT_TRUE(WriteWholeFile(Path("long.bch"), longer));
  ASSERT_TRUE(WriteWholeFile(Path("kind.bch"), wrongKind));
  ASSERT_TRUE(WriteWholeFile(Path("good.bch"), good));

  // The result tells whether a file of the right size was read, not whether the bank changed: one
  // byte too many gives false, while a wrong identifier gives true and leaves the bank alone.
  EXPECT_FALSE(CEffectPresetBank::LoadChorusFile(Path("long.bch"), true));
  EXPECT_EQ(CEffectPresetBank::ChorusSlot(0).name[0], 'C');
  EXPECT_TRUE(CEffectPresetBank::LoadChorusFile(Path("kind.bch"), true));  // read, not taken
  EXPECT_EQ(CEffectPresetBank::ChorusSlot(0).name[0], 'C');
  EXPECT_FALSE(CEffectPresetBank::LoadChorusFile("", true));
  EXPECT_TRUE(CEffectPresetBank::LoadChorusFile(Path("good.bch"), false));
  EXPECT_EQ(CEffectPresetBank::ChorusSlot(0).name[0], 'Z');

  // A reverb image is no chorus image, and the other way round.
  CEffectPresetBank::SerializeReverbBank(image);
  EXPECT_EQ(CEffectPresetBank::DeserializeChorusBank(image, 976), 0);
  // One byte short is refused even though the identifier is right.
  EXPECT_EQ(CEffectPresetBank::DeserializeReverbBank(image, 975), 0);
  EXPECT_EQ(CEffectPresetBank::DeserializeReverbBank(image, 976), 1);
  delete[] image;
  EXPECT_EQ(CEffectPresetBank::DeserializeReverbBank(good.data(), 944), 0);
  EXPECT_FALSE(CEffectPresetBank::SaveChorusFile(""));
}

TEST_F(PresetBankTest, StoredReverbComesBackThroughTheDeferredBlock) {
  auto u = OpenInstance();
  u->reverb.SetType(3);
  // Ten of the twenty entries are given, and the mask 0x3FF has just those ten bits set.
  const uint16_t block[20] = {20, 30, 4, 5, 60, 70, 8, 9, 1, 2};
  u->reverb.ApplyParams(block, 0x3FF, true, false);
  u->reverb.SetLevel(40);
  const uint8_t name[12] = {'R'};
  u->bank.StoreReverb(11, name);
  EXPECT_EQ(u->reverb.m_presetIndex, 11u);
  // Slot 0 brings the unit to type 2 in between, so the values checked afterwards must come from
  // slot 11 and cannot be leftovers of the edit.
  u->bank.ApplyReverb(0);
  EXPECT_EQ(u->reverb.GetType(), 2u);
  u->bank.ApplyReverb(11);
  EXPECT_EQ(u->reverb.GetType(), 3u);
  EXPECT_EQ(u->reverb.GetLevel(), 40u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(u->reverb.GetParams()[i], block[i]) << i;
  u->bank.ApplyReverb(16);  // no such slot: nothing happens
  EXPECT_EQ(u->reverb.m_presetIndex, 11u);
}

// Without a "UserChorus" or "UserReverb" value the banks are the factory
// banks all the same (the units play chorus 1 and reverb 1), and nothing is saved.
TEST_F(PresetBankTest, WithoutFileValuesTheFactoryBanksPlayAndNothingIsSaved) {
  // Replaces the values from SetUp, and has to do so before the instance opens.
  SetValues("");
  auto u = OpenInstance();
  EXPECT_EQ(Name(CEffectPresetBank::ChorusSlot(0).name), "Chorus 1");
  EXPECT_EQ(Name(CEffectPresetBank::ReverbSlot(6).name), "Cathedral");
  EXPECT_EQ(u->chorus.GetLevel(), 127u);
  EXPECT_EQ(u->reverb.GetType(), 2u);
  EXPECT_EQ(u->reverb.GetLevel(), 86u);
  u.reset();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 0);
  EXPECT_TRUE(m_boxes.empty());
}

// A user file that is there but not taken (another size, another kind) is the
// user's: the banks start as the factory banks and the file stays as it is.
TEST_F(PresetBankTest, ARefusedUserFileIsKeptAtClose) {
  uint8_t* image = nullptr;
  CEffectPresetBank::ResetChorusBank();
  CEffectPresetBank::SerializeChorusBank(image);
  std::vector<uint8_t> chorusLonger(image, image + 944);
  delete[] image;
  chorusLonger[16] = 'Z';
  chorusLonger.push_back(0);
  CEffectPresetBank::ResetReverbBank();
  CEffectPresetBank::SerializeReverbBank(image);
  std::vector<uint8_t> reverbOtherKind(image, image + 976);
  delete[] image;
  reverbOtherKind[16] = 'Z';
  reverbOtherKind[0] ^= 0xFF;
  ASSERT_TRUE(WriteWholeFile(Path("user.bch"), chorusLonger));
  ASSERT_TRUE(WriteWholeFile(Path("user.brv"), reverbOtherKind));
  // Drops what the preparation above did to the shared banks, so that the open below starts as in
  // a new process.
  CEffectPresetBank::ResetProcessStateForTest();
  auto u = OpenInstance();
  EXPECT_EQ(Name(CEffectPresetBank::ChorusSlot(0).name), "Chorus 1");
  EXPECT_EQ(Name(CEffectPresetBank::ReverbSlot(0).name), "Chamber 1");
  u.reset();
  // Comparing whole contents shows that the close did not write a 944-byte bank over the longer
  // file.
  EXPECT_EQ(Read("user.bch"), chorusLonger);
  EXPECT_EQ(Read("user.brv"), reverbOtherKind);
  EXPECT_TRUE(m_boxes.empty());
}

// A folder in a file's place cannot be replaced: the close says so, naming it.
TEST_F(PresetBankTest, AFailedSaveAtCloseIsReportedNamingTheFile) {
  ASSERT_EQ(mkdir(Path("user.bch").c_str(), 0755), 0);
  auto u = OpenInstance();
  u.reset();
  EXPECT_EQ(m_boxes, std::vector<std::string>{"can not save file [" + Path("user.bch") + "]"});
  // The chorus bank's failure must not keep the reverb bank from being saved.
  EXPECT_EQ(RegularFileSize(Path("user.brv")), 976);
}

}  // namespace
