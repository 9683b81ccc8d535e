#pragma once
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

enum : DWORD {
  OFN_OVERWRITEPROMPT = 0x00000002,
  OFN_HIDEREADONLY = 0x00000004,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
};

// The open and save dialog: the folder shown lists its sub-folders and the
// files that match the chosen filter (without regard to case). A double
// click or Return on a folder, a typed folder name, or "Up" moves between
// folders; a chosen or typed file name ends the dialog. A name without an
// extension gets the default one in lower case. An open dialog with
// OFN_FILEMUSTEXIST accepts only an existing regular file; a save dialog with
// OFN_OVERWRITEPROMPT asks before an existing file is chosen.
class CFileDialog : public CDialog {
 public:
  enum : int {
    kFolderLabel = 1150,
    kUpButton = 1151,
    kNameEdit = 1152,
    kTypeCombo = 1153,
    kFileList = 1154,
  };

  // filter: "Description (*.ext)|*.ext;*.other|Description 2|*.x||".
  CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
              DWORD flags = 0, const char* filter = nullptr, CWnd* parent = nullptr);
  std::string GetPathName() const { return m_path; }
  std::string GetFileName() const;
  std::string GetFileExt() const;
  // Where the dialog opens; otherwise where the last dialog of the process
  // chose its file, otherwise the home folder.
  void SetInitialFolder(const std::string& folder) { m_initialFolder = folder; }
  const std::string& GetFolder() const { return m_folder; }
  // The rows of the list as shown: folders (with a slash) first, then files.
  std::vector<std::string> ListedNames() const;

  // Whether a file name matches a pattern of "*" and "?", case ignored.
  static bool MatchesPattern(const std::string& name, const std::string& pattern);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  struct Filter {
    std::string description;
    std::vector<std::string> patterns;
  };
  struct Entry {
    std::string name;
    bool folder;
  };
  bool Matches(const std::string& name) const;
  void ShowFolder(const std::string& folder, const std::string& select = std::string());
  void GoUp();
  void OnListSelect();
  void OnListOpen();
  // The path a typed name stands for, relative to the folder shown.
  std::string Resolve(const std::string& typed) const;
  // The typed file with the default extension where it needs one.
  std::string WithDefaultExtension(const std::string& path) const;
  bool Accept(const std::string& path);

  bool m_open;
  std::string m_defaultExtension;
  DWORD m_flags;
  std::string m_path;
  std::vector<Filter> m_filters;
  int m_filter = 0;
  std::string m_initialFolder;
  std::string m_folder;
  std::vector<Entry> m_entries;
  CListBox m_list;
};
