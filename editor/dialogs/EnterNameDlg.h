#pragma once
#include <string>

#include "editor/dialogs/NameEdit.h"
#include "platform/MessageBox.h"
#include "platform/ui/Dialog.h"

// Asks for a new name for a tone or an effect preset. The caller's text is
// changed only on OK with a name of usable characters.
class CEnterNameDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 270;
  static constexpr int kEditId = 1111;

  explicit CEnterNameDlg(CWnd* parent);
  void Setup(std::string* text, int maxLength);
  // True when every character lies in 32..125 (an empty text is usable).
  static bool IsUsableName(const std::string& text);

  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CNameEdit m_edit;
  std::string* m_text = nullptr;
  int m_maxLength = 0;
};
