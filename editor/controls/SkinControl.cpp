/*
 * Provides what the panel's controls share: their child window, the identifiers they read and
 * write with, painting over the panel face, and the right-click assignment of a parameter. The
 * stored id names the parameter, and the owner's current part and sub-index are put into it at
 * each use, so a control follows the panel's selection without being rebuilt. A right click leads
 * either to the controller dialog or to a popup of host slots, whose pick comes back through
 * OnCommand.
 */
#include "editor/controls/SkinControl.h"

#include "common/ParamCatalogue.h"
#include "controller/CcMapManager.h"
#include "controller/HostParamSlots.h"
#include "controller/model/SynthModel.h"
#include "editor/SkinPanel.h"
#include "editor/controls/PanelFace.h"
#include "editor/dialogs/CcAssignDlg.h"

namespace {

void RunCcAssignDialog(CSynthModel* model, ParamId id, CWnd* parent) {
  CCcAssignDlg dialog(parent);
  dialog.SetTarget(model, id);
  dialog.DoModal();
}

// One runner for all controls, never null, since SetAssignDialogRunner swaps a null for the
// default.
CSkinControl::AssignDialogRunner g_assignDialog = &RunCcAssignDialog;

constexpr int kItemsPerColumn = 32;
constexpr size_t kLabelSize = 64;
// Slot i is item i + 1: a menu never reports a pick of command id 0.
constexpr UINT kFirstSlotCommand = 1;

// Part 3 and key 60 turn the low 16 bits into 0x033C; the upper 16 bits stay.
ParamId WithPartAndKey(ParamId id, uint32_t part, uint32_t key) {
  return (id & 0xFFFF0000u) | ((part & 0xFF) << 8) | (key & 0xFF);
}

}  // namespace

void CAssignPopupMenu::Build(CSynthModel* model, ParamId id) {
  // Drops the items of an earlier Build, so the same object can be filled again. Without a model
  // the popup stays empty.
  DestroyMenu();
  CreatePopupMenu();
  if (model == nullptr) return;
  const int32_t checked = model->FindHostParamIndex(id);
  for (int32_t i = 0; i < CHostParamSlots::kSlotCount; ++i) {
    char label[kLabelSize] = {};
    model->GetHostParamLabel(i, label, sizeof(label));
    // The break falls on item 32, so slots 0..31 fill the first column and the rest start a
    // second.
    const UINT flags =
        MF_STRING | (i == kItemsPerColumn ? UINT{MF_MENUBARBREAK} : 0u) | (i == checked ? UINT{MF_CHECKED} : 0u);
    AppendMenu(flags, static_cast<UINT_PTR>(kFirstSlotCommand + static_cast<UINT>(i)), label);
  }
}

void CAssignPopupMenu::Popup(int x, int y, CWnd* window) {
  TrackPopupMenu(TPM_RIGHTALIGN | TPM_RIGHTBUTTON, x, y, window);
}

void CSkinControl::SetAssignDialogRunner(AssignDialogRunner runner) {
  g_assignDialog = runner != nullptr ? runner : &RunCcAssignDialog;
}

bool CSkinControl::Create(CSkinPanel*) { return true; }

bool CSkinControl::CreateControlWindow(CSkinPanel* owner, DWORD style) {
  // Set before the window is made: WM_CREATE is handled inside Create, and handlers that read the
  // parameter there reach the model through m_owner.
  m_owner = owner;
  const CRect rect(m_x, m_y, m_x + m_width, m_y + m_height);
  return CWnd::Create(nullptr, "", style, rect, owner, static_cast<UINT>(m_id)) != 0;
}

CSynthModel* CSkinControl::Model() const { return m_owner != nullptr ? m_owner->GetModel() : nullptr; }

int CSkinControl::ReadLiveValue() const {
  CSynthModel* model = Model();
  return model != nullptr ? model->GetParam(GetLiveParamId()) : 0;
}

// Reading needs a selected part; without one the stored id is used as it is. A missing sub-index
// reads as key 0.
ParamId CSkinControl::GetLiveParamId() const {
  if (m_owner == nullptr || m_owner->GetPart() < 0) return m_id;
  const int sub = m_owner->GetSubIndex();
  return WithPartAndKey(m_id & 0x0FFF0000u, static_cast<uint32_t>(m_owner->GetPart()),
                        sub < 0 ? 0u : static_cast<uint32_t>(sub));
}

ParamId CSkinControl::GetWriteParamId() const {
  if (m_owner == nullptr) return m_id;
  const int part = m_owner->GetPart();
  const int sub = m_owner->GetSubIndex();
  // Unlike the live id, one selection is enough here, and a missing one is masked from -1 to 0xFF:
  // part 2 without a sub-index ends in 0x02FF, where the live id ends in 0x0200.
  if (part < 0 && sub < 0) return m_id;
  return WithPartAndKey(m_id & 0x0FFF0000u, static_cast<uint32_t>(part), static_cast<uint32_t>(sub));
}

void CSkinControl::OnPaint() {
  CPaintDC dc(this);
  // The face first: key-coloured parts of a control's picture let it show through.
  CopyPanelFace(&dc, m_owner, m_x, m_y, m_width, m_height);
  Draw(&dc);
}

void CSkinControl::OnRButtonDown(UINT, CPoint point) {
  CSynthModel* model = Model();
  const ParamId live = GetLiveParamId();
  if (model == nullptr || !CCcMapManager::IsAssignableParam(live)) return;
  // Only the host automation setting opens the slot popup; every other value leads to the
  // controller dialog.
  if (model->GetSystemParam(SystemParam::RecordPanelOperations) != SystemParam::kRecordHostAutomation) {
    g_assignDialog(model, live, this);
    return;
  }
  ClientToScreen(&point);
  CAssignPopupMenu menu;
  menu.Build(model, live);
  menu.Popup(point.x, point.y, this);
  menu.DestroyMenu();
}

BOOL CSkinControl::OnCommand(WPARAM wParam, LPARAM lParam) {
  CSynthModel* model = Model();
  const int slot = static_cast<int>(LOWORD(wParam)) - static_cast<int>(kFirstSlotCommand);
  // A menu pick has a high word of 0. Accelerators, child notifications and ids outside the slots
  // go on to the base class; command 1 is slot 0.
  if (HIWORD(wParam) != 0 || model == nullptr || slot < 0 || slot >= CHostParamSlots::kSlotCount) {
    return CWnd::OnCommand(wParam, lParam);
  }
  model->SetHostParamId(GetLiveParamId(), slot);
  return 1;
}
