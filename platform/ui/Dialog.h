#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Font.h"
#include "platform/ui/Wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  void Fail() { m_failed = true; }
  bool Failed() const { return m_failed; }

 private:
  bool m_failed = false;
};

// Moves values between members and controls (DoDataExchange). An entry that
// is not an integer fails the exchange with the message "Please enter an integer.".
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// The object becomes the window of control id (its class must suit the control).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// A dialog made from a template: shown modally (DoModal) over its parent's
// host, or modeless (Create). Return chooses the default button and Escape
// cancels. Without a host to show it on, DoModal answers -1 at once.
class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;
  void SetTemplate(const DialogTemplate& dialogTemplate);
  const DialogTemplate& Template() const { return m_template; }

  virtual INT_PTR DoModal();
  using CWnd::Create;
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = 1);

  void SetDlgItemText(int id, const std::string& text);
  int GetDlgItemText(int id, std::string& text) const;
  void SetDlgItemInt(int id, int value, BOOL isSigned = 1);
  int GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = 1) const;
  void CheckDlgButton(int id, int check);
  UINT IsDlgButtonChecked(int id) const;
  void GotoDlgCtrl(CWnd* control);
  void MapDialogRect(RECT* rect) const;
  // Replaces the window made for control id by one of the object (see DDX_Control).
  bool AdoptControl(int id, CWnd& control);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnPaint() override;
  LRESULT OnNcHitTest(CPoint screenPoint) override;

 protected:
  int CaptionHeight() const { return m_template.hasCaption ? kCaptionHeight : 0; }

 private:
  static constexpr int kCaptionHeight = 20;
  bool Build(CWnd* parentWindow, bool visible);
  CRect ControlRect(const DialogControl& control) const;
  void LinkBuddies();
  void FocusFirst();
  int DefaultButtonId() const;

  UINT m_templateId;
  CWnd* m_parentWindow;
  DialogTemplate m_template;
  bool m_haveTemplate = false;
  CFont m_dialogFont;
  int m_baseX = 6, m_baseY = 13;
  std::vector<std::unique_ptr<CWnd>> m_owned;
  bool m_runningModal = false;
};
