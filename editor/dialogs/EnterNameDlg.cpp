/*
 * Edits a name held in the caller's string. Setup must supply that string before the dialog opens,
 * and it must outlive the dialog. Opening trims its trailing white space in place, and OK writes
 * the edit's text back as typed once each character is usable.
 */
#include "editor/dialogs/EnterNameDlg.h"

#include "common/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace {

// String table id of the refusal of a name.
constexpr uint32_t kUnusableCharacters = 5;

std::string WithoutTrailingSpace(const std::string& text) {
  const size_t end = text.find_last_not_of(" \t\r\n\v\f");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

CEnterNameDlg::CEnterNameDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CEnterNameDlg::Setup(std::string* text, int maxLength) {
  m_text = text;
  m_maxLength = maxLength;
}

bool CEnterNameDlg::IsUsableName(const std::string& text) {
  for (char c : text) {
    if (!CNameEdit::IsUsable(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

BOOL CEnterNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  AdoptControl(kEditId, m_edit);
  if (m_text != nullptr) *m_text = WithoutTrailingSpace(*m_text);
  m_edit.LimitText(m_maxLength);
  m_edit.SetWindowText(m_text != nullptr ? *m_text : std::string());
  return 1;
}

void CEnterNameDlg::OnOK() {
  const std::string text = m_edit.GetWindowText();
  // CNameEdit::OnChar sees only typed characters, while OnInitDialog sets the text directly, so
  // the whole text is checked here.
  if (!IsUsableName(text)) {
    MessageBox(LoadString(kUnusableCharacters).c_str(), kProductCaption, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (m_text != nullptr) *m_text = text;
  EndDialog(IDOK);
}
