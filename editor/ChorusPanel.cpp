/*
 * Shows the page that fits the present chorus type and swaps it when that type changes. Parameter
 * changes come in through OnParameterChanged, are posted to the window and end in a refresh of
 * single controls or in Relayout. The m_ready flag drops notifications while the window or its
 * controls are being built.
 */
#include "editor/ChorusPanel.h"

#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/ChorusLayout.h"
#include "editor/EffectPanelControls.h"

namespace {

constexpr ParamId kChorusTypeId = MakeParamId(kGroupChorus, ChorusParam::Type);
constexpr int kChorusType = 1;
constexpr int kDelayType = 2;

}  // namespace

CChorusPanel::CChorusPanel() {
  m_movable = true;
  m_posX = kFirstX;
  m_posY = kFirstY;
  // A page from the start, so that a type of neither kind still has a face to show.
  CreateControls(&kChorusPageLayout);
}

CChorusPanel::~CChorusPanel() {
  // While this is still the chorus panel, so that its own WM_DESTROY runs.
  DestroyIfOpen();
}

bool CChorusPanel::CreateControls(const LayoutHeader* header) { return BuildControls(header, false); }

CSkinControl* CChorusPanel::MakeControl(const LayoutRecord& record) { return MakeEffectPanelControl(record); }

void CChorusPanel::Open(CWnd* parent, CSynthModel* model) {
  if (IsOpen()) {
    Relayout();
    BringWindowToTop();
    return;
  }
  m_parentWindow = parent;
  m_model = model;
  m_ready = false;
  // No page has the number -1, so a reopened panel builds its page afresh.
  m_shownType = -1;
  ChooseLayout();
  if (!Create(parent, model, m_posX, m_posY)) return;
  m_ready = true;
  BringWindowToTop();
}

bool CChorusPanel::ChooseLayout() {
  const int type = m_model != nullptr ? m_model->GetParam(kChorusTypeId) : -1;
  if (type == m_shownType) return false;
  // Remembered even for a type without a page: a 3 keeps the old controls and returns false, so
  // Relayout just refreshes them.
  m_shownType = type;
  if (type == kChorusType) return CreateControls(&kChorusPageLayout);
  if (type == kDelayType) return CreateControls(&kDelayPageLayout);
  return false;
}

// The refresh must name the base class, because this class's own RefreshAll calls Relayout and
// would recurse without end.
void CChorusPanel::Relayout() {
  if (!IsOpen()) return;
  m_ready = false;
  ShowWindow(SW_HIDE);
  // The old page's controls are deleted once no handler runs in them.
  if (ChooseLayout())
    CreateWindows();
  else
    CSkinPanel::RefreshAll();
  m_ready = true;
  SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(SW_SHOW);
}

void CChorusPanel::RefreshAll() { Relayout(); }

void CChorusPanel::OnParameterChanged(int32_t paramId) {
  if (!m_ready.load()) return;
  const ParamId id = static_cast<ParamId>(paramId);
  const uint32_t group = ParamGroupOf(id);
  if (group != kGroupChorus && group != kGroupEverything) return;
  // Posted, so the controls are touched on the window's thread and not on the caller's.
  PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(id));
}

void CChorusPanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != NOTIFY_PARAM_CHANGED) return;
  const ParamId id = static_cast<ParamId>(lParam);
  const uint32_t number = ParamNumberOf(id);
  if (ParamGroupOf(id) == kGroupEverything || number == ChorusParam::Type || number == ChorusParam::Preset) {
    Relayout();
    return;
  }
  Refresh(id);
}
