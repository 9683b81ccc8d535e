#include "editor/ControlContainer.h"

#include "editor/controls/SkinControl.h"

CControlContainer::~CControlContainer() { DestroyControls(); }

bool CControlContainer::CreateControls(const LayoutHeader*) { return true; }

void CControlContainer::DestroyControls() {
  while (!m_controls.empty()) {
    CSkinControl* control = m_controls.front();
    m_controls.erase(m_controls.begin());
    control->DestroyWindow();
    delete control;
  }
}

void CControlContainer::RefreshAll() {
  for (CSkinControl* control : m_controls) control->Refresh();
}

void CControlContainer::Refresh(ParamId id) {
  for (CSkinControl* control : m_controls) {
    if (control->GetStoredParamId() == id) control->Refresh();
  }
}

void CControlContainer::AddControl(CSkinControl* control) {
  if (control != nullptr) m_controls.push_back(control);
}
