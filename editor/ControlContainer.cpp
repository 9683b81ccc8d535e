/*
 * Owns a panel's controls, passes refreshes on to them and takes them down.
 */
#include "editor/ControlContainer.h"

#include "editor/controls/SkinControl.h"
#include "platform/ui/UiContext.h"

// In a destructor this call reaches the container's own DestroyControls, not an override in a
// panel.
CControlContainer::~CControlContainer() { DestroyControls(); }

bool CControlContainer::CreateControls(const LayoutHeader*) { return true; }

void CControlContainer::DestroyControls() {
  while (!m_controls.empty()) {
    CSkinControl* control = m_controls.front();
    // Taken off the list before its window goes, so that a refresh during the destruction can't
    // find it.
    m_controls.erase(m_controls.begin());
    control->DestroyWindow();
    // Not at once: the control may be the one whose handler is running.
    CUiContext::Get().DeleteLater(control);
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
