/*
 * Exercises the scale tune panel inside the editor's main window, opened for part index 3 by an
 * editor command sent through the model. Its controls store identifiers without a part, and the
 * tests compare them with model values that carry the panel's part, which shows that edits,
 * displays and assignments use the right one. Key presses are checked by the part's press counts,
 * including when the panel closes under a held key. Menu choices are queued before the click that
 * opens the menu.
 */
#include "editor/ScaleTunePanel.h"

#include <gtest/gtest.h>

#include "editor/ScaleTuneLayout.h"
#include "editor/controls/PopupTextButton.h"
#include "editor/controls/SkinButtons.h"
#include "editor/controls/SpinValueBox.h"
#include "platform/ui/Menu.h"
#include "tests/editor/SetupPanelFixture.h"

namespace {

constexpr uint32_t kPart = 3;
// The note sits in bits 16 and up and the part in bits 8 and up: Offset(4) is 0x03040000, which in
// the model means the first part, and LiveOffset(4) is 0x03040300.
constexpr ParamId Offset(uint32_t note) { return 0x03000000u | (note << 16); }
constexpr ParamId LiveOffset(uint32_t note) { return Offset(note) | (kPart << 8); }

struct AssignCall {
  ParamId id;
};
std::vector<AssignCall> g_assignCalls;
// Takes the place of the assign dialog. The runner is a plain function without a context, so the
// identifiers go into a global list that the test clears first.
void RecordAssign(CSynthModel*, ParamId id, CWnd*) { g_assignCalls.push_back({id}); }

class ScaleTunePanelTest : public SetupPanelFixture {
 protected:
  void SetUp() override {
    SetupPanelFixture::SetUp();
    Command(10, kPart);  // as the part edit panel's button gives it
    ASSERT_TRUE(Panel().IsOpen());
  }
  CScaleTunePanel& Panel() { return window->GetScaleTunePanel(); }
  // A note's knob and value box store the same identifier, so the cast is what tells them apart.
  // Returns null when no box matches.
  CSpinValueBox* ValueBox(uint32_t note) {
    for (CSkinControl* c : Panel().Controls()) {
      if (c->GetStoredParamId() == Offset(note)) {
        if (auto* box = dynamic_cast<CSpinValueBox*>(c)) return box;
      }
    }
    return nullptr;
  }
  CTemperamentButton* Temperament() { return dynamic_cast<CTemperamentButton*>(Find(Panel(), 0x030D0000)); }
  uint32_t Presses(int key) { return instance.controller.GetPart(kPart).GetKeyTracker().GetPressCount(key); }
  // Sends only one half of a click, so a test can look at the panel while the key is held. The
  // point may lie outside the panel, as in the release at -30, 400.
  void PressPanel(int x, int y, bool down) {
    CPoint p(x, y);
    Panel().ClientToScreen(&p);
    host.MouseButton(p.x, p.y, 0, down);
    host.Pump();
  }
};

TEST_F(ScaleTunePanelTest, OpensOnThePartOfTheCommandWithEveryControlWhereItsRecordPutsIt) {
  EXPECT_EQ(Panel().GetPart(), static_cast<int>(kPart));
  EXPECT_EQ(Panel().GetWindowId(), 4);
  ExpectControlsWhereTheRecordsPutThem(Panel(), kScaleTuneLayout);
  Screenshot("editor-scale-tune");
  // Open already: the next command only brings it to the top, on its own part.
  Command(10, 7);
  EXPECT_EQ(Panel().GetPart(), static_cast<int>(kPart));
}

TEST_F(ScaleTunePanelTest, AKeyPlaysItsNoteOnThePanelsPartUntilTheButtonComesUpAnywhere) {
  const struct {
    int x, y;
    int key;
  } presses[] = {
      {50, 100, 61},   // C sharp
      {57, 100, 61},   // where C sharp lies over D: the black key wins
      {57, 150, 62},   // D below the black keys
      {230, 150, 71},  // B
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.key);
    PressPanel(press.x, press.y, true);
    EXPECT_EQ(Presses(press.key), 1u);
    // The keys shown start at 60, so subtracting it gives the note within the octave: 61 is 1 and
    // 71 is 11.
    EXPECT_TRUE(Panel().IsKeyDown(CScaleTunePanel::EntryOfNote(press.key - 60)));
    // Let go far from the key.
    PressPanel(-30, 400, false);
    EXPECT_EQ(Presses(press.key), 0u);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // Moves the manual clock on so that the next press, close to this one, does not count as a
    // double click.
    UiClock::Advance(1000);
  }
  // A press on no key (as a key button hands it on) plays nothing.
  Panel().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 150));
  Panel().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 150));
  for (int key = 60; key < 72; ++key) EXPECT_EQ(Presses(key), 0u) << key;
}

TEST_F(ScaleTunePanelTest, ClosingWhileAKeyIsHeldReleasesIt) {
  PressPanel(150, 150, true);  // G
  ASSERT_EQ(Presses(67), 1u);
  // Announces a switch to part 5 while the panel shows 3. The panel must close and release G
  // itself, since the mouse button is still down.
  window->SendMessage(WM_EDITOR_NOTIFY, NOTIFY_PART_SWITCHED, 5);
  EXPECT_FALSE(Panel().IsOpen());
  EXPECT_EQ(Presses(67), 0u);
  PressPanel(150, 150, false);
}

TEST_F(ScaleTunePanelTest, OffsetsWriteThePartsScaleAndShowChangesFromElsewhere) {
  CSpinValueBox* e = ValueBox(4);
  ASSERT_NE(e, nullptr);
  const CRect up = e->IncrementRect();
  user.Click(e, up.left + 1, up.top + 1);
  EXPECT_EQ(model().GetParam(LiveOffset(4)), 1);
  EXPECT_EQ(model().GetParam(Offset(4)), 0) << "part 1 keeps its own scale";
  ASSERT_EQ(model().SetParam(LiveOffset(9), -20, kNotifyBroadcastOnly), 1);
  // Written after the -20, so a panel that ignored the part in the identifier would end up showing
  // 30.
  ASSERT_EQ(model().SetParam(Offset(9), 30, kNotifyBroadcastOnly), 1);  // another part's
  host.Pump();
  EXPECT_EQ(ValueBox(9)->GetCurrent(), -20);
}

TEST_F(ScaleTunePanelTest, ATemperamentFillsTheOffsetsAndANewToneClearsItsName) {
  // Werckmeister (the menu's second item) on C (its submenu's first).
  user.ThenHoverMenuItem(1);
  // Position 0 in the submenu of item 1. Both steps must be queued before the click below, because
  // they run while the menu it opens is showing.
  user.ThenClickMenuItem(0, 1);
  user.Click(Temperament(), 20, 5);
  EXPECT_EQ(Temperament()->GetWindowText(), "Werckmeister - C");
  const int werckmeister[12] = {11, 2, 3, 5, 2, 9, 0, 7, 3, 0, 7, 3};
  for (uint32_t note = 0; note < 12; ++note) {
    EXPECT_EQ(model().GetParam(LiveOffset(note)), werckmeister[note]) << note;
    EXPECT_EQ(ValueBox(note)->GetCurrent(), werckmeister[note]) << note;
  }
  // A program change brings the tone's own scale: the offsets re-read, the name goes.
  model().SetParam(LiveOffset(0), -5, kNotifyReportOnly);
  // The offset for C was just set to -5 where the temperament had put 11, so the box can show -5
  // only if it has been read again.
  instance.controller.GetPart(kPart).OnProgramChange(1);
  host.Pump();
  EXPECT_EQ(Temperament()->GetWindowText(), "");
  EXPECT_EQ(Temperament()->GetTemperament(), -1);
  EXPECT_EQ(ValueBox(0)->GetCurrent(), -5);
}

TEST_F(ScaleTunePanelTest, ARightClickOnANoteBindsThatNoteOfThePanelsPart) {
  g_assignCalls.clear();
  CSkinControl::SetAssignDialogRunner(&RecordAssign);
  model().SetRecordPanelOperations(0, kNotifyAll);
  for (CSkinControl* control : Panel().Controls()) {
    if (control->GetStoredParamId() != Offset(6)) continue;
    user.Click(control, 4, 4, 1);
  }
  // The runner is shared by all controls, so it is put back before the checks, where a failed
  // ASSERT would leave the test early.
  CSkinControl::SetAssignDialogRunner(nullptr);
  ASSERT_EQ(g_assignCalls.size(), 2u) << "the knob and the value box";
  for (const AssignCall& call : g_assignCalls) EXPECT_EQ(call.id, LiveOffset(6));
}

TEST_F(ScaleTunePanelTest, ItClosesWithThePartEditPanelAndWhenThatSwitchesPart) {
  CPartEditPanel& partEdit = window->GetPartEditPanel();
  Command(7, kPart, 69);
  ASSERT_TRUE(partEdit.IsOpen());
  ASSERT_TRUE(Panel().IsOpen());
  user.Click(Find(partEdit, 0x08060000), 4, 4);  // its close button
  EXPECT_FALSE(partEdit.IsOpen());
  EXPECT_FALSE(Panel().IsOpen());

  // Both panels are opened again because closing the first took the second with it.
  Command(7, kPart, 69);
  Command(10, kPart);
  ASSERT_TRUE(Panel().IsOpen());
  partEdit.SelectPart(6);
  host.Pump();
  EXPECT_FALSE(Panel().IsOpen());
  Command(10, 6);
  EXPECT_EQ(Panel().GetPart(), 6) << "opened again on the part of the command";
}

}  // namespace
