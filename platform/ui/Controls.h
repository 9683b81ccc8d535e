#pragma once
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

// The standard controls of dialogs. Each tells its parent of changes with
// WM_COMMAND (its id in the low word, the notification in the high word).

enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1 };
enum : int { CB_ERR = -1 };

// Text on the dialog's face (SS_LEFT, SS_CENTER, SS_RIGHT).
class CStatic : public CWnd {
 public:
  void OnPaint() override;
};

// A push button (the default one drawn with a heavier frame) or a check box
// that flips itself when clicked.
class CButton : public CWnd {
 public:
  void SetKind(bool checkBox, bool isDefault) {
    m_checkBox = checkBox;
    m_default = isDefault;
  }
  int GetCheck() const { return m_checked ? BST_CHECKED : BST_UNCHECKED; }
  void SetCheck(int check);
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

 private:
  void Click();
  bool m_checkBox = false, m_default = false, m_checked = false, m_pressed = false;
};

// A single-line text field. Typed characters arrive as WM_CHAR; a class
// derived from it may filter them and pass the rest to CEdit::OnChar.
class CEdit : public CWnd {
 public:
  void SetLimitText(int limit) { m_limit = limit; }
  void LimitText(int limit) { m_limit = limit; }
  int GetLimitText() const { return m_limit; }
  void SetNumbersOnly(bool on) { m_numbers = on; }
  // The text as the user would have typed it: EN_CHANGE follows.
  void SetText(const std::string& text);
  void OnChar(UINT character, UINT repeat, UINT flags) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override {
    Invalidate(0);
    CWnd::OnKillFocus(next);
  }

 private:
  void Changed();
  int m_limit = 30000;
  bool m_numbers = false;
};

// A drop-down list: a click shows its items as a menu.
class CComboBox : public CWnd {
 public:
  int AddString(const std::string& text);
  void ResetContent();
  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetCurSel() const { return m_selected; }
  // CB_ERR for an index out of range (the selection is then cleared).
  int SetCurSel(int index);
  int GetLBText(int index, std::string& text) const;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

 private:
  void Choose(int index);
  std::vector<std::string> m_items;
  int m_selected = CB_ERR;
};

// Up and down arrows that step a number, shown in the buddy control when set.
class CSpinButtonCtrl : public CWnd {
 public:
  void SetRange(int lower, int upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
  }
  void SetBuddy(CWnd* buddy) { m_buddy = buddy != nullptr ? buddy->GetSafeHwnd() : nullptr; }
  void SetOptions(DWORD options) { m_options = options; }
  // Shows the position in the buddy (as its text) when UDS_SETBUDDYINT is set.
  int SetPos(int position);
  // The number in the buddy's text when there is a buddy, else the position.
  // error (optional) is set when the text is not a number within the range.
  int GetPos32(BOOL* error = nullptr) const;
  int GetPos() const { return GetPos32(nullptr); }
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  void Step(int delta);
  int m_lower = 0, m_upper = 100, m_position = 0;
  DWORD m_options = 0;
  HWND m_buddy = nullptr;
  int m_pressed = 0;  // -1 lower arrow, 1 upper arrow
};

// A bar showing a position within a range.
class CProgressCtrl : public CWnd {
 public:
  void SetRange(int lower, int upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
  }
  int SetPos(int position);
  int GetPos() const { return m_position; }
  COLORREF SetBarColor(COLORREF c) {
    const COLORREF old = m_bar;
    m_bar = c;
    Invalidate(0);
    return old;
  }
  COLORREF SetBkColor(COLORREF c) {
    const COLORREF old = m_back;
    m_back = c;
    Invalidate(0);
    return old;
  }
  void OnPaint() override;

 private:
  int m_lower = 0, m_upper = 100, m_position = 0;
  COLORREF m_bar = RGB(0, 120, 215), m_back = RGB(230, 230, 230);
};

// A whole decimal number, blanks allowed around it, as the controls read their text.
bool ParseDialogInt(const std::string& text, long& value);

// A tick inside the box (check boxes, checked menu items).
void DrawCheckMark(CDC& dc, const CRect& box, COLORREF colour);

// Gives the object a window for the template control (the object's class
// must suit the control's kind); rect in pixels. False when it does not suit.
bool CreateDialogControl(CWnd& object, const DialogControl& control, const CRect& rect, CWnd* parent);
