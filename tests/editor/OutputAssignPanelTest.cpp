/*
 * Opens the output assignment panel from its button on the mixer page and checks its layout and
 * its link with the model. Clicks on the switches must arrive as parameter values, and values or
 * names changed in the model must show on the controls once the host has been pumped. Controls are
 * found by parameter identifier, and the panel is reached through the main window.
 */
#include "editor/OutputAssignPanel.h"

#include <gtest/gtest.h>

#include "editor/OutputAssignLayout.h"
#include "editor/controls/ParamText.h"
#include "editor/controls/SkinSwitch.h"
#include "tests/editor/SetupPanelFixture.h"

namespace {

constexpr ParamId kRouting = 0x0E000000;
// The part, counted from zero, goes into the second lowest byte: part 11 gives 0x0E020B00.
constexpr ParamId PairOf(uint32_t part) { return 0x0E020000u | (part << 8); }

class OutputAssignPanelTest : public SetupPanelFixture {
 protected:
  COutputAssignPanel& Panel() { return window->GetOutputAssignPanel(); }
  // The mixer page's button for the panel.
  void OpenFromTheMixerPage() { user.Click(Find(*window, 0x08130000)); }
  CSkinSwitch* PairSwitch(uint32_t part) { return dynamic_cast<CSkinSwitch*>(Find(Panel(), PairOf(part))); }
};

TEST_F(OutputAssignPanelTest, OpensOnceFromTheMixerPageWithEveryControlWhereItsRecordPutsIt) {
  OpenFromTheMixerPage();
  ASSERT_TRUE(Panel().IsOpen());
  EXPECT_EQ(Panel().GetWindowId(), 8);
  EXPECT_EQ(Panel().GetWidth(), 439);
  ExpectControlsWhereTheRecordsPutThem(Panel(), kOutputAssignLayout);
  CRect rect;
  Panel().GetWindowRect(&rect);
  // GetWindowRect gives screen coordinates, so they are converted before being compared with a
  // place inside the main window.
  window->ScreenToClient(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(50, 50));
  Screenshot("editor-output-assign");

  const size_t children = window->Children().size();
  OpenFromTheMixerPage();
  EXPECT_EQ(window->Children().size(), children) << "a second opening brings the same window to the top";
  EXPECT_EQ(window->Children().back(), &Panel());
}

TEST_F(OutputAssignPanelTest, WritesThroughTheModelAndShowsChangesFromElsewhereAtOnce) {
  OpenFromTheMixerPage();
  // Part 12's pair switch: its hot spots are 12 pixels apart; the third chooses pair 3.
  user.Click(PairSwitch(11), 26, 5);
  // The click at x = 26 falls in the third spot, 26 / 12 = 2, and pairs are stored from zero, so
  // pair 3 is the value 2.
  EXPECT_EQ(model().GetParam(PairOf(11)), 2);
  EXPECT_EQ(PairSwitch(11)->GetValue(), 2);
  // The start value is read, not assumed; 1 - routing then expects the click to flip it between 0
  // and 1.
  const int32_t routing = model().GetParam(kRouting);
  user.Click(Find(Panel(), kRouting));
  EXPECT_EQ(model().GetParam(kRouting), 1 - routing);

  // From MIDI or the host: broadcast only, as those paths set it.
  ASSERT_EQ(model().SetParam(PairOf(4), 3, kNotifyBroadcastOnly), 1);
  host.Pump();
  EXPECT_EQ(PairSwitch(4)->GetValue(), 3);

  user.Click(Find(Panel(), 0x0E010000));  // reset
  // Parts 11 and 4 were set to 2 and 3 above, so the reset has something to undo.
  for (uint32_t part = 0; part < 16; ++part) EXPECT_EQ(PairSwitch(part)->GetValue(), 0) << part;
}

TEST_F(OutputAssignPanelTest, APartsNewNameShowsBesideItsSwitch) {
  OpenFromTheMixerPage();
  auto* name = dynamic_cast<CParamText*>(Find(Panel(), 0x01000600));
  ASSERT_NE(name, nullptr);
  model().SetParamName(0x01000600, "Oboe Solo", kNotifyAll);
  host.Pump();
  EXPECT_EQ(name->GetWindowText(), ReadParamText(&model(), 0x01000600));
  // The comparison above would also hold if both texts still had the old name; this makes sure
  // that the new one arrived.
  EXPECT_NE(name->GetWindowText().find("Oboe"), std::string::npos);
}

}  // namespace
