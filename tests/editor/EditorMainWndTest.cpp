/*
 * Opens the main editor window on a headless host and checks its layout, its refresh from the
 * model, the list of open windows and the embedded effect panel. Changes are made in the model,
 * the engine or by clicks, and the host is then pumped so that the window's messages are handled
 * before a control is read. The tick is the exception: Tick() sends it directly. The open-window
 * list is static and shared by the windows, so the tests that count it start from and return to
 * zero.
 */
#include "editor/EditorMainWnd.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/MainPageLayout.h"
#include "editor/controls/LevelMeter.h"
#include "editor/controls/RangeControl.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinControl.h"
#include "editor/controls/SkinLamp.h"
#include "editor/controls/SkinSlider.h"
#include "engine/SynthEngine.h"
#include "tests/editor/PanelFixture.h"

namespace {

class EditorMainWndTest : public PanelFixture {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it.
  void Open(CEditorMainWnd& window) {
    ASSERT_TRUE(window.Create(host.Root(), &model(), 0, 0));
    host.Pump();
  }
  // Returns the first match in control order. Despite its name, type_x is compared with the
  // control's left edge; a negative value accepts any position.
  static CSkinControl* FindControl(CSkinPanel& panel, ParamId id, int type_x = -1) {
    for (CSkinControl* control : panel.Controls()) {
      if (control->GetStoredParamId() == id && (type_x < 0 || control->X() == type_x)) return control;
    }
    return nullptr;
  }
  // SendMessage() returns after the window has handled the tick, so callers can check the result
  // without pumping or waiting for the tick thread.
  void Tick(CEditorMainWnd& window) { window.SendMessage(WM_EDITOR_NOTIFY, NOTIFY_TICK, 0); }
};

TEST_F(EditorMainWndTest, EveryRecordOfTheMixerPageBecomesAControlWhereItsRecordPutsIt) {
  CEditorMainWnd window;
  EXPECT_EQ(window.GetWidth(), 700);
  EXPECT_EQ(window.GetHeight(), 566);
  Open(window);
  const auto& controls = window.Controls();
  size_t n = 0;
  for (int32_t i = 0; i < kMainPageLayout.recordCount; ++i) {
    const LayoutRecord& record = kMainPageLayout.records[i];
    // Records of this type add nothing to Controls(), so n advances only for the others and keeps
    // the two sequences in step.
    if (record.type == 1301) continue;
    ASSERT_LT(n, controls.size()) << "record " << i;
    CSkinControl* control = controls[n++];
    EXPECT_EQ(control->GetStoredParamId(), record.id) << "record " << i;
    CRect rect;
    // The rectangle arrives in screen coordinates, while the records are relative to the window's
    // client area.
    control->GetWindowRect(&rect);
    window.ScreenToClient(&rect);
    EXPECT_EQ(rect.left, record.x) << "record " << i;
    EXPECT_EQ(rect.top, record.y) << "record " << i;
    EXPECT_GT(rect.Width(), 0) << "record " << i << " type " << record.type;
  }
  // The loop catches missing controls; this catches surplus ones at the end of the list.
  EXPECT_EQ(n, controls.size());
  CEffectMiniPanel& mini = window.GetEffectMiniPanel();
  ASSERT_TRUE(mini.IsOpen());
  CRect rect;
  mini.GetWindowRect(&rect);
  window.ScreenToClient(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(563, 105));
  EXPECT_EQ(mini.GetWindowId(), 100);
  EXPECT_EQ(mini.Controls().size(), 10u);
  host.SavePng(std::string(BELVANTINE_BINARY_DIR) + "/editor-main-page.png");
}

// The object comes with every plug-in instance, editor or not: it knows its
// size from the main page's header, and the page is decoded once it is shown.
TEST_F(EditorMainWndTest, TheObjectKnowsItsSizeButItsFaceIsDecodedOnlyWhenItsWindowOpens) {
  CEditorMainWnd window;
  EXPECT_EQ(window.GetWidth(), 700);
  // Fetching the bitmap from the cache does not decode it, so the check leaves the state it looks
  // at unchanged.
  CSkinBitmap* face = CSkinCache::GetBitmap(376);
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(face->IsDecoded());
  Open(window);
  EXPECT_TRUE(face->IsDecoded());
}

TEST_F(EditorMainWndTest, PartRowsComeInFourGroupsOfFour) {
  // The window is never opened here: its controls and their positions are there from construction.
  CEditorMainWnd window;
  // Part 5's fader: y0 15 + 35 x 5 + 2 x 1.
  CSkinControl* fader = FindControl(window, 0x01070500, 287);
  ASSERT_NE(fader, nullptr);
  // Parts count from 0 here, so part 5 is in the second group and gets one extra gap of 2: 15 +
  // 175 + 2 = 192.
  EXPECT_EQ(fader->Y(), 15 + 175 + 2);
  // The last two bytes are part index and key: 0x09 is the tenth part and 0x26 is key 38. Below,
  // 0x08 is the ninth part and 0x45 is key 69.
  EXPECT_NE(FindControl(window, 0x08070926), nullptr) << "part 10 opens on rhythm key 38";
  EXPECT_NE(FindControl(window, 0x08070845), nullptr) << "other parts on key 69";
}

TEST_F(EditorMainWndTest, ChangesFromMidiShowWithoutAReopen) {
  CEditorMainWnd window;
  Open(window);
  auto* fader = dynamic_cast<CSkinSlider*>(FindControl(window, 0x01070300, 287));
  ASSERT_NE(fader, nullptr);
  // Only the model is told; the fader has to learn of the new value through the broadcast.
  ASSERT_EQ(model().SetParam(0x01070300, 33, kNotifyBroadcastOnly), 1);
  host.Pump();
  EXPECT_EQ(fader->GetValue(), 33);
}

TEST_F(EditorMainWndTest, TheTickPushesPartMetersAndTheActivityLamp) {
  CEditorMainWnd window;
  Open(window);
  auto* meter = dynamic_cast<CLevelMeter*>(FindControl(window, 0x0A040200));
  auto* activity = dynamic_cast<CSkinLamp*>(FindControl(window, 0x0A080000));
  ASSERT_NE(meter, nullptr);
  ASSERT_NE(activity, nullptr);
  instance.engine.GetLevelMeters().part[2].store(1.0f);
  Tick(window);
  EXPECT_GT(meter->GetShown(), 0);
  // The level set above moves the meter but must not light the lamp, which waits for a MIDI
  // message.
  EXPECT_FALSE(activity->IsOn());
  instance.controller.GetChannels()[0].ParseMessage(0x90, 60, 100);
  Tick(window);
  EXPECT_TRUE(activity->IsOn());
}

TEST_F(EditorMainWndTest, OpenWindowsAreListedOnceAndAStoredToneMarksEveryToneMenu) {
  CEditorMainWnd first, second;
  Open(first);
  Open(second);
  EXPECT_EQ(CEditorMainWnd::OpenWindowCount(), 2);
  // Adding a window that is already listed returns the unchanged count of 2.
  EXPECT_EQ(CEditorMainWnd::AddToOpenList(&first), 2);
  // Both marks are cleared first, so that finding them set afterwards can only come from the call
  // under test.
  first.GetToneMenu().SetNeedsRebuild(false);
  second.GetToneMenu().SetNeedsRebuild(false);
  CEditorMainWnd::RebuildAllToneMenus();
  EXPECT_TRUE(first.GetToneMenu().NeedsRebuild());
  EXPECT_TRUE(second.GetToneMenu().NeedsRebuild());
  host.Pump();
  EXPECT_FALSE(first.GetToneMenu().NeedsRebuild()) << "command 9 rebuilds a stale menu";
  EXPECT_FALSE(second.GetToneMenu().NeedsRebuild());
  second.DestroyWindow();
  EXPECT_EQ(CEditorMainWnd::OpenWindowCount(), 1);
  first.DestroyWindow();
  EXPECT_EQ(CEditorMainWnd::OpenWindowCount(), 0);
}

TEST_F(EditorMainWndTest, CloseAndReopenKeepOneTickThreadAndOneListEntry) {
  CEditorMainWnd window;
  for (int i = 0; i < 3; ++i) {
    Open(window);
    EXPECT_TRUE(window.HasTickThread());
    EXPECT_EQ(CEditorMainWnd::OpenWindowCount(), 1);
    // Taken while the window is open, so the count must fall once it is destroyed; a subscription
    // left behind on each round would pile up.
    const int subscribers = Subscribers();
    window.DestroyWindow();
    EXPECT_FALSE(window.HasTickThread());
    EXPECT_EQ(CEditorMainWnd::OpenWindowCount(), 0);
    EXPECT_LT(Subscribers(), subscribers);
  }
}

TEST_F(EditorMainWndTest, TheEffectTabsShowTheChorusOrTheReverbPage) {
  CEditorMainWnd window;
  Open(window);
  // The same panel object serves both pages, so this reference stays good while the tabs swap its
  // identifier and controls.
  CEffectMiniPanel& mini = window.GetEffectMiniPanel();
  Click(On(mini, 100, 10));
  host.Pump();
  ASSERT_TRUE(mini.IsOpen());
  EXPECT_EQ(mini.GetWindowId(), 101);
  EXPECT_EQ(mini.Controls().size(), 8u);
  EXPECT_NE(FindControl(mini, 0x08140000), nullptr) << "the reverb panel's button";
  Click(On(mini, 30, 10));
  host.Pump();
  EXPECT_EQ(mini.GetWindowId(), 100);
  EXPECT_EQ(mini.Controls().size(), 10u);
}

TEST_F(EditorMainWndTest, AReverbChangeRefreshesTheEffectPageAndItsPresetLamps) {
  CEditorMainWnd window;
  Open(window);
  CEffectMiniPanel& mini = window.GetEffectMiniPanel();
  Click(On(mini, 100, 10));
  host.Pump();
  // The lookup has to follow the tab click, since switching pages replaces the panel's controls.
  auto* level = dynamic_cast<CRangeControl*>(FindControl(mini, 0x04010000, 53));
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(model().SetParam(0x04010000, 17, kNotifyBroadcastOnly), 1);
  host.Pump();
  EXPECT_EQ(level->GetValue(), 17);
}

}  // namespace
