/*
 * Lets the user try tones on one part and go back to the state saved in m_snapshot. The browser
 * keeps its own bank in m_bankMsb and m_bankLsb: the bank switches change what the list shows, and
 * the part changes only when a tone arrives as WM_SET_PART_TONE. Model changes are posted to the
 * window and handled in OnEditorNotify. The snapshot belongs to m_part, so SelectPart restores the
 * old part before it moves to the next.
 */
#include "editor/ToneBrowserPanel.h"

#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/ToneBrowserLayout.h"
#include "editor/controls/SkinButtons.h"
#include "editor/controls/SkinSwitch.h"

namespace {

constexpr int kParts = 16;

// Guards the uses of m_part and of part numbers taken from messages; valid parts are 0..15.
bool IsPart(int part) { return part >= 0 && part < kParts; }

// Makes a switch that works on the browser's bank and not on a model parameter; RefreshControl
// gives it its position. Null when the type has no switch style.
CSkinControl* MakeLocalSwitch(const LayoutRecord& record) {
  const SwitchStyle* style = SwitchStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* control = new CLocalSwitch();
  control->Init(record.id, record.x, record.y, record.min, record.max, *style);
  return control;
}

// The snapshot button's command is the browser's alone: the template panel
// applies its template on the same command, and must not hear this one.
CSkinControl* MakeSnapshotButton(const LayoutRecord& record) { return MakeButtonOf<CPanelCommandButton>(record); }

}  // namespace

CToneBrowserPanel::CToneBrowserPanel() {
  m_movable = true;
  m_posX = kFirstX;
  m_posY = kFirstY;
  // Called in this constructor's body, where m_toneList exists and virtual calls reach this
  // class's MakeControl.
  CreateControls(&kToneBrowserLayout);
}

CToneBrowserPanel::~CToneBrowserPanel() {
  // While this is still the browser, so that its own WM_DESTROY runs.
  DestroyIfOpen();
}

bool CToneBrowserPanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

// Types not named here give null, so a new kind of record in the layout also needs a case here.
CSkinControl* CToneBrowserPanel::MakeControl(const LayoutRecord& record) {
  switch (record.type) {
    case ControlType::ToneList:
      // The member list takes the record's place; it is not in the control list.
      if (const ToneListStyle* style = ToneListStyleForCode(record.type)) {
        m_toneList.Init(record.id, record.x, record.y, *style);
      }
      return nullptr;
    case ControlType::SetButton: return MakeSnapshotButton(record);
    case ControlType::PresetUserSwitch:
    case ControlType::BankTabs: return MakeLocalSwitch(record);
    case ControlType::OkButton:
    case ControlType::CancelButton:
    case ControlType::CloseButton:
    case ControlType::PlayButton:
    case ControlType::PartSelector: return MakeLayoutControl(record);
    default: return nullptr;
  }
}

void CToneBrowserPanel::DestroyControls() {
  CSkinPanel::DestroyControls();
  // The list is a member outside m_controls, so its window is destroyed here. The check covers a
  // panel that never got a window.
  if (m_toneList.GetSafeHwnd() != nullptr) m_toneList.DestroyWindow();
}

// Reuses an open window and turns it to the part, with the same restore and new snapshot as
// SelectPart; otherwise it creates one. A part outside 0..15 changes nothing.
void CToneBrowserPanel::Open(CWnd* parent, CSynthModel* model, int part) {
  if (!IsPart(part)) return;
  m_parentWindow = parent;
  m_model = model;
  if (IsOpen()) {
    SelectPart(part);
  } else {
    // Set before Create, since OnCreate runs inside it and takes the snapshot and the bank of
    // m_part.
    m_part = part;
    if (!Create(parent, model, m_posX, m_posY)) return;
  }
  BringWindowToTop();
}

// The order matters: DestroyWindow leads to OnDestroy, which clears the snapshot, so nothing would
// be left to restore afterwards.
void CToneBrowserPanel::Close() {
  RestoreSnapshot();
  DestroyWindow();
}

// Clears first, so that without a model or a valid part the snapshot stays empty and
// RestoreSnapshot does nothing.
void CToneBrowserPanel::TakeSnapshot() {
  m_snapshot.clear();
  if (m_model != nullptr && IsPart(m_part)) m_model->SavePartSnapshot(m_part, m_snapshot);
}

// Keeps the snapshot after writing it back, so a second call would restore the same state again.
void CToneBrowserPanel::RestoreSnapshot() {
  if (m_model == nullptr || !IsPart(m_part) || m_snapshot.empty()) return;
  m_model->RestorePartSnapshot(m_part, m_snapshot.data(), m_snapshot.size());
}

// Brings the browser's bank back to the part's own, dropping a bank the user had only been looking
// at. Without a model the previous values stay.
void CToneBrowserPanel::ReadBank() {
  if (m_model == nullptr || !IsPart(m_part)) return;
  const auto part = static_cast<uint32_t>(m_part);
  m_bankMsb = static_cast<uint32_t>(m_model->GetParam(MakeParamId(kGroupPart, PartParam::BankSelectMsb, part)));
  m_bankLsb = static_cast<uint32_t>(m_model->GetParam(MakeParamId(kGroupPart, PartParam::BankSelectLsb, part)));
}

// Choosing the present part again returns early, which keeps its snapshot and the bank on view.
void CToneBrowserPanel::SelectPart(int part) {
  if (part == m_part || !IsPart(part)) return;
  // Must run while m_part is still the old part: RestoreSnapshot writes to m_part, and after the
  // assignment the old part's data would go into the new one.
  RestoreSnapshot();
  m_part = part;
  TakeSnapshot();
  ReadBank();
  RefreshAll();
}

void CToneBrowserPanel::RefreshControl(CSkinControl* control) {
  const ParamId id = control->GetStoredParamId();
  // The bank commands are not read from the model: the bank on view may differ from the part's
  // until a tone is picked.
  if (id == kToneBrowserBankLsbCommand)
    control->SetValue(static_cast<int>(m_bankLsb));
  else if (id == kToneBrowserBankMsbCommand)
    control->SetValue(static_cast<int>(m_bankMsb));
  else
    control->Refresh();
}

void CToneBrowserPanel::RefreshAll() {
  for (CSkinControl* control : m_controls) RefreshControl(control);
  // The list follows the same two values as the switches, so it shows the bank they stand at.
  m_toneList.SetBank(m_bankMsb, m_bankLsb);
}

// Touches controls of the list only; m_toneList is refreshed through OnEditorNotify or RefreshAll.
void CToneBrowserPanel::Refresh(ParamId id) {
  for (CSkinControl* control : m_controls) {
    if (control->GetStoredParamId() == id) RefreshControl(control);
  }
}

void CToneBrowserPanel::OnParameterChanged(int32_t paramId) {
  const ParamId id = static_cast<ParamId>(paramId);
  switch (ParamGroupOf(id)) {
    case kGroupEditorCommand:
      // Its own snapshot button posts straight to it; a broadcast Apply is another panel's.
      if (ParamNumberOf(id) == EditorCommand::Apply) return;
      [[fallthrough]];
    case kGroupPart:
    // Posted, not handled in place, so the work is done when the window's message loop delivers it
    // and not inside the model's notification.
    case kGroupEverything: PostMessage(WM_EDITOR_NOTIFY, static_cast<WPARAM>(id), 0); return;
    default: return;
  }
}

LRESULT CToneBrowserPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the base sees it; the message carries the target part in wParam and the packed
  // tone in lParam.
  if (message != WM_SET_PART_TONE) return CSkinPanel::WindowProc(message, wParam, lParam);
  SetPartTone(wParam, lParam);
  return 0;
}

// Writes the picked tone to the part named in the target, which need not be m_part. The bank goes
// before the program, as in MIDI, where a program change picks from the bank already selected.
void CToneBrowserPanel::SetPartTone(WPARAM target, LPARAM tone) {
  const uint32_t part = ParamPartOf(static_cast<ParamId>(target));
  if (m_model == nullptr || !IsPart(static_cast<int>(part))) return;
  // Bank MSB sits in bits 24..27, LSB in 16..23 and program in 8..15; the lowest byte is ignored.
  // For example 0x01020300 gives MSB 1, LSB 2 and program 3.
  const auto bits = static_cast<uint32_t>(tone);
  const auto set = [this, part](uint32_t number, uint32_t value) {
    m_model->SetParam(MakeParamId(kGroupPart, number, part), static_cast<int32_t>(value), kNotifyAll);
  };
  set(PartParam::BankSelectMsb, (bits >> 24) & 0x0F);
  set(PartParam::BankSelectLsb, (bits >> 16) & 0xFF);
  set(PartParam::Program, (bits >> 8) & 0xFF);
}

void CToneBrowserPanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  const ParamId id = static_cast<ParamId>(wParam);
  switch (ParamGroupOf(id)) {
    case kGroupPart:
      // A new program only moves the choice within the list; ShowPart turns the browser to the
      // part encoded in the identifier.
      if (ParamNumberOf(id) == PartParam::Program)
        m_toneList.Refresh();
      else if (ParamNumberOf(id) == PartParam::ShowPart)
        SelectPart(static_cast<int>(ParamPartOf(id)));
      return;
    case kGroupEditorCommand: OnCommand(ParamNumberOf(id), static_cast<int>(lParam)); return;
    case kGroupEverything: RefreshAll(); return;
    default: return;
  }
}

// Bank commands change only the view, not the part. The value is the switch's position and is used
// directly as the bank number.
void CToneBrowserPanel::OnCommand(uint32_t command, int value) {
  switch (command) {
    case EditorCommand::BankLsb:
      m_bankLsb = static_cast<uint32_t>(value);
      RefreshAll();
      return;
    case EditorCommand::BankMsb:
      m_bankMsb = static_cast<uint32_t>(value);
      RefreshAll();
      return;
    // Destroys the window without going through Close, so the snapshot is dropped and the present
    // tone stays.
    case EditorCommand::KeepTone: DestroyWindow(); return;
    case EditorCommand::CancelTone: Close(); return;
    // From now on cancelling returns to the present state, not to the one found on opening.
    case EditorCommand::Apply: TakeSnapshot(); return;
    default: return;
  }
}

int CToneBrowserPanel::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinPanel::OnCreate(createStruct) == -1) return -1;
  // The list needs its window before RefreshAll gives it the bank, and ReadBank must come before
  // RefreshAll so that the part's own bank is shown.
  m_toneList.Create(this);
  TakeSnapshot();
  ReadBank();
  RefreshAll();
  return 0;
}

void CToneBrowserPanel::OnDestroy() {
  CSkinPanel::OnDestroy();
  CWnd* capture = GetCapture();
  // Releases the mouse only when the panel or one of its children holds it; another window's
  // capture is left alone.
  if (capture != nullptr && (capture == this || IsChild(capture))) ReleaseCapture();
  m_snapshot.clear();
}
