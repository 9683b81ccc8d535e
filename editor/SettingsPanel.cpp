/*
 * Frames the settings pages: the panel builds its own close button, and once its window exists it
 * creates the first page inside it. Later changes reach the pages directly.
 */
#include "editor/SettingsPanel.h"

#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/SettingsLayout.h"

CSettingsPanel::CSettingsPanel() {
  m_posX = 150;
  m_posY = 150;
  m_movable = true;
  CreateControls(&kSettingsLayout);
}

bool CSettingsPanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

CSkinControl* CSettingsPanel::MakeControl(const LayoutRecord& record) {
  return record.type == ControlType::CloseButton ? MakeLayoutControl(record) : nullptr;
}

int CSettingsPanel::OnCreate(LPCREATESTRUCT createStruct) {
  // The page needs this window as its parent, so a failed base creation must end here with -1.
  if (CSkinPanel::OnCreate(createStruct) == -1) return -1;
  m_pages.CreatePage(this, m_model, CSettingsPages::kTuningPage);
  return 0;
}

bool CSettingsPanel::Open(CWnd* parent, CSynthModel* model) {
  if (!IsOpen() && !Create(parent, model, m_posX, m_posY)) return false;
  BringWindowToTop();
  return true;
}
