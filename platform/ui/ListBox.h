#pragma once
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

// List box notifications (high word of WM_COMMAND's first parameter).
enum : UINT { LBN_SELCHANGE = 1, LBN_DBLCLK = 2 };
enum : int { LB_ERR = -1 };

// A list of text rows, one of them selected, scrolled by the wheel, the keys
// and the strip at its right edge. It tells its parent of a new selection and
// of a double click with WM_COMMAND.
class CListBox : public CWnd {
 public:
  int AddString(const std::string& text);
  void ResetContent();
  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetCurSel() const { return m_selected; }
  // LB_ERR for an index out of range (the selection is then cleared). Scrolls the row into view.
  int SetCurSel(int index);
  int GetText(int index, std::string& text) const;
  int GetTopIndex() const { return m_top; }
  void SetTopIndex(int index);
  // The row at a point of the client area, LB_ERR for none.
  int ItemFromPoint(CPoint point) const;
  int ItemHeight() const;
  int VisibleRows() const;

  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;

 private:
  static constexpr int kStripWidth = 12;
  void Choose(int index);
  void Notify(UINT code);
  int MaxTop() const;
  CRect StripRect() const;
  CRect ThumbRect() const;

  std::vector<std::string> m_items;
  int m_selected = LB_ERR;
  int m_top = 0;
};
