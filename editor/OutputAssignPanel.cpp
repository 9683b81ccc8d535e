/*
 * Shows and refreshes the output assign panel. The constructor builds its controls from the layout
 * table, Open creates the window when needed, and parameter changes are posted to the panel before
 * they redraw anything.
 */
#include "editor/OutputAssignPanel.h"

#include "common/ParamCatalogue.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/OutputAssignLayout.h"

namespace {

// Matches the types in the panel's layout table; a new type there must be added here too, or
// MakeControl returns null for it.
bool IsPanelKind(int32_t type) {
  switch (type) {
    case ControlType::CloseButton:
    case ControlType::OnOffButton:
    case ControlType::SmallResetButton:
    case ControlType::NameText:
    case ControlType::OutputPairSwitch: return true;
    default: return false;
  }
}

}  // namespace

COutputAssignPanel::COutputAssignPanel() {
  m_posX = 50;
  m_posY = 50;
  m_movable = true;
  CreateControls(&kOutputAssignLayout);
}

bool COutputAssignPanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

CSkinControl* COutputAssignPanel::MakeControl(const LayoutRecord& record) {
  return IsPanelKind(record.type) ? MakeLayoutControl(record) : nullptr;
}

bool COutputAssignPanel::Open(CWnd* parent, CSynthModel* model) {
  // An open panel is only raised, and a failed creation returns false before the window is
  // touched.
  if (!IsOpen() && !Create(parent, model, m_posX, m_posY)) return false;
  BringWindowToTop();
  return true;
}

void COutputAssignPanel::OnParameterChanged(int32_t paramId) {
  const ParamId id = static_cast<ParamId>(paramId);
  const uint32_t group = ParamGroupOf(id);
  // Of the part parameters only the name is shown, so volume or pan changes post nothing.
  const bool shown = (group == kGroupPart && ParamNumberOf(id) == PartParam::Name) || group == kGroupEverything ||
                     group == kGroupOutputAssign;
  if (shown) PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(id));
}

void COutputAssignPanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != NOTIFY_PARAM_CHANGED) return;
  const ParamId id = static_cast<ParamId>(lParam);
  // This group names no single control, so the whole panel is redrawn.
  if (ParamGroupOf(id) == kGroupEverything) {
    RefreshAll();
    return;
  }
  Refresh(id);
}
