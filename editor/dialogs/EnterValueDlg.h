#pragma once
#include <string>

#include "platform/MessageBox.h"
#include "platform/ui/Dialog.h"

// Asks for a whole number within a range; the caller's variable changes only
// when a number in range is accepted.
class CEnterValueDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 425;
  explicit CEnterValueDlg(CWnd* parent = nullptr);

  void Setup(int* result, int min, int max);
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  int Value() const { return m_value; }
  const std::string& Prompt() const { return m_prompt; }

 private:
  int m_value = 0;
  std::string m_prompt;
  int* m_result = nullptr;
  int m_min = 0;
  int m_max = 0;
};
