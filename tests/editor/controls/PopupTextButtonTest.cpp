/*
 * Drives buttons that open a popup menu when pressed and show the chosen value as text. Script
 * queues the menu choices before the press, because the menu waits for its answer while the press
 * is being handled. Settle then lets the posted change come back from the model before the
 * button's value and text are compared with it. The first test uses its own button and panel
 * classes, the second the temperament button.
 */
#include "editor/controls/PopupTextButton.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ValuePanelFixture.h"

namespace {

// A variant whose menu offers two values, one of them out of range.
class CTwoChoiceButton : public CPopupTextButton {
 public:
  void PopupMenu(int x, int y) override {
    // Read before the menu opens, since the button is released again by the time the test can
    // look.
    pressedWhileShowing = IsPressed();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "low");
    menu.AppendMenu(MF_STRING, 2, "high");
    const int chosen = menu.TrackPopupMenu(TPM_RETURNCMD, x, y, this);
    // With TPM_RETURNCMD a menu closed without a choice returns 0, and the parameter is then left
    // alone.
    if (chosen != 0) SetParamValue(chosen == 1 ? -40 : 40);
  }
  bool pressedWhileShowing = false;
};

class CChoicePanel : public CValuePanel {
 public:
  using CValuePanel::CValuePanel;
  CSkinControl* MakeControl(const LayoutRecord& r) override {
    auto* button = new CTwoChoiceButton();
    button->Init(r.id, r.x, r.y, r.min, r.max, *PopupTextStyleForCode(1401));
    return button;
  }
};

using PopupTextButtonTest = ValuePanelFixture;

TEST_F(PopupTextButtonTest, APressPopsTheMenuAndTheChoiceIsClampedAndShown) {
  const ParamId pan = MakeParamId(kGroupPart, 8, 1);
  LayoutRecord record{1401, 10, 10, pan, 0, -20, 20};
  LayoutHeader layout{3, 423, &record, 1};
  CChoicePanel choices(nullptr);
  choices.CreateControls(&layout);
  // With part -1 the button uses the record's identifier as it stands, so the test can read the
  // result back from the same one.
  choices.SetPart(-1);
  ASSERT_TRUE(choices.Open(host.Root(), &model()));
  host.Pump();
  auto* button = static_cast<CTwoChoiceButton*>(choices.Controls()[0]);
  EXPECT_EQ(CSize(button->Width(), button->Height()), CSize(103, 14));
  const struct {
    CPoint at;
    int item;
    bool onFace;
    int expected;
  } cases[] = {{CPoint(90, 5), 1, true, 20}, {CPoint(10, 5), 0, false, -20}};
  for (const auto& c : cases) {
    Script({ClickItem(c.item)});
    Press(button, c.at, true);
    Press(button, c.at, false);
    Settle();
    EXPECT_EQ(button->pressedWhileShowing, c.onFace);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(model().GetParam(pan), c.expected);
    EXPECT_EQ(button->GetCurrent(), c.expected);
    EXPECT_EQ(button->GetWindowText(), ModelText(pan));
  }
  choices.Close();
}

TEST_F(PopupTextButtonTest, TemperamentButtonShowsTheChosenTemperamentAndKey) {
  const ParamId tune = MakeParamId(kGroupScaleTune, 6, 3);
  CTemperamentButton* button = Open<CTemperamentButton>({1402, 10, 10, MakeParamId(kGroupScaleTune, 0), 0, 0, 0}, 3);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetWindowText(), "");
  const int before = model().GetParam(tune);
  // Item 2 opens a submenu of keys, where F# is item 6 counted from C as 0.
  Script({HoverItem(2), ClickItem(6, 2)});  // Kirnberger, F#
  Press(button, CPoint(105, 5), true);
  Press(button, CPoint(105, 5), false);
  Settle();
  EXPECT_EQ(button->GetTemperament(), 2);
  EXPECT_EQ(button->GetKey(), 6);
  EXPECT_EQ(button->GetWindowText(), "Kirnberger - F#");
  EXPECT_NE(model().GetParam(tune), before);

  Script({ClickItem(0)});
  Press(button, CPoint(5, 5), true);
  Press(button, CPoint(5, 5), false);
  Settle();
  EXPECT_EQ(button->GetWindowText(), "Equal");
  // Equal temperament takes no key, and choosing it brings the tuning back to the value it had
  // before the first choice.
  EXPECT_EQ(model().GetParam(tune), before);
  button->SetValue(-1);  // the panel clears it when it refreshes everything
  EXPECT_EQ(button->GetWindowText(), "");
}

}  // namespace
