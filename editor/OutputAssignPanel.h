#pragma once
#include "editor/SkinPanel.h"

// Switches output routing on or off and chooses, for each part, the stereo
// output pair it plays on.
class COutputAssignPanel : public CSkinPanel {
 public:
  COutputAssignPanel();

  bool CreateControls(const LayoutHeader* header) override;
  // Opens the panel, or brings it to the top when it is open.
  bool Open(CWnd* parent, CSynthModel* model);
  void OnParameterChanged(int32_t paramId) override;

 protected:
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;
};
