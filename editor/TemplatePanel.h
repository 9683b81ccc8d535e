#pragma once
#include "editor/SkinPanel.h"
#include "editor/controls/SkinSwitch.h"
#include "editor/controls/TemplateNameButton.h"

// Chooses one of the performance templates, plays its demo recording while
// the demo button is held, and applies it to all parts after a question.
class CTemplatePanel : public CSkinPanel {
 public:
  CTemplatePanel();
  ~CTemplatePanel() override;

  bool CreateControls(const LayoutHeader* header) override;
  void DestroyControls() override;
  void RefreshAll() override;
  // Opens the panel, or brings it to the top when it is open.
  bool Open(CWnd* parent, CSynthModel* model);
  // Its commands come from its own buttons: it hears nothing of the model.
  void OnParameterChanged(int32_t) override {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void SelectTemplate(int n);

  int GetTemplate() const { return m_template; }
  CTemplateNameButton& NameButton() { return m_nameButton; }
  CLocalSwitch& Picture() { return m_picture; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnDestroy() override;
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;

 private:
  void Demo(int value);
  void Apply();

  CLocalSwitch m_picture;
  CTemplateNameButton m_nameButton;
  int m_template = 0;
  bool m_demoPlaying = false;
};
