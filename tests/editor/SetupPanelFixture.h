#pragma once
#include <memory>

#include "editor/ControlType.h"
#include "editor/EditorMainWnd.h"
#include "editor/controls/SkinControl.h"
#include "tests/editor/PanelFixture.h"
#include "tests/editor/ScriptedUser.h"

// The editor's main window open on the headless screen over a model without
// sound data, a person at it, and its message boxes recorded.
class SetupPanelFixture : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    window = std::make_unique<CEditorMainWnd>();
    ASSERT_TRUE(window->Create(host.Root(), &model(), 0, 0));
    host.Pump();
  }
  void TearDown() override {
    window.reset();
    PanelFixture::TearDown();
  }
  // An editor command as its button gives it, through the model.
  void Command(uint32_t command, uint32_t part = 0, uint32_t key = 0) {
    model().SetParam(MakeParamId(kGroupEditorCommand, command, part, key), 1, kNotifyAll);
    host.Pump();
  }
  static CSkinControl* Find(const CSkinPanel& panel, ParamId id, int x = -1) {
    for (CSkinControl* control : panel.Controls()) {
      if (control->GetStoredParamId() == id && (x < 0 || control->X() == x)) return control;
    }
    return nullptr;
  }
  // Every record of the table but `skipped` types made a control with its
  // identifier at its place, in table order.
  static void ExpectControlsWhereTheRecordsPutThem(const CSkinPanel& panel, const LayoutHeader& layout,
                                                   std::initializer_list<int32_t> skipped = {}) {
    const auto& controls = panel.Controls();
    size_t n = 0;
    for (int32_t i = 0; i < layout.recordCount; ++i) {
      const LayoutRecord& record = layout.records[i];
      if (std::find(skipped.begin(), skipped.end(), record.type) != skipped.end()) continue;
      ASSERT_LT(n, controls.size()) << "record " << i;
      CSkinControl* control = controls[n++];
      // A static label's record holds its string, not an identifier.
      if (record.type != ControlType::StaticLabel) {
        EXPECT_EQ(control->GetStoredParamId(), record.id) << "record " << i;
      }
      CRect rect;
      control->GetWindowRect(&rect);
      panel.ScreenToClient(&rect);
      EXPECT_EQ(rect.TopLeft(), CPoint(record.x, record.y)) << "record " << i << " type " << record.type;
      EXPECT_GT(rect.Width(), 0) << "record " << i << " type " << record.type;
      EXPECT_LE(rect.right, panel.GetWidth()) << "record " << i << " type " << record.type;
      EXPECT_LE(rect.bottom, panel.GetHeight()) << "record " << i << " type " << record.type;
    }
    EXPECT_EQ(n, controls.size());
  }
  void Screenshot(const std::string& name) {
    UiClock::Advance(1000);
    host.Pump();
    host.SavePng(std::string(BELVANTINE_BINARY_DIR) + "/" + name + ".png");
  }

  std::unique_ptr<CEditorMainWnd> window;
  BoxRecorder boxes;
  ScriptedUser user{host};
};
