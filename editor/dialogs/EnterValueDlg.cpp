/*
 * Lets the user edit a copy of the caller's number and writes it back only when OK finds it within
 * the range, both ends included; Setup must come before the dialog opens, and its result pointer
 * must stay valid until the dialog ends.
 */
#include "editor/dialogs/EnterValueDlg.h"

#include <string>

#include "common/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace {

constexpr int kValueEdit = 1115;
constexpr int kRangePrompt = 1112;
// String table id of the refusal of a value.
constexpr uint32_t kInvalidValue = 52;

}  // namespace

CEnterValueDlg::CEnterValueDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CEnterValueDlg::Setup(int* result, int min, int max) {
  m_result = result;
  m_min = min;
  m_max = max;
  if (result != nullptr) m_value = *result;
  char prompt[64];
  std::snprintf(prompt, sizeof(prompt), "%d to %d.", min, max);
  m_prompt = prompt;
}

void CEnterValueDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kValueEdit, m_value);
  DDX_Text(dx, kRangePrompt, m_prompt);
}

void CEnterValueDlg::OnOK() {
  // Text that cannot be read as a number fails the exchange, and the dialog stays open.
  if (!UpdateData(1)) return;
  if (m_value < m_min || m_value > m_max) {
    const std::string text = LoadString(kInvalidValue) + " : " + std::to_string(m_value);
    MessageBox(text.c_str(), kProductCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (m_result != nullptr) *m_result = m_value;
  EndDialog(IDOK);
}
