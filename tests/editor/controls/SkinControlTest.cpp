/*
 * Right-clicks a control and checks which way it offers to assign its parameter: the assign
 * dialog, replaced here by a recorder, or a popup that binds a host parameter. The model's panel
 * recording mode decides between them, and editor commands get neither.
 */
#include "editor/controls/SkinControl.h"

#include <gtest/gtest.h>

#include "editor/controls/SkinButton.h"
#include "tests/editor/PanelFixture.h"

namespace {

constexpr ParamId kPan = MakeParamId(kGroupPart, 8);
constexpr ParamId kCommand = MakeParamId(kGroupEditorCommand, 1);

struct DialogRecorder {
  static void Run(CSynthModel* model, ParamId id, CWnd* parent) { calls.push_back({model, id, parent}); }
  struct Call {
    CSynthModel* model;
    ParamId id;
    CWnd* parent;
  };
  // Static because the runner is a plain function; SetUp clears it, or calls from an earlier test
  // would be counted.
  static std::vector<Call> calls;
};
std::vector<DialogRecorder::Call> DialogRecorder::calls;

class SkinControlTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    DialogRecorder::calls.clear();
    CSkinControl::SetAssignDialogRunner(&DialogRecorder::Run);
  }
  void TearDown() override {
    CSkinControl::SetAssignDialogRunner(nullptr);
    PanelFixture::TearDown();
  }
  CSkinControl* Open(ParamId id) {
    m_record = {401, 200, 150, id, 0, 0, 0};
    m_layout = {3, 423, &m_record, 1};
    m_panel = std::make_unique<CTablePanel>(&m_layout);
    // The stored identifier names no part, so the live one takes part 3 from the panel. That is
    // the identifier the tests expect.
    m_panel->SetPart(3);
    EXPECT_TRUE(m_panel->Open(host.Root(), &model()));
    host.Pump();
    return m_panel->Controls()[0];
  }
  void RightClick(CSkinControl* c) {
    const CPoint p = On(c, 4, 4);
    host.MouseButton(p.x, p.y, 1, true);
    host.MouseButton(p.x, p.y, 1, false);
    UiClock::Advance(1000);
    host.Pump();
  }
  LayoutRecord m_record{};
  LayoutHeader m_layout{};
  std::unique_ptr<CTablePanel> m_panel;
};

TEST_F(SkinControlTest, WithoutHostRecordingTheRightClickOpensTheAssignDialogForTheLiveParameter) {
  model().SetRecordPanelOperations(1, kNotifyAll);
  CSkinControl* pan = Open(kPan);
  RightClick(pan);
  ASSERT_EQ(DialogRecorder::calls.size(), 1u);
  EXPECT_EQ(DialogRecorder::calls[0].id, MakeParamId(kGroupPart, 8, 3));
  EXPECT_EQ(DialogRecorder::calls[0].model, &model());

  for (int mode : {0, 2}) {
    model().SetRecordPanelOperations(mode, kNotifyAll);
    const ParamId bound = model().GetHostParamId(0);
    RightClick(Open(kCommand));
    // Still the one call from the pan control above, so neither mode added another.
    EXPECT_EQ(DialogRecorder::calls.size(), 1u) << "an editor command cannot be assigned";
    EXPECT_EQ(model().GetHostParamId(0), bound);
  }
}

TEST_F(SkinControlTest, WithHostRecordingTheRightClickBindsTheHostParameterFromAPopup) {
  model().SetRecordPanelOperations(2, kNotifyAll);
  CSkinControl* pan = Open(kPan);
  const ParamId live = MakeParamId(kGroupPart, 8, 3);
  ASSERT_EQ(model().FindHostParamIndex(live), -1);
  // The popup opens to the left of the click; its first item is the slot.
  const CPoint p = On(pan, 4, 4);
  // The popup has to be answered while RightClick is still running, so the choice is made from the
  // idle hook, which must be set first. It clicks 6 pixels left of and 4 below the right-click.
  host.SetIdleHook([p](CHeadlessHost& h) {
    h.MouseMove(p.x - 6, p.y + 4);
    h.MouseButton(p.x - 6, p.y + 4, 0, true);
    h.MouseButton(p.x - 6, p.y + 4, 0, false);
  });
  RightClick(pan);
  host.SetIdleHook(nullptr);
  EXPECT_TRUE(DialogRecorder::calls.empty());
  EXPECT_EQ(model().FindHostParamIndex(live), 0);
  EXPECT_EQ(model().GetHostParamId(0), live);

  // The popup names the slot and checks it when this parameter is the bound one.
  for (bool bound : {true, false}) {
    CAssignPopupMenu menu;
    // Built directly, without showing it. Parameter 9 is not the one bound to slot 0, so its item
    // must come out unchecked.
    menu.Build(&model(), bound ? live : MakeParamId(kGroupPart, 9, 3));
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    std::string text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    char label[64] = {};
    model().GetHostParamLabel(0, label, sizeof(label));
    EXPECT_EQ(text, label);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(" 0 : ", 0), 0u) << text;
    EXPECT_EQ((menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED) != 0, bound);
  }
}

}  // namespace
