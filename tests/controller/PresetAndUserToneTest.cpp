/*
 * Checks the reverb and chorus preset banks and the user tone slots through the model, together
 * with the parameter ids it announces. Each test clears the listener's record right before the
 * call it measures, since announcements pile up there. Preset files are handled as byte images in
 * memory: saved, sometimes altered, then loaded again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LibraryModelFixture.h"

namespace {

class PresetAndUserToneTest : public LibraryModelFixture {};

TEST_F(PresetAndUserToneTest, AReverbPresetFileLoadReappliesTheCurrentPresetEvenWhenItFails) {
  ASSERT_EQ(model.SelectReverbPreset(3, kNotifyAll), 1);
  std::vector<uint8_t> image;
  // The image is a 16-byte header and sixteen presets of 60 bytes, 16 + 16 * 60 = 976. Slot 3
  // therefore starts at 196, with its name first.
  ASSERT_EQ(model.SaveReverbPresetFile(image), 976);
  // The file's slot 3 under another name.
  std::memcpy(image.data() + 16 + 3 * 60, "Loaded Hall ", 12);
  // Marks the preset as edited by hand, so that reapplying it is seen to clear the flag.
  engine->GetReverb().m_edited = 1;
  listener.params.clear();
  EXPECT_EQ(model.LoadReverbPresetFile(image.data(), image.size()), 1);
  EXPECT_EQ(engine->GetReverb().m_edited, 0u);
  EXPECT_EQ(listener.Count(0x04120000), 1);
  char name[16] = {};
  ASSERT_EQ(model.GetParamText(0x04120000, name, sizeof name), 12);
  EXPECT_STREQ(name, "Loaded Hall ");

  engine->GetReverb().m_edited = 1;
  listener.params.clear();
  // One byte short, so the load is refused, yet the current preset is still reapplied and
  // announced and the edit is lost.
  EXPECT_EQ(model.LoadReverbPresetFile(image.data(), image.size() - 1), 0);
  EXPECT_EQ(engine->GetReverb().m_edited, 0u);
  EXPECT_EQ(listener.Count(0x04120000), 1);
  EXPECT_EQ(model.GetReverbPresetIndex(), 3);
}

TEST_F(PresetAndUserToneTest, AChorusPresetStoredUnderANameIsAnnounced) {
  // Saved before the store overwrites slot 9, because the bank outlives this test and is restored
  // from this image at the end.
  std::vector<uint8_t> image;
  ASSERT_EQ(model.SaveChorusPresetFile(image), 944);
  listener.params.clear();
  model.StoreChorusPreset(9, "My Chorus");
  EXPECT_EQ(listener.Count(0x05030000), 1);
  EXPECT_EQ(listener.Count(0x05150000), 1);
  char name[16] = {};
  EXPECT_EQ(model.GetChorusPresetName(9, name, sizeof name), 12);
  // Names are twelve characters long, so only the nine that were given are compared.
  EXPECT_EQ(std::memcmp(name, "My Chorus", 9), 0);
  EXPECT_EQ(model.GetChorusPresetIndex(), 9);
  EXPECT_EQ(model.IsChorusPresetEdited(), 0);
  // Put the shared bank back as it was.
  EXPECT_EQ(model.LoadChorusPresetFile(image.data(), image.size()), 1);
}

TEST_F(PresetAndUserToneTest, PresetSelectionNotifiesByMode) {
  struct Case {
    int mode;
    int type, edited;
  };
  // Report-only mode holds back the preset's own id but still announces the edited flag.
  for (const Case c : {Case{kNotifyAll, 1, 1}, Case{kNotifyReportOnly, 0, 1}, Case{kNotifyBroadcastOnly, 1, 1}}) {
    listener.params.clear();
    ASSERT_EQ(model.SelectChorusPreset(2, c.mode), 1);
    EXPECT_EQ(listener.Count(0x05030000), c.type) << c.mode;
    EXPECT_EQ(listener.Count(0x05150000), c.edited) << c.mode;
  }
  listener.params.clear();
  // 16 and -1 lie directly outside the sixteen presets; a refused selection must stay silent.
  EXPECT_EQ(model.SelectReverbPreset(16, kNotifyAll), 0);
  EXPECT_EQ(model.SelectReverbPreset(-1, kNotifyAll), 0);
  EXPECT_TRUE(listener.params.empty());
}

TEST_F(PresetAndUserToneTest, StoringAUserToneCopiesThePartsPatchIntoTheSlot) {
  model.ApplyTemplate(1, kNotifyReportOnly);
  Part(0).GetPatch().Common().SetName("Stored Tone ");
  listener.params.clear();
  // User bank 2 is bank 130 in the library, 128 + 2. After storing, the part itself is moved to
  // the new slot, as its bank and program show below.
  EXPECT_EQ(model.StoreUserTone(0, 2, 7, kNotifyAll), 1);
  EXPECT_EQ(listener.Count(0x08090102), 1);
  CPatch* patch = nullptr;
  CRhythmSet* rhythm = nullptr;
  ASSERT_EQ(CSynthController::GetPatchLibrary()->GetRecord(130, 7, patch, rhythm), 1);
  char name[13] = {};
  patch->Common().GetName(name);
  EXPECT_STREQ(name, "Stored Tone ");
  EXPECT_EQ(Params(0).GetBank(), 130u);
  EXPECT_EQ(Params(0).GetProgram(), 7u);

  // A tone into the user rhythm bank is not stored; mode 1 stays quiet.
  listener.params.clear();
  // Bank 6 holds rhythm sets and part 1 carries a tone, so the kinds do not match.
  EXPECT_EQ(model.StoreUserTone(0, 6, 0, kNotifyReportOnly), 0);
  EXPECT_EQ(listener.Count(0x08090106), 0);
}

}  // namespace
