/*
 * Edits the link between one parameter and a MIDI controller, and writes it to the model only on
 * OK. SetTarget must come before the dialog opens, as OnInitDialog reads the present assignment
 * from the model. The number typed, spun or learned ends up in m_controller, with 0 for none; the
 * channel is kept only in the combo, where item 0 is none and items 1 to 16 are channels 0 to 15.
 * Learned controllers cross from the MIDI thread by a posted message, so that thread does not
 * touch the controls.
 */
#include "editor/dialogs/CcAssignDlg.h"

#include "common/ErrorBox.h"
#include "common/MidiNumbers.h"
#include "controller/model/ParamNamer.h"
#include "controller/model/SynthModel.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace {

// String table ids of the dialog's messages.
constexpr uint32_t kInvalidController = 59;
constexpr uint32_t kSelectChannel = 60;

// The channel mode messages take no assignment.
constexpr int32_t kHighestController = MidiCc::kFirstChannelMode - 1;
constexpr int kNameSize = 128;
const char* const kNoName = "(----------)";

std::string Bracketed(const char* name) { return std::string("(") + name + ")"; }

}  // namespace

CCcAssignDlg::CCcAssignDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The model may still hold this dialog as a listener, so it is taken off before the object goes;
// once learning has stopped this does nothing.
CCcAssignDlg::~CCcAssignDlg() { StopLearning(); }

bool CCcAssignDlg::IsValidController(int32_t controller) {
  return controller >= 1 && controller <= kHighestController && controller != MidiCc::kBankSelectLsb;
}

void CCcAssignDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdApplyAll, m_applyAllBox);
  DDX_Control(dx, kIdSpin, m_spin);
  DDX_Control(dx, kIdNumber, m_numberEdit);
  DDX_Control(dx, kIdChannel, m_channelCombo);
  DDX_Check(dx, kIdLearn, m_learn);
  DDX_Text(dx, kIdParamName, m_paramName);
  DDX_Text(dx, kIdAssignedName, m_assignedName);
  DDX_Check(dx, kIdApplyAll, m_applyAll);
}

std::string CCcAssignDlg::DisplayName() const {
  char name[kNameSize] = {};
  CParamNamer namer(m_model, 1);
  namer.GetDisplayName(m_paramId, name, kNameSize);
  return name;
}

// Every write of ours to the number edit is muted, so the edit's own change
// notice does not act on it.
void CCcAssignDlg::ShowController(int32_t controller) {
  m_controller = controller;
  m_muteEdit = 1;
  m_spin.SetPos(controller);
}

void CCcAssignDlg::ShowNone() {
  ShowController(0);
  // The "0" written through SetPos can raise a change notice that uses up the mute, so it is set
  // again for the second write.
  m_muteEdit = 1;
  m_numberEdit.SetText("");
}

BOOL CCcAssignDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_spin.SetRange32(0, kHighestController);
  m_numberEdit.SetLimitText(3);
  m_paramName = DisplayName();
  int32_t channel = -1, controller = -1;
  if (m_model != nullptr && m_model->FindControllerOfParam(m_paramId, &channel, &controller) != 0 && channel >= 0 &&
      channel < 16 && IsValidController(controller)) {
    ShowController(controller);
    m_channelCombo.SetCurSel(channel + 1);
    m_assignedName = Bracketed(m_paramName.c_str());
  } else {
    ShowNone();
    m_channelCombo.SetCurSel(0);
    m_assignedName = kNoName;
  }
  // Only per-part parameters have a matching parameter on every part.
  const uint32_t group = ParamGroupOf(m_paramId);
  m_applyAllBox.EnableWindow(group == kGroupPart || group == kGroupScaleTune);
  // Number changes and channel picks are ignored until here, so filling the controls is not taken
  // for input.
  m_ready = 1;
  UpdateData(0);
  return 1;
}

// Keeps the old text when no channel or no valid controller is chosen; the caller must follow with
// UpdateData(0) to show a new one.
void CCcAssignDlg::RefreshAssignedName() {
  const int item = m_channelCombo.GetCurSel();
  if (item <= 0 || !IsValidController(m_controller) || m_model == nullptr) return;
  char name[kNameSize] = {};
  m_model->GetControllerName(item - 1, m_controller, name, sizeof(name));
  m_assignedName = Bracketed(name);
}

void CCcAssignDlg::OnChangeNumber() {
  if (!m_ready || m_muteEdit) {
    m_muteEdit = 0;
    return;
  }
  // Reads the check boxes into their members first, as the UpdateData(0) further down would
  // otherwise put back old states.
  UpdateData(1);
  BOOL error = 0;
  int32_t number = m_spin.GetPos32(&error);
  // An emptied field is no controller.
  if (m_numberEdit.GetWindowTextLength() == 0) number = 0;
  if (number == 0) {
    ShowNone();
    m_muteEdit = 0;
    return;
  }
  if (number == MidiCc::kBankSelectLsb) {
    // Steps over 32 in the direction of travel: from 31 it goes on to 33, from 33 back to 31.
    ShowController(m_controller < MidiCc::kBankSelectLsb ? MidiCc::kBankSelectLsb + 1 : MidiCc::kBankSelectLsb - 1);
  } else if (!IsValidController(number)) {
    ShowController(m_controller);
    m_muteEdit = 0;
    return;
  } else {
    m_controller = number;
  }
  RefreshAssignedName();
  UpdateData(0);
  // Lowers the mute even if the write raised no notice, or the user's next edit would be
  // swallowed.
  m_muteEdit = 0;
}

void CCcAssignDlg::OnSelectChannel() {
  if (!m_ready) return;
  UpdateData(1);
  RefreshAssignedName();
  UpdateData(0);
}

void CCcAssignDlg::OnLearn() {
  UpdateData(1);
  if (m_model == nullptr) return;
  if (m_learn) {
    m_model->StartControllerLearn();
    if (!m_listening) m_model->AddListener(this);
    m_listening = true;
    return;
  }
  StopLearning();
}

void CCcAssignDlg::StopLearning() {
  if (m_model == nullptr || !m_listening) return;
  m_model->RemoveListener(this);
  m_model->StopControllerLearn();
  m_listening = false;
}

void CCcAssignDlg::OnControlChangeLearn(int32_t channel, int32_t controller) {
  if (channel < 0 || channel > 15 || !IsValidController(controller)) return;
  PostMessage(WM_CC_LEARNED, static_cast<WPARAM>(channel), static_cast<LPARAM>(controller));
}

// Fills in the fields only; learning goes on, so a later controller replaces this one until the
// dialog closes or the box is cleared.
void CCcAssignDlg::OnLearned(int32_t channel, int32_t controller) {
  if (channel < 0 || channel > 15 || !IsValidController(controller)) return;
  ShowController(controller);
  m_channelCombo.SetCurSel(channel + 1);
  RefreshAssignedName();
  UpdateData(0);
}

// Only empties the fields; the model hears of it when OK finds controller 0 and item 0.
void CCcAssignDlg::OnClear() {
  ShowNone();
  m_channelCombo.SetCurSel(0);
  m_assignedName = kNoName;
  UpdateData(0);
}

void CCcAssignDlg::OnApplyAll() {
  UpdateData(1);
  m_channelCombo.EnableWindow(m_applyAll ? 0 : 1);
}

void CCcAssignDlg::OnOK() {
  UpdateData(1);
  const int item = m_channelCombo.GetCurSel() < 0 ? 0 : m_channelCombo.GetCurSel();
  if (m_model == nullptr) {
    EndDialog(IDCANCEL);
    return;
  }
  if (m_controller == 0 && item == 0) {
    m_model->AssignController(m_paramId, -1, -1);
  } else if (!IsValidController(m_controller)) {
    // A refusal returns with the dialog open and any learning still running.
    MessageBox(LoadString(kInvalidController).c_str(), kProductCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  } else if (m_applyAll && m_applyAllBox.IsWindowEnabled()) {
    // Comes before the check for a missing channel, as the combo is disabled in this mode and its
    // pick does not count.
    m_model->AssignControllerAllParts(m_paramId, m_controller);
  } else if (item == 0) {
    MessageBox(LoadString(kSelectChannel).c_str(), kProductCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  } else {
    // Item 10 is channel 9, so controller 7 there is passed as (9, 7).
    m_model->AssignController(m_paramId, item - 1, m_controller);
  }
  StopLearning();
  EndDialog(IDOK);
}

void CCcAssignDlg::OnCancel() {
  UpdateData(1);
  StopLearning();
  EndDialog(IDCANCEL);
}

BOOL CCcAssignDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kIdNumber && code == EN_CHANGE) {
    OnChangeNumber();
    return 1;
  }
  if (id == kIdChannel && code == CBN_SELCHANGE) {
    OnSelectChannel();
    return 1;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kIdLearn: OnLearn(); return 1;
    case kIdClear: OnClear(); return 1;
    case kIdApplyAll: OnApplyAll(); return 1;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CCcAssignDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CC_LEARNED) {
    OnLearned(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
