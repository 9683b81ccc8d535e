/*
 * Checks the button that stores part 0's tone in a user slot. A press asks the scripted menu for a
 * slot, then the message box for consent, and only an OK writes the slot and moves the part onto
 * it. The two answers are set before each press, because menu and box both run inside it.
 */
#include "editor/controls/ToneStoreButton.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ToneControlFixture.h"

namespace {

class ToneStoreButtonTest : public ToneControlFixture {
 protected:
  CToneStoreButton* OpenButton() { return Open<CToneStoreButton>(416, MakeParamId(kGroupEditorCommand, 9), 0); }
  // Hides the inherited Press that takes a key, so in these tests the name means a full mouse
  // click on the button.
  void Press(CToneStoreButton* b) {
    const CPoint p = On(b, 3, 3);
    host.MouseButton(p.x, p.y, 0, true);
    host.MouseButton(p.x, p.y, 0, false);
    host.Pump();
  }
  // Reads the user slot itself, so it shows what was stored whatever tone the part plays.
  std::string SlotName(uint32_t userBank, uint32_t program) {
    char name[64] = {};
    model.GetParamText(MakeParamId(kGroupProgramName, 1, userBank, program), name, sizeof name);
    return name;
  }
};

TEST_F(ToneStoreButtonTest, StoresThePartsToneIntoTheChosenUserSlotAfterAsking) {
  CToneStoreButton* button = OpenButton();
  ASSERT_NE(button, nullptr);
  model.SetParamName(MakeParamId(kGroupPart, 0, 0), "Stored Tone", kNotifyAll);
  menu.choice = 0x1307;  // user bank 3, program 7
  boxAnswer = IDCANCEL;
  Press(button);
  ASSERT_EQ(menu.userCalls.size(), 1u);
  EXPECT_EQ(menu.userCalls[0].part, 0);
  EXPECT_EQ(CPoint(menu.userCalls[0].x, menu.userCalls[0].y), On(button, 3, 3));
  ASSERT_EQ(boxes.size(), 1u);
  // Bank 3 is the group "Solo Brasses", and program 7 is shown counted from 1 as 008.
  EXPECT_EQ(boxes[0].rfind("Solo Brasses : 008 ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find(" will be overwritten.\nAre you sure?"), std::string::npos);
  EXPECT_NE(SlotName(3, 7).substr(0, 11), "Stored Tone") << "cancelled: nothing stored";
  EXPECT_EQ(PartParam(0, 2), 0);

  // The menu choice is still 0x1307, so this press differs from the cancelled one only in the
  // answer.
  boxAnswer = IDOK;
  Press(button);
  EXPECT_EQ(SlotName(3, 7).substr(0, 11), "Stored Tone");
  // Storing also selects the slot: MSB 1 for user, LSB 3 for the bank, then program 7.
  EXPECT_EQ(PartParam(0, 2), 1);
  EXPECT_EQ(PartParam(0, 3), 3);
  EXPECT_EQ(PartParam(0, 4), 7);
  EXPECT_EQ(PartToneName(0).substr(0, 11), "Stored Tone") << "the part plays the stored tone";

  // The prompt names the slot's tone without its trailing blanks.
  Press(button);
  EXPECT_EQ(boxes.back(), "Solo Brasses : 008 Stored Tone will be overwritten.\nAre you sure?");
  EXPECT_EQ(button->GetFrame(), 0);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

}  // namespace
