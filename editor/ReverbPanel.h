#pragma once
#include "editor/SkinPanel.h"

// The movable panel that edits the reverb: its type, its preset with the
// store button, and the unit's settings.
class CReverbPanel : public CSkinPanel {
 public:
  static constexpr int kFirstX = 50;
  static constexpr int kFirstY = 50;

  CReverbPanel();
  ~CReverbPanel() override;

  bool CreateControls(const LayoutHeader* header) override;
  void Open(CWnd* parent, CSynthModel* model);
  void OnParameterChanged(int32_t paramId) override;

 protected:
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;
};
