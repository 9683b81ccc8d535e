/*
 * Builds the reverb panel from its layout table and keeps its controls in step with the model. A
 * parameter change is filtered by group, posted to the panel's own window and handled there, where
 * it refreshes one control's parameter or the whole panel.
 */
#include "editor/ReverbPanel.h"

#include "common/ParamCatalogue.h"
#include "editor/EffectPanelControls.h"
#include "editor/ReverbLayout.h"

CReverbPanel::CReverbPanel() {
  m_movable = true;
  m_posX = kFirstX;
  m_posY = kFirstY;
  CreateControls(&kReverbLayout);
}

CReverbPanel::~CReverbPanel() {
  // While this is still the reverb panel, so that its own WM_DESTROY runs.
  DestroyIfOpen();
}

bool CReverbPanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

CSkinControl* CReverbPanel::MakeControl(const LayoutRecord& record) { return MakeEffectPanelControl(record); }

// On an open panel the given parent and model are ignored and the window is only raised.
void CReverbPanel::Open(CWnd* parent, CSynthModel* model) {
  if (!IsOpen()) {
    m_parentWindow = parent;
    m_model = model;
    if (!Create(parent, model, m_posX, m_posY)) return;
  }
  BringWindowToTop();
}

void CReverbPanel::OnParameterChanged(int32_t paramId) {
  const ParamId id = static_cast<ParamId>(paramId);
  const uint32_t group = ParamGroupOf(id);
  if (group != kGroupReverb && group != kGroupEverything) return;
  PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(id));
}

void CReverbPanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != NOTIFY_PARAM_CHANGED) return;
  const ParamId id = static_cast<ParamId>(lParam);
  // The number is tested without its group, since OnParameterChanged posts only reverb and
  // everything identifiers.
  const uint32_t number = ParamNumberOf(id);
  // A type or a preset changes every setting at once.
  if (ParamGroupOf(id) == kGroupEverything || number == ReverbParam::Type || number == ReverbParam::Preset) {
    RefreshAll();
    return;
  }
  Refresh(id);
}
