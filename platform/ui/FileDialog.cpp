#include "platform/ui/FileDialog.h"

#include <sys/stat.h>

#include "platform/MessageBox.h"

namespace {

constexpr int kPathEdit = 1152;
constexpr int kFilterLabel = 1153;

DialogTemplate FileTemplate(bool open, const std::string& description) {
  DialogTemplate t;
  t.caption = open ? "Open" : "Save As";
  t.fontFace = "Arial";
  t.fontPoints = 9;
  t.rect = RECT{0, 0, 260, 62};
  auto add = [&t](DialogControlKind kind, int id, RECT r, const std::string& text) {
    DialogControl c;
    c.kind = kind;
    c.id = id;
    c.rect = r;
    c.text = text;
    t.controls.push_back(c);
  };
  add(DialogControlKind::Static, kFilterLabel, RECT{7, 7, 253, 17}, description);
  add(DialogControlKind::Edit, kPathEdit, RECT{7, 20, 253, 34}, "");
  add(DialogControlKind::DefPushButton, IDOK, RECT{146, 41, 196, 55}, open ? "&Open" : "&Save");
  add(DialogControlKind::PushButton, IDCANCEL, RECT{203, 41, 253, 55}, "Cancel");
  return t;
}

std::string LastPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(0, parent), m_open(openFileDialog != 0), m_defaultExtension(defaultExtension ? defaultExtension : ""),
      m_flags(flags), m_path(fileName ? fileName : "") {
  std::string filterText = filter != nullptr ? filter : "";
  SetTemplate(FileTemplate(m_open, filterText.substr(0, filterText.find('|'))));
}

std::string CFileDialog::GetFileName() const { return LastPart(m_path); }

std::string CFileDialog::GetFileExt() const {
  const std::string name = GetFileName();
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

BOOL CFileDialog::OnInitDialog() {
  SetDlgItemText(kPathEdit, m_path);
  if (CWnd* edit = GetDlgItem(kPathEdit)) edit->SetFocus();
  return 0;
}

void CFileDialog::OnOK() {
  std::string path;
  GetDlgItemText(kPathEdit, path);
  if (path.empty() || path.back() == '/') return;
  if (!m_defaultExtension.empty() && LastPart(path).find('.') == std::string::npos) {
    path += "." + m_defaultExtension;
  }
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (m_open && (m_flags & OFN_FILEMUSTEXIST) && !(exists && S_ISREG(info.st_mode))) {
    const std::string text = path + "\nFile not found.\nCheck the file name and try again.";
    ShowMessageBox(text.c_str(), GetWindowText().c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!m_open && exists && (m_flags & OFN_OVERWRITEPROMPT)) {
    const std::string text = path + " already exists.\nDo you want to replace it?";
    if (ShowMessageBox(text.c_str(), GetWindowText().c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  }
  m_path = path;
  EndDialog(IDOK);
}
