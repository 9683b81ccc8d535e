/*
 * Shows a file chooser built on CDialog, for opening or saving. The constructor parses the filter
 * string and builds the template, OnInitDialog adds the list and picks the first folder, and
 * ShowFolder fills the list each time the folder or the filter changes. m_entries holds the same
 * rows as the list box in the same order, so a row number serves as an index into both. A choice
 * from the list or the name box ends in Accept, which asks or warns where the flags say so, stores
 * the path and closes the dialog.
 */
#include "platform/ui/FileDialog.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/MessageBox.h"

namespace {

// In dialog units, between the "Up" row, which ends at 20, and the name row, which starts at 136.
// The template has no list kind, so OnInitDialog creates the list itself.
constexpr RECT kListRect = {7, 24, 290, 132};

// Where the last dialog chose its file; user-interface thread only.
std::string& LastFolder() {
  static std::string folder;
  return folder;
}

DialogTemplate FileTemplate(bool open) {
  DialogTemplate t;
  t.caption = open ? "Open" : "Save As";
  t.fontFace = "Arial";
  t.fontPoints = 9;
  t.rect = RECT{0, 0, 297, 174};
  auto add = [&t](DialogControlKind kind, int id, RECT r, const std::string& text) {
    DialogControl c;
    c.kind = kind;
    c.id = id;
    c.rect = r;
    c.text = text;
    t.controls.push_back(c);
  };
  add(DialogControlKind::Static, -1, RECT{7, 9, 45, 19}, "Look in:");
  add(DialogControlKind::Static, CFileDialog::kFolderLabel, RECT{47, 9, 243, 19}, "");
  add(DialogControlKind::PushButton, CFileDialog::kUpButton, RECT{247, 6, 290, 20}, "Up");
  add(DialogControlKind::Static, -1, RECT{7, 139, 57, 149}, "File name:");
  add(DialogControlKind::Edit, CFileDialog::kNameEdit, RECT{60, 136, 233, 150}, "");
  add(DialogControlKind::Static, -1, RECT{7, 157, 57, 167}, "Files of type:");
  add(DialogControlKind::ComboBox, CFileDialog::kTypeCombo, RECT{60, 154, 233, 254}, "");
  add(DialogControlKind::DefPushButton, IDOK, RECT{240, 136, 290, 150}, open ? "&Open" : "&Save");
  add(DialogControlKind::PushButton, IDCANCEL, RECT{240, 154, 290, 168}, "Cancel");
  return t;
}

std::string LastPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The test for a closing slash keeps the root right: "/" and "a" give "/a", not "//a".
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "/a/b" gives "/a", and "/a" gives "/". The root is its own parent, so repeated calls stay there.
std::string ParentOf(const std::string& folder) {
  const size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return folder.substr(0, slash);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder as the system names it, without "." and ".." steps; "" when it is no folder.
std::string CanonicalFolder(const std::string& folder) {
  // With a null buffer realpath allocates the result, which has to be freed here. It also resolves
  // symbolic links and fails for a path that does not exist.
  char* resolved = realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string result = resolved;
  std::free(resolved);
  return IsFolder(result) ? result : std::string();
}

// Falls back from HOME to the working directory and then to the root, so callers get a non-empty
// path.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && IsFolder(home)) return home;
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

// "Description|patterns|...||" as pairs; patterns are separated by ";".
std::vector<std::string> SplitBars(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < filter.size()) {
    const size_t bar = filter.find('|', start);
    const std::string part = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // An empty part is the closing "||"; nothing after it is read.
    if (part.empty()) break;
    parts.push_back(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string la = Lower(a), lb = Lower(b);
  // Names that differ just in case are ordered by their exact characters, so "A" and "a" keep a
  // fixed order.
  return la != lb ? la < lb : a < b;
}

// The text cut at its front so that it fits the width, "..." standing for what went.
std::string FitFromEnd(const std::string& text, CFont* font, int width) {
  if (font == nullptr || font->TextWidth(text) <= width) return text;
  // Each pass drops one more char from the front, so the first text that fits keeps the longest
  // tail. The end of a path tells more than its start.
  for (size_t cut = 1; cut < text.size(); ++cut) {
    const std::string shown = "..." + text.substr(cut);
    if (font->TextWidth(shown) <= width) return shown;
  }
  return "...";
}

}  // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(0, parent),
      m_open(openFileDialog != 0),
      m_defaultExtension(defaultExtension ? defaultExtension : ""),
      m_flags(flags),
      m_path(fileName ? fileName : "") {
  const std::vector<std::string> parts = SplitBars(filter != nullptr ? filter : "");
  // Parts go in pairs, and a description without patterns at the end is dropped.
  // "Text|*.txt;*.log|All|*||" gives two filters, the first with the patterns "*.txt" and "*.log".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    Filter f{parts[i], {}};
    for (const std::string& pattern : SplitBars(parts[i + 1] + "|")) {
      size_t start = 0;
      while (start <= pattern.size()) {
        const size_t semi = pattern.find(';', start);
        const std::string one = pattern.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!one.empty()) f.patterns.push_back(one);
        if (semi == std::string::npos) break;
        start = semi + 1;
      }
    }
    m_filters.push_back(f);
  }
  SetTemplate(FileTemplate(m_open));
}

std::string CFileDialog::GetFileName() const { return LastPart(m_path); }

std::string CFileDialog::GetFileExt() const {
  const std::string name = GetFileName();
  const size_t dot = name.find_last_of('.');
  // The last dot counts: "a.tar.gz" gives "gz". A name without a dot, or with one at its end,
  // gives "".
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool CFileDialog::MatchesPattern(const std::string& name, const std::string& pattern) {
  // Iterative wildcard match: the last star is where a mismatch backs up to.
  size_t n = 0, p = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    // Past the end of the pattern pc is 0; the size test below keeps that from matching a char of
    // the name.
    const char pc = p < pattern.size() ? pattern[p] : 0;
    if (pc == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pc == '?' || std::tolower(static_cast<unsigned char>(pc)) ==
                                                       std::tolower(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      // The star takes one more char of the name and the rest of the pattern is tried again. With
      // "a.b.c" and "*.c", the first dot matches but "b" is not "c", so the search backs up and
      // succeeds at the second dot.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool CFileDialog::Matches(const std::string& name) const {
  // No valid filter means no restriction: this covers an empty filter list and a combo box without
  // a selection.
  if (m_filter < 0 || m_filter >= static_cast<int>(m_filters.size())) return true;
  for (const std::string& pattern : m_filters[static_cast<size_t>(m_filter)].patterns) {
    if (MatchesPattern(name, pattern)) return true;
  }
  return false;
}

std::vector<std::string> CFileDialog::ListedNames() const {
  std::vector<std::string> names;
  for (const Entry& e : m_entries) names.push_back(e.folder ? e.name + "/" : e.name);
  return names;
}

BOOL CFileDialog::OnInitDialog() {
  CRect listRect(kListRect);
  MapDialogRect(&listRect);
  listRect.OffsetRect(0, CaptionHeight());
  m_list.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, listRect, this, kFileList);
  // In the tab order the list follows "Up", as it does on the face.
  const auto& children = Children();
  const auto up = std::find(children.begin(), children.end(), GetDlgItem(kUpButton));
  // Nothing is moved when "Up" is missing or is the last child, or when the list already follows
  // it.
  if (up != children.end() && up + 1 != children.end() && *(up + 1) != &m_list) {
    m_list.SetWindowPos(*(up + 1), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(kTypeCombo))) {
    for (const Filter& f : m_filters) types->AddString(f.description);
    types->SetCurSel(m_filters.empty() ? CB_ERR : 0);
  }
  // Set before ShowFolder, which filters by it. With no filters, index 0 is out of range and
  // Matches lets every name through.
  m_filter = 0;
  // The caller's folder goes first, then the folder of the last accepted file, then home.
  // CanonicalFolder returns "" for a folder that has since gone, which leads on to the next
  // choice.
  std::string start = CanonicalFolder(m_initialFolder);
  if (start.empty()) start = CanonicalFolder(LastFolder());
  if (start.empty()) start = HomeFolder();
  ShowFolder(start);
  SetDlgItemText(kNameEdit, LastPart(m_path));
  if (CWnd* edit = GetDlgItem(kNameEdit)) edit->SetFocus();
  // By MFC convention, 0 says that the handler has set the focus itself.
  return 0;
}

// A folder that cannot be opened still becomes the current one and shows an empty list. The name
// in select is that of a subfolder to highlight; without a match the selection is cleared.
void CFileDialog::ShowFolder(const std::string& folder, const std::string& select) {
  m_folder = folder;
  m_entries.clear();
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // Hidden names, as every file chooser here leaves them out.
      if (name.empty() || name[0] == '.') continue;
      const std::string path = Join(folder, name);
      // Folders are listed whatever the filter, so the user can always go through them. stat
      // follows links, so a link to a folder counts as one; devices, sockets and broken links are
      // left out.
      if (IsFolder(path))
        m_entries.push_back({name, true});
      else if (IsRegularFile(path) && Matches(name))
        m_entries.push_back({name, false});
    }
    closedir(dir);
  }
  // This order must be final before the list is filled, because later a row number is used to
  // index m_entries.
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return LessIgnoringCase(a.name, b.name);
  });
  m_list.ResetContent();
  int selected = LB_ERR;
  for (const Entry& e : m_entries) {
    const int index = m_list.AddString(e.folder ? e.name + "/" : e.name);
    if (e.folder && e.name == select) selected = index;
  }
  m_list.SetCurSel(selected);
  if (CWnd* label = GetDlgItem(kFolderLabel)) {
    CRect r;
    label->GetClientRect(&r);
    label->SetWindowText(FitFromEnd(folder, label->GetFont(), r.Width()));
  }
}

void CFileDialog::GoUp() {
  if (m_folder == "/") return;
  // The folder just left is highlighted: from "/a/b" the list shows "/a" with "b" selected.
  ShowFolder(ParentOf(m_folder), LastPart(m_folder));
}

void CFileDialog::OnListSelect() {
  const int row = m_list.GetCurSel();
  if (row < 0 || row >= static_cast<int>(m_entries.size())) return;
  // Selecting a folder leaves the typed name alone, so a name for saving survives browsing.
  if (!m_entries[static_cast<size_t>(row)].folder) SetDlgItemText(kNameEdit, m_entries[static_cast<size_t>(row)].name);
}

void CFileDialog::OnListOpen() {
  const int row = m_list.GetCurSel();
  if (row < 0 || row >= static_cast<int>(m_entries.size())) return;
  const Entry& entry = m_entries[static_cast<size_t>(row)];
  if (entry.folder) {
    // Join makes a new string before ShowFolder clears m_entries. The entry reference is dead
    // after this call, hence the return.
    ShowFolder(Join(m_folder, entry.name));
    return;
  }
  SetDlgItemText(kNameEdit, entry.name);
  Accept(WithDefaultExtension(Join(m_folder, entry.name)));
}

BOOL CFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = static_cast<int>(LOWORD(wParam));
  const UINT code = HIWORD(wParam);
  if (id == kUpButton && code == BN_CLICKED) {
    GoUp();
    return 1;
  }
  if (id == kFileList) {
    if (code == LBN_SELCHANGE)
      OnListSelect();
    else if (code == LBN_DBLCLK)
      OnListOpen();
    return 1;
  }
  if (id == kTypeCombo && code == CBN_SELCHANGE) {
    if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(kTypeCombo))) m_filter = types->GetCurSel();
    // The same folder is read again, since files the old filter left out are not in m_entries.
    ShowFolder(m_folder);
    return 1;
  }
  return CDialog::OnCommand(wParam, lParam);
}

std::string CFileDialog::Resolve(const std::string& typed) const {
  if (!typed.empty() && typed[0] == '/') return typed;
  // "~/a" becomes the home folder plus "/a". A name such as "~b" does not match and is taken as a
  // file in the current folder.
  if (typed == "~" || typed.rfind("~/", 0) == 0) return HomeFolder() + typed.substr(1);
  return Join(m_folder, typed);
}

std::string CFileDialog::WithDefaultExtension(const std::string& path) const {
  const std::string name = LastPart(path);
  // A dot that starts the name begins no extension.
  if (m_defaultExtension.empty() || name.find('.', 1) != std::string::npos) return path;
  // An open dialog takes an existing file by the name typed, as it stands.
  if (m_open && IsRegularFile(path)) return path;
  return path + "." + Lower(m_defaultExtension);
}

void CFileDialog::OnOK() {
  // Return on a folder of the list goes into it.
  if (GetFocus() == &m_list) {
    const int row = m_list.GetCurSel();
    // With no row selected, Return falls through to the name box.
    if (row >= 0 && row < static_cast<int>(m_entries.size())) {
      OnListOpen();
      return;
    }
  }
  std::string typed;
  GetDlgItemText(kNameEdit, typed);
  if (typed.empty()) return;
  const std::string path = Resolve(typed);
  // Tested before the extension is added, or a typed "sub" would turn into "sub.txt" and never be
  // entered. This also makes ".." work as a typed name.
  const std::string folder = CanonicalFolder(path);
  if (!folder.empty()) {
    ShowFolder(folder);
    SetDlgItemText(kNameEdit, "");
    return;
  }
  // A closing slash asks for a folder, and none was found above, so the dialog stays open.
  if (path.back() == '/') return;
  Accept(WithDefaultExtension(path));
}

// Returns false with the dialog still open and m_path unchanged when the file is missing or the
// user declines to replace it. Both checks depend on their flag; without it the path is accepted
// as given.
bool CFileDialog::Accept(const std::string& path) {
  const bool exists = IsRegularFile(path);
  if (m_open && (m_flags & OFN_FILEMUSTEXIST) && !exists) {
    const std::string text = path + "\nFile not found.\nCheck the file name and try again.";
    MessageBox(text.c_str(), GetWindowText().c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!m_open && exists && (m_flags & OFN_OVERWRITEPROMPT)) {
    const std::string text = path + " already exists.\nDo you want to replace it?";
    if (MessageBox(text.c_str(), GetWindowText().c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
  }
  m_path = path;
  // The next dialog starts here unless its own initial folder exists. A cancelled dialog does not
  // come this way and leaves the remembered folder as it was.
  LastFolder() = ParentOf(path);
  EndDialog(IDOK);
  return true;
}
