#pragma once
#include "editor/controls/PopupTextButton.h"

// The template panel's choice of performance template: shows the chosen
// template's name and pops the list of all fourteen. The choice goes to the
// panel, which pushes it back as the button's value.
class CTemplateNameButton : public CPopupTextButton {
 public:
  static constexpr int kTemplateCount = 14;
  // Menu ids are template + 1: a menu never reports the id 0.
  static constexpr UINT kFirstCommand = 1;

  // The name of template n; "" for a number out of range.
  static const char* TemplateName(int n);

  void SetValue(int templateNumber) override;
  void Refresh() override {}
  void SetParamValue(int) override {}
  int GetParamValue() override { return m_current; }
  std::string GetText() override;
  void PopupMenu(int x, int y) override;

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
};
