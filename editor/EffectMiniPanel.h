#pragma once
#include "editor/TabbedPanel.h"

// The chorus and reverb pages embedded in the mixer page: on/off, preset,
// send and level, and the buttons that open the full effect panels.
class CEffectMiniPanel : public CTabbedPanel {
 public:
  bool CreateControls(const LayoutHeader* header) override;
  void OnParameterChanged(int32_t paramId) override;
  void Refresh(ParamId id) override;

 protected:
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;
};
