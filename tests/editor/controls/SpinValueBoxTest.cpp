/*
 * Checks the controls that step a value with arrows: one bound to a model parameter, and the part
 * and rhythm key selectors, which report to their panel instead. Presses go through the headless
 * host, and CValuePanel keeps the calls it gets in selected and subChanges for the tests to read.
 * Menus and the entry dialog run modal loops, so their answers are queued with Script before the
 * press that opens them.
 */
#include "editor/controls/SpinValueBox.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ValuePanelFixture.h"

namespace {

class SpinValueBoxTest : public ValuePanelFixture {
 protected:
  // Presses at one point of the control and releases at another.
  void PressAndRelease(CWnd* w, CPoint down, CPoint up) {
    Press(w, down, true);
    Press(w, up, false);
    Settle();
  }
};

TEST_F(SpinValueBoxTest, ArrowsStepTheValueWithinItsRange) {
  const ParamId pan = MakeParamId(kGroupPart, 8, 1);
  const CPoint up(25, 2), down(25, 8), outside(5, 5);
  struct Case {
    int model;
    CPoint press;
    CPoint release;
    int expected;
  };
  const Case cases[] = {
      {15, up, up, 16},      {15, down, down, 14}, {20, up, up, 20},     {10, down, down, 10},
      {15, up, outside, 15}, {15, down, up, 15},   {30, down, down, 19}, {-5, up, up, 11},
  };
  // A step is taken only when the release is on the arrow that was pressed. A stored value outside
  // 10..20 is first brought into the range: 30 becomes 20 and steps down to 19, -5 becomes 10 and
  // steps up to 11.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    model().SetParam(pan, c.model, kNotifyAll);
    CSpinValueBox* box = Open<CSpinValueBox>({1002, 10, 10, pan, 0, 10, 20}, -1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CSize(box->Width(), box->Height()), CSize(30, 12));
    EXPECT_EQ(box->GetWindowText(), ModelText(pan));
    Press(box, c.press, true);
    EXPECT_TRUE(box->IsIncrementPressed() || box->IsDecrementPressed());
    Press(box, c.release, false);
    EXPECT_FALSE(box->IsIncrementPressed() || box->IsDecrementPressed());
    Settle();
    EXPECT_EQ(model().GetParam(pan), c.expected);
    EXPECT_EQ(box->GetCurrent(), c.expected);
    EXPECT_EQ(box->GetWindowText(), ModelText(pan));
  }
}

TEST_F(SpinValueBoxTest, DoubleClickOnTheTextEntersAValue) {
  const ParamId pan = MakeParamId(kGroupPart, 8, 1);
  CSpinValueBox* box = Open<CSpinValueBox>({1004, 10, 10, pan, 0, -63, 63}, -1);
  ASSERT_NE(box, nullptr);
  // The 70 is past the maximum of 63, so it raises a box and the entry goes on, and the next two
  // steps then enter -63.
  Script({Type("70"), Key(VK_RETURN), Type("-63"), Key(VK_RETURN)});
  box->OnLButtonDblClk(0, CPoint(5, 5));
  EXPECT_EQ(boxes, std::vector<std::string>{"Invalid value. : 70"});
  EXPECT_EQ(model().GetParam(pan), -63);
  box->OnLButtonDblClk(0, CPoint(36, 2));  // on an arrow it is a press
  EXPECT_TRUE(box->IsIncrementPressed());
}

TEST_F(SpinValueBoxTest, PartSelectorShowsAndSelectsThePanelsPart) {
  CPartSelector* selector = Open<CPartSelector>({1001, 10, 10, MakeParamId(kGroupPart, 0), 0, 0, 0}, 0);
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->ShownText(), "01");
  PressAndRelease(selector, CPoint(50, 20), CPoint(50, 20));  // decrement at part 0
  PressAndRelease(selector, CPoint(50, 5), CPoint(50, 5));
  // At part 0 the decrement still calls the panel, with 0 again, so the list holds both presses.
  EXPECT_EQ(panel->selected, (std::vector<int>{0, 1}));
  // SetPart adds nothing to selected, so the list keeps holding only what the selector asked for.
  panel->SetPart(15);
  selector->Refresh();
  EXPECT_EQ(selector->ShownText(), "16");
  PressAndRelease(selector, CPoint(50, 5), CPoint(50, 5));
  EXPECT_EQ(panel->selected.back(), 15);

  // The menu checks the current part; "PART  5" selects part 4.
  bool checked = false;
  // The step runs within PressAndRelease below, so the local it captures by reference is still
  // alive.
  Script({[&](CHeadlessHost&) {
            CMenu* menu = CMenu::FromHandle(GetShowingMenu());
            checked = (menu->GetMenuState(15, MF_BYPOSITION) & MF_CHECKED) != 0;
          },
          ClickItem(4)});
  PressAndRelease(selector, CPoint(20, 15), CPoint(20, 15));
  EXPECT_TRUE(checked);
  EXPECT_EQ(panel->selected.back(), 4);
}

TEST_F(SpinValueBoxTest, RhythmKeySelectorKeepsThePanelsKeyInItsRange) {
  const ParamId stored = MakeParamId(kGroupRhythmKey, 1);
  CRhythmKeySelector* selector = Open<CRhythmKeySelector>({1005, 10, 10, stored, 0, 27, 88}, 9, 10);
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->GetCurrent(), 27);
  char label[64] = {};
  model().GetRhythmKeyLabel(MakeParamId(kGroupRhythmKey, 1, 9, 27), label, sizeof(label));
  EXPECT_EQ(selector->GetWindowText(), label);
  PressAndRelease(selector, CPoint(172, 3), CPoint(172, 3));  // decrement at the lowest key
  // There is one entry only: showing 27 for the panel's key 10 at opening reported nothing, while
  // the press at the end of the range did.
  EXPECT_EQ(panel->subChanges, std::vector<int>{27});
  panel->SetSubIndex(100);
  selector->Refresh();
  EXPECT_EQ(selector->GetCurrent(), 88);
  PressAndRelease(selector, CPoint(187, 3), CPoint(187, 3));
  EXPECT_EQ(panel->subChanges.back(), 88);

  // The key menu: one item per key named by note and instrument.
  panel->SetSubIndex(40);
  selector->Refresh();
  std::string first;
  int count = 0;
  bool checked = false;
  Script({[&](CHeadlessHost&) {
            CMenu* menu = CMenu::FromHandle(GetShowingMenu());
            count = menu->GetMenuItemCount();
            menu->GetMenuString(0, first, MF_BYPOSITION);
            // Items start at the lowest key, 27, so key 40 is at position 13, and item 5, clicked
            // next, is key 32.
            checked = (menu->GetMenuState(40 - 27, MF_BYPOSITION) & MF_CHECKED) != 0;
          },
          ClickItem(5)});
  PressAndRelease(selector, CPoint(20, 8), CPoint(20, 8));
  EXPECT_EQ(count, 88 - 27 + 1);
  EXPECT_EQ(first, "Eb1 : " + ModelText(MakeParamId(kGroupRhythmKey, 0, 9, 27)));
  EXPECT_TRUE(checked);
  EXPECT_EQ(panel->subChanges.back(), 32);
  EXPECT_EQ(panel->GetSubIndex(), 32);

  // A layout range past the MIDI keys is cut to them.
  selector = Open<CRhythmKeySelector>({1005, 10, 10, stored, 0, -20, 300}, 9, 200);
  ASSERT_NE(selector, nullptr);
  // The panel's key 200 lies inside the layout's -20..300, so only the cut to the MIDI keys brings
  // it to 127.
  EXPECT_EQ(selector->GetCurrent(), 127);
}

}  // namespace
