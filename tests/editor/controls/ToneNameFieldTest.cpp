/*
 * Exercises the tone name field of part 2, which shows the part's name, pops the tone menu on a
 * single click, steps the tone with the wheel and renames it on a double click. Mouse input enters
 * through the headless host, the choice comes back from a scripted menu, and results are read from
 * the model's part parameters. Model changes reach the field only when the host is pumped. A
 * single click is held back until the double-click time has passed, so tests advance the manual
 * clock to release it.
 */
#include "editor/controls/ToneNameField.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ToneControlFixture.h"

namespace {

// The mixer's fields carry their part in the identifier.
constexpr ParamId kToneName = MakeParamId(kGroupPart, 0, 2);

class ToneNameFieldTest : public ToneControlFixture {
 protected:
  // Starts the part at program 5, so the wheel can step it both up and down. The part argument is
  // -1 because the identifier already names part 2.
  CToneNameField* OpenField() {
    model.SetParam(MakeParamId(kGroupPart, 4, 2), 5, kNotifyAll);
    model.SetParamName(kToneName, "Old Name", kNotifyAll);
    return Open<CToneNameField>(701, kToneName, -1);
  }
  std::string ProgramName(uint32_t bankWord, uint32_t program) {
    char name[64] = {};
    model.GetProgramName(bankWord, program, name, sizeof name);
    return name;
  }
  // One millisecond past the double-click time makes the delayed popup due, and the pump then
  // delivers it.
  void WaitForMenu() {
    UiClock::Advance(GetDoubleClickTime() + 1);
    host.Pump();
  }
  // The clock stands still between the clicks, so the second always falls within the double-click
  // time.
  void DoubleClick(CToneNameField* field) {
    Click(On(field, 5, 5));
    Click(On(field, 5, 5));
    host.Pump();
  }
};

TEST_F(ToneNameFieldTest, ShowsThePartsToneNameAndFollowsAPostedChange) {
  CToneNameField* field = OpenField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(CSize(field->Width(), field->Height()), CSize(123, 13));
  EXPECT_TRUE(field->CanRename());
  EXPECT_EQ(field->GetWindowText(), PartToneName(2));
  EXPECT_EQ(field->GetWindowText().substr(0, 8), "Old Name");
  model.SetParamName(kToneName, "Renamed", kNotifyAll);
  EXPECT_EQ(field->GetWindowText().substr(0, 8), "Old Name") << "the change arrives by the panel's queue";
  host.Pump();
  EXPECT_EQ(field->GetWindowText(), PartToneName(2));
  EXPECT_EQ(field->GetWindowText().substr(0, 7), "Renamed");
}

TEST_F(ToneNameFieldTest, OneClickPopsTheToneMenuAfterTheDoubleClickTimeAndSelectsTheChoice) {
  CToneNameField* field = OpenField();
  ASSERT_NE(field, nullptr);
  menu.choice = 0x1307;  // user tone: bank select MSB 1, LSB 3, program 7
  Click(On(field, 5, 5));
  host.Pump();
  EXPECT_TRUE(menu.toneCalls.empty()) << "a second click could still come";
  WaitForMenu();
  ASSERT_EQ(menu.toneCalls.size(), 1u);
  EXPECT_EQ(menu.toneCalls[0].control, field);
  EXPECT_EQ(CPoint(menu.toneCalls[0].x, menu.toneCalls[0].y), On(field, 5, 5));
  EXPECT_EQ(menu.toneCalls[0].part, 2);
  EXPECT_EQ(PartParam(2, 2), 1);
  EXPECT_EQ(PartParam(2, 3), 3);
  EXPECT_EQ(PartParam(2, 4), 7);

  // A preset: the high nibble is clear.
  menu.choice = 0x0204;
  Click(On(field, 5, 5));
  WaitForMenu();
  EXPECT_EQ(PartParam(2, 2), 0);
  EXPECT_EQ(PartParam(2, 3), 2);
  EXPECT_EQ(PartParam(2, 4), 4);
  // Bank word 2 is MSB 0 with LSB 2, the preset bank just chosen.
  EXPECT_EQ(PartToneName(2), ProgramName(2, 4));
}

TEST_F(ToneNameFieldTest, TheWheelStepsThePartsTone) {
  CToneNameField* field = OpenField();
  ASSERT_NE(field, nullptr);
  const CPoint p = On(field, 5, 5);
  host.MouseMove(p.x, p.y);  // takes the focus, so the wheel reaches it
  host.MouseWheel(p.x, p.y, 120);
  host.Pump();
  // One notch of 120 up takes the program from 5 to 6; the two notches down that follow end at 4.
  EXPECT_EQ(PartParam(2, 4), 6);
  host.MouseWheel(p.x, p.y, -120);
  host.MouseWheel(p.x, p.y, -120);
  host.Pump();
  EXPECT_EQ(PartParam(2, 4), 4);
  // The field is 123 pixels wide, so x = 5 + 200 lies well outside it.
  host.MouseWheel(p.x + 200, p.y, 120);  // not over the field
  host.Pump();
  EXPECT_EQ(PartParam(2, 4), 4);
}

TEST_F(ToneNameFieldTest, ADoubleClickRenamesThroughTheDialogAndNeverPopsTheMenu) {
  CToneNameField* field = OpenField();
  ASSERT_NE(field, nullptr);
  // Keys are scripted before the double click, because the dialog runs modally inside it. Four
  // backspaces cut "Old Name" to "Old ", and typing makes it "Old Tone".
  Type("\b\b\b\bTone");
  Press(VK_RETURN);
  RunStepsWhenIdle();
  DoubleClick(field);
  // Lets the first click's waiting time run out: the second click must have cancelled the pending
  // menu.
  WaitForMenu();
  EXPECT_TRUE(menu.toneCalls.empty());
  EXPECT_EQ(PartToneName(2).substr(0, 8), "Old Tone");
  host.Pump();
  EXPECT_EQ(field->GetWindowText().substr(0, 8), "Old Tone");

  // Cancel keeps the name.
  Type("\b\bXX");
  Press(VK_ESCAPE);
  DoubleClick(field);
  // Had Escape been taken as OK, the name would now be "Old ToXX".
  EXPECT_EQ(PartToneName(2).substr(0, 8), "Old Tone");
  EXPECT_TRUE(boxes.empty());

  // An emptied name is what the part has, and so what the field shows.
  Type(std::string(24, '\b'));
  Press(VK_RETURN);
  DoubleClick(field);
  host.Pump();
  EXPECT_EQ(PartToneName(2), "");
  EXPECT_EQ(field->GetWindowText(), PartToneName(2));
}

}  // namespace
