/*
 * Drives the chorus and reverb panels through clicks, menus and dialogs, and compares what they
 * show with the model. Both panels work on the fixture's one model, so a change made in a panel or
 * behind its back has to appear in both places. Menus and dialogs run their own modal loops, so a
 * test hands its answers to Script() before the click that opens them. Preset indices count from
 * 0, while the menus and message texts count from 1.
 */
#include <gtest/gtest.h>

#include "editor/ChorusLayout.h"
#include "editor/ChorusPanel.h"
#include "editor/ReverbLayout.h"
#include "editor/ReverbPanel.h"
#include "editor/controls/EffectPresetButton.h"
#include "editor/controls/EffectStoreButton.h"
#include "editor/controls/SkinKnob.h"
#include "editor/controls/SpinValueBox.h"
#include "tests/editor/LibraryPanelFixture.h"

namespace {

constexpr ParamId kChorusType = 0x05030000;
constexpr ParamId kChorusPreset = 0x05140000;
constexpr ParamId kReverbPreset = 0x04120000;
constexpr ParamId kReverbTime = 0x04090000;
constexpr ParamId kReverbStore = 0x080C0000;
constexpr int kFbDelay = 4;  // the first factory chorus preset of the delay type

class EffectPanelsTest : public LibraryPanelFixture {
 protected:
  // The base class comes first because it prepares the model. Selecting preset 0 for both effects
  // gives the tests a known start, with the chorus on type 1; the panels are built here but not
  // opened.
  void SetUp() override {
    LibraryPanelFixture::SetUp();
    model.SelectChorusPreset(0, kNotifyAll);
    model.SelectReverbPreset(0, kNotifyAll);
    m_chorus = std::make_unique<CChorusPanel>();
    m_reverb = std::make_unique<CReverbPanel>();
    chorus = m_chorus.get();
    reverb = m_reverb.get();
  }
  // The panels must be gone before the base class frees the skin cache and takes down the model
  // they were opened on.
  void TearDown() override {
    m_chorus.reset();
    m_reverb.reset();
    LibraryPanelFixture::TearDown();
  }
  void OpenBoth() {
    chorus->Open(host.Root(), &model);
    reverb->Open(host.Root(), &model);
    Settle();
  }
  std::string ReverbName(int preset) {
    char name[32] = {};
    model.GetReverbPresetName(preset, name, sizeof(name));
    return name;
  }
  // Presses a control and lets go; its menu and dialogs are answered by the script.
  void PressAndRelease(CSkinControl* control, int x, int y) {
    // Stops a missing control from being clicked; the return ends this helper only, so the calling
    // test goes on.
    ASSERT_NE(control, nullptr);
    Click(control, x, y);
  }

  std::unique_ptr<CChorusPanel> m_chorus;
  std::unique_ptr<CReverbPanel> m_reverb;
  // Plain shortcuts to the two owners above, set in SetUp and no longer valid once TearDown has
  // reset them.
  CChorusPanel* chorus = nullptr;
  CReverbPanel* reverb = nullptr;
};

TEST_F(EffectPanelsTest, TheChorusPanelShowsThePageOfItsTypeAndSwapsItInPlace) {
  chorus->Open(host.Root(), &model);
  Settle();
  EXPECT_EQ(chorus->GetWindowId(), 6);
  EXPECT_EQ(static_cast<int>(chorus->Controls().size()), kChorusPageRecordCount);
  // Moves the panel off its default place, so that a page swap that forgets the position shows.
  // The two zero sizes are ignored because of SWP_NOSIZE.
  chorus->SetWindowPos(nullptr, 80, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The order matters: the steps alternate between the two pages, so each one has to cause a swap
  // and none passes by finding its page already there.
  const struct {
    const char* how;
    std::function<void()> change;
    int windowId, controls;
  } steps[] = {
      // The type switch's own click rebuilds the page it sits on.
      {"its switch", [&] { Click(Find(*chorus, kChorusType), 90, 5); }, 7, kDelayPageRecordCount},
      {"MIDI", [&] { model.SetParam(kChorusType, 1, kNotifyBroadcastOnly); }, 6, kChorusPageRecordCount},
      {"a preset of the delay type",
       [&] {
         // The item position equals the preset index here, since the separator only comes after
         // the factory presets.
         Script({ClickItem(kFbDelay)});
         Click(Find(*chorus, kChorusPreset), 90, 5);
       },
       7, kDelayPageRecordCount},
      {"a reload", [&] { model.SelectChorusPreset(0, kNotifyAll); }, 6, kChorusPageRecordCount},
  };
  for (const auto& s : steps) {
    s.change();
    Settle();
    EXPECT_EQ(chorus->GetWindowId(), s.windowId) << s.how;
    // Type 1 has window 6 and type 2 has window 7, hence the difference of 5.
    EXPECT_EQ(chorus->ShownType(), s.windowId - 5) << s.how;
    EXPECT_EQ(static_cast<int>(chorus->Controls().size()), s.controls) << s.how;
    EXPECT_EQ(PlaceOf(*chorus).TopLeft(), CPoint(80, 90)) << s.how;
    EXPECT_TRUE(chorus->IsWindowVisible()) << s.how;
  }
  // A type of neither kind keeps the page that is shown.
  model.SetParam(kChorusType, 0, kNotifyBroadcastOnly);
  Settle();
  EXPECT_EQ(chorus->GetWindowId(), 6);
}

TEST_F(EffectPanelsTest, PresetMenusListEveryPresetWithTheSeparatorBeforeTheUserSlots) {
  OpenBoth();
  model.SelectReverbPreset(8, kNotifyAll);
  Settle();
  auto* button = dynamic_cast<CEffectPresetButton*>(Find(*reverb, kReverbPreset));
  ASSERT_NE(button, nullptr);
  // Reading comes first because the click on an item closes the menu.
  Script({ReadMenu(), ClickItem(2)});
  PressAndRelease(button, 90, 5);
  // Seven factory presets, one separator and nine user slots make 17 items.
  ASSERT_EQ(menuItems.size(), 17u);
  EXPECT_EQ(menuItems[0], " 1 : Chamber 1");
  EXPECT_EQ(menuItems[6], " 7 : Cathedral");
  EXPECT_EQ(menuItems[7], "-");
  EXPECT_EQ(menuItems[8], " 8 : ");
  EXPECT_EQ(menuItems[16], "16 : ");
  EXPECT_EQ(menuChecked, std::vector<int>{9}) << "preset 9 is the tenth item: the separator counts";
  // Position 2 lies before the separator, so it is preset index 2; from position 8 on, the index
  // is one less than the position.
  EXPECT_EQ(model.GetReverbPresetIndex(), 2);
  EXPECT_EQ(button->GetWindowText(), "Baroque");
  // The menu ran during the click, and the button must come out of it neither pressed nor holding
  // the mouse.
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(EffectPanelsTest, StoringAsksBeforeOverwritingAndOffersTheCurrentPresetsName) {
  OpenBoth();
  model.StoreReverbPreset(9, "Old Room");
  model.SelectReverbPreset(3, kNotifyAll);
  Settle();
  CSkinControl* store = Find(*reverb, kReverbStore);
  std::string offered;
  // The case that really stores must stay last: it renames the slot, and the question checked in
  // each round still names Old Room.
  const struct {
    const char* how;
    int boxAnswer;
    std::vector<Step> dialog;
    const char* stored;
  } cases[] = {
      {"overwrite refused", IDCANCEL, {}, "Old Room"},
      {"name cancelled", IDOK, {ReadEdit(&offered), Key(VK_ESCAPE)}, "Old Room"},
      {"stored", IDOK, {ReadEdit(&offered), Type("Big Hall"), Key(VK_RETURN)}, "Big Hall"},
  };
  for (const auto& c : cases) {
    // The handler appends each box, so without this the count of 1 would fail from the second case
    // on.
    boxes.clear();
    boxAnswer = c.boxAnswer;
    // This menu starts at preset index 7, so position 2 is index 9, shown as 010 in the question.
    std::vector<Step> steps = {ReadMenu(), ClickItem(2)};  // slot 10
    steps.insert(steps.end(), c.dialog.begin(), c.dialog.end());
    Script(steps);
    PressAndRelease(store, 5, 5);
    ASSERT_EQ(menuItems.size(), 9u) << c.how << ": the user slots only";
    EXPECT_EQ(menuItems[0], " 8 : ");
    ASSERT_EQ(boxes.size(), 1u) << c.how;
    EXPECT_EQ(boxes[0], "Reverb Preset : 010 Old Room will be overwritten.\nAre you sure?");
    EXPECT_EQ(ReverbName(9), c.stored) << c.how;
    if (!c.dialog.empty()) {
      EXPECT_EQ(offered, "Symphony 1") << c.how << ": the current preset's name";
    }
  }
  // An empty slot is stored into without a question.
  boxes.clear();
  Script({ClickItem(0), Type("First"), Key(VK_RETURN)});
  PressAndRelease(store, 5, 5);
  EXPECT_TRUE(boxes.empty());
  // Position 0 of the store menu is index 7, the first user slot.
  EXPECT_EQ(ReverbName(7), "First");
}

TEST_F(EffectPanelsTest, ARightClickOnAPresetButtonBindsItToTheHostParameter) {
  OpenBoth();
  model.SetRecordPanelOperations(2, kNotifyAll);
  for (CSkinPanel* panel : {static_cast<CSkinPanel*>(reverb), static_cast<CSkinPanel*>(chorus)}) {
    // Mouse input goes by screen position, so the panel has to lie on top to receive the click.
    panel->BringWindowToTop();
    CSkinControl* button = Find(*panel, panel == reverb ? kReverbPreset : kChorusPreset);
    ASSERT_NE(button, nullptr);
    const int presetBefore = panel == reverb ? model.GetReverbPresetIndex() : model.GetChorusPresetIndex();
    Script({ClickItem(0)});
    RightClick(button, 10, 5);
    EXPECT_EQ(model.GetHostParamId(0), button->GetStoredParamId()) << "the first item is the host's slot";
    // The click on the menu item must only bind the parameter, not select a preset as the left
    // button's menu does.
    EXPECT_EQ(panel == reverb ? model.GetReverbPresetIndex() : model.GetChorusPresetIndex(), presetBefore);
  }
}

TEST_F(EffectPanelsTest, ChangesMadeElsewhereShowAtOnce) {
  OpenBoth();
  // The knob and the value box store the same identifier, so the left edge, 65 or 67, tells them
  // apart.
  auto* knob = dynamic_cast<CSkinKnob*>(Find(*reverb, kReverbTime, 65));
  auto* box = dynamic_cast<CSpinValueBox*>(Find(*reverb, kReverbTime, 67));
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(box, nullptr);
  model.SetParam(kReverbTime, 100, kNotifyBroadcastOnly);
  Settle();
  EXPECT_EQ(knob->GetValue(), 100);
  EXPECT_EQ(box->GetCurrent(), 100);
  // Preset index 6 is the one listed as number 7, Cathedral. Its time of 92 has to replace the 100
  // set by hand.
  model.SelectReverbPreset(6, kNotifyAll);
  Settle();
  EXPECT_EQ(knob->GetValue(), 92) << "the preset's time";
  EXPECT_EQ(Find(*reverb, kReverbPreset)->GetWindowText(), "Cathedral");
}

}  // namespace
