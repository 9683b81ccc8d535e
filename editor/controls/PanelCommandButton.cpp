#include "editor/controls/PanelCommandButton.h"

#include "editor/SkinPanel.h"

void CPanelCommandButton::SetParamValue(int value) {
  // Posted, so that the panel may close itself without pulling the window from under this handler.
  if (m_owner != nullptr) m_owner->PostMessage(WM_EDITOR_NOTIFY, m_id, value);
}
