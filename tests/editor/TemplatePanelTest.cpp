/*
 * Drives the template panel through the editor as a user would: opening it from the mixer page,
 * choosing a template, applying it and holding the demo button. Menu choices and answers to
 * message boxes are queued before the click that needs them. Results are read back from the panel,
 * from the model's part parameters and from the audio preview.
 */
#include "editor/TemplatePanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "controller/model/AudioPreview.h"
#include "editor/ControlType.h"
#include "editor/TemplateLayout.h"
#include "editor/controls/ParamText.h"
#include "platform/FileIo.h"
#include "tests/editor/SetupPanelFixture.h"

namespace {

constexpr ParamId kPart1Pan = 0x01080000;
constexpr const char* kQuestion = "Part settings will be modified.\nAre you sure?";

// Writes the low byte first: 44100 with four bytes gives 44 AC 00 00 in hexadecimal. The count
// must not exceed 4, the size of the value.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A demo recording of our own: a second of a constant stereo frame at 44100 Hz.
std::vector<uint8_t> DemoRecording() {
  constexpr uint32_t kFrames = 44100;
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  // The RIFF size leaves out the first 8 of the 44 header bytes, so it is 36 plus 176400 bytes of
  // samples, 176436 in all.
  PutLe(out, 36 + kFrames * 4, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // Two of these words pack a pair of 16-bit fields, lower half first. 0x00020001 is PCM format 1
  // with 2 channels, and 0x00100004 is 4 bytes a frame with 16 bits a sample.
  for (uint32_t v : {16u, 0x00020001u, 44100u, 44100u * 4u, 0x00100004u}) PutLe(out, v, 4);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, kFrames * 4, 4);
  // One word is a whole stereo frame with 0x1000 in each channel.
  for (uint32_t i = 0; i < kFrames; ++i) PutLe(out, 0x10001000u, 4);
  return out;
}

class TemplatePanelTest : public SetupPanelFixture {
 protected:
  CTemplatePanel& Panel() { return window->GetTemplatePanel(); }
  void OpenFromTheMixerPage() {
    user.Click(Find(*window, 0x08120000));
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(Panel().IsOpen());
  }
  // The tone browser has a button with the same id, so the search has to stay inside this panel.
  CSkinControl* ApplyButton() { return Find(Panel(), 0x081D0000); }
  CSkinControl* DemoButton() { return Find(Panel(), 0x08180000); }
};

TEST_F(TemplatePanelTest, OpensOnTheFirstTemplateWithItsNameAndPicture) {
  OpenFromTheMixerPage();
  EXPECT_EQ(Panel().GetWindowId(), 11);
  ExpectControlsWhereTheRecordsPutThem(Panel(), kTemplateLayout,
                                       {ControlType::TemplateNameButton, ControlType::TemplatePictures});
  EXPECT_EQ(Panel().GetTemplate(), 0);
  EXPECT_EQ(Panel().NameButton().GetWindowText(), "Full Orchestra 1");
  EXPECT_EQ(Panel().Picture().GetValue(), 0);
  // The casts give both members the common type that the initializer list needs.
  for (CWnd* member : {static_cast<CWnd*>(&Panel().NameButton()), static_cast<CWnd*>(&Panel().Picture())}) {
    CRect r;
    member->GetWindowRect(&r);
    Panel().ScreenToClient(&r);
    EXPECT_TRUE(r.TopLeft() == CPoint(63, 42) || r.TopLeft() == CPoint(25, 85));
    EXPECT_LE(r.right, Panel().GetWidth());
    EXPECT_LE(r.bottom, Panel().GetHeight());
  }
  Screenshot("editor-templates");
}

TEST_F(TemplatePanelTest, TheNameMenuChoosesATemplateAndAReopeningStartsFromTheFirst) {
  OpenFromTheMixerPage();
  user.ThenClickMenuItem(7);
  user.Click(&Panel().NameButton(), 10, 5);
  EXPECT_EQ(Panel().GetTemplate(), 7);
  EXPECT_EQ(Panel().NameButton().GetWindowText(), "String Trio");
  EXPECT_EQ(Panel().Picture().GetValue(), 7);
  // The first template can be chosen too.
  user.ThenClickMenuItem(0);
  user.Click(&Panel().NameButton(), 10, 5);
  EXPECT_EQ(Panel().GetTemplate(), 0);
  // Leaves a template other than the first chosen before closing, or the check after reopening
  // would prove nothing.
  Panel().SelectTemplate(9);
  Panel().DestroyWindow();
  OpenFromTheMixerPage();
  EXPECT_EQ(Panel().GetTemplate(), 0);
  EXPECT_EQ(Panel().NameButton().GetWindowText(), "Full Orchestra 1");
}

TEST_F(TemplatePanelTest, ApplyAsksFirstAndOnlyOkChangesThePartsAndClosesThePanel) {
  OpenFromTheMixerPage();
  Panel().SelectTemplate(7);  // "String Trio": part 1 at pan -20
  const int32_t pan = model().GetParam(kPart1Pan);
  // If the pan were already -20, neither the cancelled nor the confirmed click could be told apart
  // by it.
  ASSERT_NE(pan, -20);
  // The answers are used in order: the first click on Apply is cancelled, the second confirmed.
  boxes.answers = {IDCANCEL, IDOK};
  user.Click(ApplyButton());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, kQuestion);
  EXPECT_EQ(boxes.boxes[0].caption, "TALVEN Belvantine");
  EXPECT_EQ(boxes.boxes[0].style, MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(model().GetParam(kPart1Pan), pan);
  EXPECT_TRUE(Panel().IsOpen());

  user.Click(ApplyButton());
  EXPECT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(model().GetParam(kPart1Pan), -20);
  EXPECT_EQ(ReadParamText(&model(), 0x01000900), "--------") << "part 10 is empty in the trio";
  EXPECT_FALSE(Panel().IsOpen());
}

// Command 29 is also the tone browser's new-snapshot button: the model's
// broadcast of it must not apply a template.
TEST_F(TemplatePanelTest, OnlyItsOwnApplyButtonAppliesATemplate) {
  OpenFromTheMixerPage();
  Panel().SelectTemplate(7);
  const int32_t pan = model().GetParam(kPart1Pan);
  // 29 is 0x1D, the number inside the id 0x081D0000 that both buttons carry.
  Command(29);
  // The tone browser's own snapshot button, with both panels open.
  Command(17, 0);
  ASSERT_TRUE(window->GetToneBrowserPanel().IsOpen());
  user.Click(Find(window->GetToneBrowserPanel(), 0x081D0000), 4, 4);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(model().GetParam(kPart1Pan), pan);
  EXPECT_TRUE(Panel().IsOpen());
}

TEST_F(TemplatePanelTest, TheDemoPlaysTheChosenTemplatesRecordingWhileTheButtonIsHeld) {
  // The file carries the number of template 7, so the first template finds no recording and stays
  // silent.
  ASSERT_TRUE(WriteWholeFile(folder + "/stl007.brs", DemoRecording()));
  UseRegistry("\"InstallPath\"=\".\"\r\n");
  CAudioPreview& preview = model().GetAudioPreview();
  preview.SetEngine(&instance.engine);
  ASSERT_EQ(preview.ReadInstallPath("Software\\TALVEN\\Belvantine VST"), 1);
  OpenFromTheMixerPage();

  user.Press(DemoButton(), true);
  EXPECT_FALSE(preview.IsPlaying()) << "template 1 has no recording here";
  user.Press(DemoButton(), false);
  Panel().SelectTemplate(7);
  user.Press(DemoButton(), true);
  ASSERT_TRUE(preview.IsPlaying());
  // Letting go fades it out: a tenth of a second later it has ended.
  user.Press(DemoButton(), false);
  std::vector<EffectFrame> bus(128);
  // Forty blocks of 128 are 5120 frames, about 0.116 s at 44100 Hz and so just over the fade. The
  // recording is 44100 frames long and cannot have run out by itself. The limit also makes a sound
  // that never ends fail the test instead of hanging it.
  for (int block = 0; block < 40 && preview.IsPlaying(); ++block) preview.Render(bus.data(), 128);
  EXPECT_FALSE(preview.IsPlaying());

  // Closed while held: the recording fades all the same.
  user.Press(DemoButton(), true);
  ASSERT_TRUE(preview.IsPlaying());
  // The button's release never reaches the destroyed window, so closing has to start the fade
  // itself.
  Panel().DestroyWindow();
  for (int block = 0; block < 40 && preview.IsPlaying(); ++block) preview.Render(bus.data(), 128);
  EXPECT_FALSE(preview.IsPlaying());
  preview.Stop();
}

}  // namespace
