#pragma once
#include <string>

#include "platform/ui/Dialog.h"

enum : DWORD {
  OFN_OVERWRITEPROMPT = 0x00000002,
  OFN_HIDEREADONLY = 0x00000004,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
};

// The open and save dialog: the user types a path (the filter's description
// is shown above it). A path without an extension gets the default one. An
// open dialog with OFN_FILEMUSTEXIST accepts only an existing regular file; a
// save dialog with OFN_OVERWRITEPROMPT asks before an existing file is chosen.
class CFileDialog : public CDialog {
 public:
  // filter: "Description (*.ext)|*.ext||".
  CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
              DWORD flags = 0, const char* filter = nullptr, CWnd* parent = nullptr);
  std::string GetPathName() const { return m_path; }
  std::string GetFileName() const;
  std::string GetFileExt() const;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  bool m_open;
  std::string m_defaultExtension;
  DWORD m_flags;
  std::string m_path;
};
