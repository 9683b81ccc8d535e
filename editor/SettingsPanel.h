#pragma once
#include "editor/SettingsPages.h"
#include "editor/SkinPanel.h"

// The system settings: a close button around three tabbed pages (tuning,
// files, options). The panel itself hears nothing; its pages do.
class CSettingsPanel : public CSkinPanel {
 public:
  CSettingsPanel();

  bool CreateControls(const LayoutHeader* header) override;
  // Opens the panel on its first page, or brings it to the top when it is open.
  bool Open(CWnd* parent, CSynthModel* model);
  void OnParameterChanged(int32_t) override {}

  CSettingsPages& Pages() { return m_pages; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;
  CTabbedPanel* GetPagedPanel() override { return &m_pages; }

 private:
  CSettingsPages m_pages;
};
