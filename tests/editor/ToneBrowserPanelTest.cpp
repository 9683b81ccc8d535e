/*
 * Checks auditioning tones for a part in the browser and returning to where one started. Opening
 * the browser for a part keeps a snapshot of it; each picked cell changes the part at once, and
 * cancelling or closing puts the snapshot back, while Keep leaves the picked tone. The tests
 * compare whole part images or single parameters before and after. Open settles the host itself,
 * but a direct change to the model needs a Settle of its own.
 */
#include "editor/ToneBrowserPanel.h"

#include <gtest/gtest.h>

#include "editor/ToneBrowserLayout.h"
#include "tests/editor/LibraryPanelFixture.h"

namespace {

constexpr ParamId kKeep = 0x081B0000;
constexpr ParamId kNewSnapshot = 0x081D0000;
constexpr ParamId kCancel = 0x081C0000;
constexpr ParamId kCloseButton = 0x08060000;

class ToneBrowserPanelTest : public LibraryPanelFixture {
 protected:
  void SetUp() override {
    LibraryPanelFixture::SetUp();
    m_browser = std::make_unique<CToneBrowserPanel>();
    browser = m_browser.get();
    // Part 1 starts with program 2 and part 2 with program 4. Later checks for these values mean
    // that the part is back at its starting tone.
    MakeTonePart(1, 2);
    MakeTonePart(2, 4);
    model.SetParam(MakeParamId(kGroupPart, 7, 1), 90, kNotifyAll);
  }
  void TearDown() override {
    // The browser goes before the base fixture is torn down, because its controls hold pictures of
    // the skin cache.
    m_browser.reset();
    LibraryPanelFixture::TearDown();
  }
  void Open(int part) {
    browser->Open(host.Root(), &model, part);
    Settle();
  }
  std::vector<uint8_t> Image(int part) {
    std::vector<uint8_t> image;
    model.SavePartSnapshot(part, image);
    return image;
  }
  int32_t PartParam(int part, uint32_t number) { return model.GetPartParam(static_cast<uint32_t>(part), number); }
  // Clicks the list's cell of a program (12 rows a column, cells of 138 x 15).
  void Pick(int program) { Click(&browser->GetToneList(), 138 * (program / 12) + 20, 15 * (program % 12) + 7); }
  void Press(ParamId button) {
    CSkinControl* control = Find(*browser, button);
    ASSERT_NE(control, nullptr);
    Click(control, 5, 5);
  }

  // Made after the fixture's fresh skin cache, whose pictures its controls hold.
  std::unique_ptr<CToneBrowserPanel> m_browser;
  CToneBrowserPanel* browser = nullptr;
};

TEST_F(ToneBrowserPanelTest, PickedTonesSoundAtOnceAndCancelPutsThePartBackAsItWas) {
  const std::vector<uint8_t> before = Image(1);
  Open(1);
  EXPECT_EQ(PlaceOf(*browser).TopLeft(), CPoint(50, 50));
  EXPECT_EQ(PlaceOf(browser->GetToneList()).TopLeft(), CPoint(14, 84));
  // The programs lie in three different columns. Program 30 is column 2, row 6, and is clicked at
  // 296, 97 in the list.
  for (int program : {5, 17, 30}) {
    Pick(program);
    EXPECT_EQ(PartParam(1, 4), program);
    EXPECT_EQ(browser->GetToneList().HighlightedCell(), program);
  }
  // A mixer value changed while the browser is open must return to 90 as well, which the
  // comparison of whole images covers.
  model.SetParam(MakeParamId(kGroupPart, 7, 1), 20, kNotifyAll);
  for (ParamId how : {kCancel, kCloseButton}) {
    Pick(9);
    Press(how);
    EXPECT_FALSE(browser->IsOpen());
    EXPECT_EQ(Image(1), before) << "tone, part settings and mixer values as they were";
    // Opens the browser again for the next way of closing, and after the last one for the Keep
    // check below.
    Open(1);
  }
  // Keep closes with the tone picked.
  Pick(11);
  Press(kKeep);
  EXPECT_FALSE(browser->IsOpen());
  EXPECT_EQ(PartParam(1, 4), 11);
}

TEST_F(ToneBrowserPanelTest, ANewSnapshotMovesTheReturnPointToThePresentTone) {
  Open(1);
  Pick(6);
  Press(kNewSnapshot);
  EXPECT_TRUE(browser->IsOpen());
  Pick(8);
  Press(kCancel);
  // Without the new snapshot, cancelling would have gone back to program 2, the tone at opening.
  EXPECT_EQ(PartParam(1, 4), 6);
}

TEST_F(ToneBrowserPanelTest, OnlyItsOwnSnapshotButtonTakesANewSnapshot) {
  Open(1);
  Pick(6);
  // The template panel's apply button is the same command, broadcast by the model.
  model.SetParam(kNewSnapshot, 1, kNotifyAll);
  // The broadcast has to be delivered before Cancel is pressed, or the test would not see its
  // effect.
  Settle();
  Press(kCancel);
  EXPECT_EQ(PartParam(1, 4), 2) << "the broadcast moved no return point";
}

TEST_F(ToneBrowserPanelTest, SwitchingToAnotherPartRestoresTheFirstAndAuditionsTheSecond) {
  const std::vector<uint8_t> first = Image(1);
  Open(1);
  Pick(7);
  // The browser is still open for part 1 with program 7 picked, so this call has to undo that
  // before it takes up part 2.
  browser->Open(host.Root(), &model, 2);
  Settle();
  EXPECT_EQ(browser->GetPart(), 2);
  EXPECT_EQ(Image(1), first);
  Pick(3);
  EXPECT_EQ(PartParam(2, 4), 3);
  EXPECT_EQ(PartParam(1, 4), 2);
  Press(kCancel);
  EXPECT_EQ(PartParam(2, 4), 4);
}

TEST_F(ToneBrowserPanelTest, TheBankSwitchesChooseTheBankTheListShows) {
  model.StoreUserTone(2, 3, 4, kNotifyAll);
  Open(1);
  EXPECT_EQ(browser->BankMsb(), 0u);
  EXPECT_EQ(browser->BankLsb(), 0u);
  CSkinControl* user = Find(*browser, kToneBrowserBankMsbCommand);
  CSkinControl* group = Find(*browser, kToneBrowserBankLsbCommand);
  ASSERT_NE(user, nullptr);
  ASSERT_NE(group, nullptr);
  Click(user, 70, 5);    // "user"
  Click(group, 200, 7);  // the fourth group: bank 3
  EXPECT_EQ(browser->BankMsb(), 1u);
  EXPECT_EQ(browser->BankLsb(), 3u);
  EXPECT_EQ(browser->GetToneList().BankMsb(), 1u);
  EXPECT_EQ(browser->GetToneList().BankLsb(), 3u);
  // Switching banks changes only what the list shows. The part keeps its tone until a cell is
  // picked, and then bank MSB, bank LSB and program arrive in parameters 2, 3 and 4.
  EXPECT_EQ(browser->GetToneList().HighlightedCell(), -1) << "the part plays from another bank";
  Pick(4);
  EXPECT_EQ(PartParam(1, 2), 1);
  EXPECT_EQ(PartParam(1, 3), 3);
  EXPECT_EQ(PartParam(1, 4), 4);
}

}  // namespace
