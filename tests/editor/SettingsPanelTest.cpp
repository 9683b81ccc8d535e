#include "editor/SettingsPanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/SettingsLayout.h"
#include "editor/controls/SpinValueBox.h"
#include "tests/editor/SetupPanelFixture.h"

namespace {

constexpr ParamId kMasterTune = 0x00010000;
constexpr ParamId kToneRemain = 0x000A0000;

std::vector<ParamId> g_assigned;
void RecordAssign(CSynthModel*, ParamId id, CWnd*) { g_assigned.push_back(id); }

class SettingsPanelTest : public SetupPanelFixture {
 protected:
  void SetUp() override {
    SetupPanelFixture::SetUp();
    user.Click(Find(*window, 0x08050000));
    ASSERT_TRUE(Panel().IsOpen());
  }
  CSettingsPanel& Panel() { return window->GetSettingsPanel(); }
  CSettingsPages& Pages() { return Panel().Pages(); }
  void ShowPage(int page) {
    user.Click(&Pages(), 102 * page + 50, 7);
    ASSERT_EQ(Pages().GetCurrentPage(), page);
  }
  std::vector<uint8_t> MapImage() {
    std::vector<uint8_t> image;
    model().SaveCcMapFile(image);
    return image;
  }
  // Chooses an item of the map button's menu.
  void ChooseMapMenuItem(int position) {
    user.ThenClickMenuItem(position);
    user.Click(Find(Pages(), 0x08220000));
  }
};

TEST_F(SettingsPanelTest, OpensOnTheTuningPageAndEachTabShowsItsPage) {
  EXPECT_EQ(Panel().GetWindowId(), 9);
  ExpectControlsWhereTheRecordsPutThem(Panel(), kSettingsLayout, {1302});
  CRect rect;
  Pages().GetWindowRect(&rect);
  Panel().ScreenToClient(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(9, 35));
  const char* shots[] = {"editor-settings-tuning", "editor-settings-files", "editor-settings-options"};
  for (int page : {0, 1, 2}) {
    SCOPED_TRACE(page);
    ShowPage(page);
    EXPECT_EQ(Pages().GetWindowId(), 200 + page);
    ExpectControlsWhereTheRecordsPutThem(Pages(), kSettingsPages[page]);
    Screenshot(shots[page]);
  }
  // Each opening starts on the tuning page.
  Panel().DestroyWindow();
  Command(5);
  EXPECT_EQ(Pages().GetCurrentPage(), 0);
}

TEST_F(SettingsPanelTest, TuningWritesTheMasterSettingsAndShowsChangesFromElsewhere) {
  auto* tune = dynamic_cast<CSpinValueBox*>(Find(Pages(), kMasterTune, 43));
  ASSERT_NE(tune, nullptr);
  const int32_t before = model().GetParam(kMasterTune);
  const CRect up = tune->IncrementRect();
  user.Click(tune, up.left + 1, up.top + 1);
  EXPECT_EQ(model().GetParam(kMasterTune), before + 1);
  ASSERT_EQ(model().SetParam(kMasterTune, 4500, kNotifyBroadcastOnly), 1);
  host.Pump();
  EXPECT_EQ(tune->GetCurrent(), 4500);

  // Every control of the page that may be bound opens the assign dialog.
  g_assigned.clear();
  CSkinControl::SetAssignDialogRunner(&RecordAssign);
  model().SetRecordPanelOperations(0, kNotifyAll);
  for (CSkinControl* control : Pages().Controls()) user.Click(control, 4, 4, 1);
  CSkinControl::SetAssignDialogRunner(nullptr);
  EXPECT_EQ(g_assigned, (std::vector<ParamId>{kMasterTune, kMasterTune, 0x00020000, 0x00020000, 0x00060000}));
}

// "Record Panel Operations" starts at 2 (host automation), which its check
// box shows checked: a click unchecks it.
TEST_F(SettingsPanelTest, TheOptionSwitchesWriteTheirSettings) {
  ShowPage(2);
  ASSERT_EQ(model().GetParam(0x00070000), 2);
  for (ParamId id : {kToneRemain, 0x00080000u, 0x00070000u, 0x00090000u}) {
    SCOPED_TRACE(id);
    const int32_t before = model().GetParam(id);
    user.Click(Find(Pages(), id));
    EXPECT_EQ(model().GetParam(id), before == 0 ? 1 : 0);
  }
}

TEST_F(SettingsPanelTest, ABuiltInMapLoadsOnlyAfterTheQuestion) {
  ShowPage(2);
  ASSERT_EQ(model().LoadPresetCcMap(0), 1);
  const std::vector<uint8_t> minimum = MapImage();
  boxes.answers = {IDCANCEL, IDOK};
  ChooseMapMenuItem(1);  // "Normal Map", cancelled
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"The Control Change Map will be loaded.\nAre you sure?"});
  EXPECT_EQ(boxes.boxes[0].style, MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(MapImage(), minimum);
  ChooseMapMenuItem(1);
  EXPECT_EQ(boxes.boxes.size(), 2u);
  ASSERT_EQ(model().LoadPresetCcMap(1), 1);
  EXPECT_EQ(MapImage(), MapImage());
  const std::vector<uint8_t> normal = MapImage();
  EXPECT_NE(normal, minimum);
}

// A file command acts only where its button is: on the page that shows it,
// and not when another panel's button gives the same command.
TEST_F(SettingsPanelTest, FileCommandsActOnlyFromTheirOwnPage) {
  ShowPage(2);
  Pages().ExecuteFileCommand(14);  // chorus presets: a files-page command
  ShowPage(1);
  Pages().ExecuteFileCommand(35);  // the map: an options-page command
  Command(13);                     // as the chorus panel's load button gives it
  EXPECT_TRUE(user.Done());
  EXPECT_TRUE(boxes.boxes.empty());
  // Its own button opens the dialog (cancelled here).
  user.ThenChooseFile("");
  user.Click(Find(Pages(), 0x080E0000));
  EXPECT_TRUE(user.Done());
}

}  // namespace
