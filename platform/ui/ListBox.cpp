/*
 * Keeps a scrollable list of text rows with at most one selected, paints it with a scroll strip on
 * the right, and reports user choices to the parent window. Mouse and key input goes through
 * Choose, which moves the selection and then notifies; SetCurSel called directly changes it
 * silently. Painting, hit testing and scrolling share the row geometry of ItemHeight and
 * VisibleRows, so a change to one must suit the others.
 */
#include "platform/ui/ListBox.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace {

constexpr COLORREF kField = RGB(255, 255, 255);
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kEdge = RGB(160, 160, 160);
constexpr COLORREF kThumb = RGB(190, 190, 190);
constexpr COLORREF kSelected = RGB(0, 120, 215);
constexpr COLORREF kSelectedUnfocused = RGB(205, 205, 205);
constexpr int kWheelRows = 3;
constexpr UINT kPageUp = 0x21;
constexpr UINT kPageDown = 0x22;

}  // namespace

int CListBox::AddString(const std::string& text) {
  m_items.push_back(text);
  Invalidate(0);
  return GetCount() - 1;
}

void CListBox::ResetContent() {
  m_items.clear();
  m_selected = LB_ERR;
  m_top = 0;
  Invalidate(0);
}

int CListBox::GetText(int index, std::string& text) const {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  text = m_items[static_cast<size_t>(index)];
  return static_cast<int>(text.size());
}

int CListBox::ItemHeight() const {
  CFont* font = GetFont();
  const int height = font != nullptr ? font->Height() : 0;
  // Without a font, or with one of height 0, a row is still 12 + 2 = 14 pixels, so divisions by
  // this height are sound.
  return std::max(height, 12) + 2;
}

int CListBox::VisibleRows() const {
  CRect r;
  GetClientRect(&r);
  // The 2 pixels are the top and bottom border. Only whole rows count: a client height of 100 with
  // 14-pixel rows gives 98 / 14 = 7.
  return std::max(1, (r.Height() - 2) / ItemHeight());
}

int CListBox::MaxTop() const { return std::max(0, GetCount() - VisibleRows()); }

void CListBox::SetTopIndex(int index) {
  const int top = std::clamp(index, 0, MaxTop());
  if (top == m_top) return;
  m_top = top;
  Invalidate(0);
}

int CListBox::SetCurSel(int index) {
  m_selected = index >= 0 && index < GetCount() ? index : LB_ERR;
  if (m_selected != LB_ERR) {
    if (m_selected < m_top)
      SetTopIndex(m_selected);
    else if (m_selected >= m_top + VisibleRows())
      SetTopIndex(m_selected - VisibleRows() + 1);
  }
  // Needed even after scrolling, since SetTopIndex returns without repainting when the top stays
  // the same.
  Invalidate(0);
  return m_selected;
}

int CListBox::ItemFromPoint(CPoint point) const {
  CRect r;
  GetClientRect(&r);
  if (point.x < 0 || point.x >= r.right - kStripWidth || point.y < 1) return LB_ERR;
  const int row = m_top + (point.y - 1) / ItemHeight();
  return row < GetCount() && row - m_top < VisibleRows() ? row : LB_ERR;
}

CRect CListBox::StripRect() const {
  CRect r;
  GetClientRect(&r);
  return CRect(r.right - kStripWidth, 1, r.right - 1, r.bottom - 1);
}

CRect CListBox::ThumbRect() const {
  const CRect strip = StripRect();
  const int rows = VisibleRows();
  // When everything fits the thumb fills the strip; returning here also keeps MaxTop() from being
  // a zero divisor below.
  if (GetCount() <= rows) return CRect(strip.left + 2, strip.top, strip.right - 2, strip.bottom);
  const int height = std::max(8, strip.Height() * rows / GetCount());
  // A strip of 100 pixels with 10 of 40 rows visible gives a thumb of 25; at top 15 of 30 it
  // starts 75 * 15 / 30 = 37 pixels down.
  const int top = strip.top + (strip.Height() - height) * m_top / MaxTop();
  return CRect(strip.left + 2, top, strip.right - 2, top + height);
}

void CListBox::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(r, IsWindowEnabled() ? kField : kFace);
  CBrush edge(kEdge);
  dc.FrameRect(&r, &edge);
  if (CFont* font = GetFont()) dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  const int height = ItemHeight();
  const bool focused = GetFocus() == this;
  for (int row = 0; row < VisibleRows() && m_top + row < GetCount(); ++row) {
    const int index = m_top + row;
    const CRect line(1, 1 + row * height, r.right - kStripWidth, 1 + (row + 1) * height);
    const bool selected = index == m_selected;
    if (selected) dc.FillSolidRect(line, focused ? kSelected : kSelectedUnfocused);
    dc.SetTextColor(selected && focused ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CRect text(line.left + 3, line.top, line.right - 2, line.bottom);
    dc.DrawText(m_items[static_cast<size_t>(index)], &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  dc.FillSolidRect(StripRect(), kFace);
  dc.FillSolidRect(ThumbRect(), kThumb);
}

void CListBox::Notify(UINT code) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID()), code),
                      reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CListBox::Choose(int index) {
  if (GetCount() == 0) return;
  // Callers may pass an index past either end: Up on row 0 asks for -1, gets 0 again and sends no
  // notification.
  const int row = std::clamp(index, 0, GetCount() - 1);
  if (row == m_selected) return;
  SetCurSel(row);
  // Sent after the selection is stored, so a parent that queries the list in its handler sees the
  // new row.
  Notify(LBN_SELCHANGE);
}

void CListBox::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  if (StripRect().PtInRect(point)) {
    // Above or below the thumb: a page.
    const CRect thumb = ThumbRect();
    if (point.y < thumb.top)
      SetTopIndex(m_top - VisibleRows());
    else if (point.y >= thumb.bottom)
      SetTopIndex(m_top + VisibleRows());
    return;
  }
  const int row = ItemFromPoint(point);
  if (row != LB_ERR) Choose(row);
}

void CListBox::OnLButtonDblClk(UINT flags, CPoint point) {
  const int row = ItemFromPoint(point);
  if (row == LB_ERR) {
    // A quick second click on the strip arrives as a double click, and still has to page.
    OnLButtonDown(flags, point);
    return;
  }
  // Usually the first click has already selected this row, so only the double-click notification
  // follows.
  Choose(row);
  Notify(LBN_DBLCLK);
}

void CListBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const int page = VisibleRows();
  switch (key) {
    case VK_DOWN: Choose(m_selected == LB_ERR ? 0 : m_selected + 1); return;
    case VK_UP: Choose(m_selected == LB_ERR ? 0 : m_selected - 1); return;
    case VK_HOME: Choose(0); return;
    case VK_END: Choose(GetCount() - 1); return;
    case kPageDown: Choose(m_selected == LB_ERR ? page - 1 : m_selected + page); return;
    case kPageUp: Choose(m_selected == LB_ERR ? 0 : m_selected - page); return;
    default: CWnd::OnKeyDown(key, repeat, flags); return;
  }
}

BOOL CListBox::OnMouseWheel(UINT, short delta, CPoint) {
  const int notches = delta / WHEEL_DELTA;
  // A delta of 120 moves up 3 rows and -240 moves down 6; a fraction such as 40 divides to 0 and
  // counts as one full notch in its direction.
  SetTopIndex(m_top - (notches != 0 ? notches : (delta > 0 ? 1 : -1)) * kWheelRows);
  return 1;
}

void CListBox::OnSetFocus(CWnd* old) {
  // The selected row's colours depend on the focus, so gaining or losing it needs a repaint.
  Invalidate(0);
  CWnd::OnSetFocus(old);
}

void CListBox::OnKillFocus(CWnd* next) {
  Invalidate(0);
  CWnd::OnKillFocus(next);
}
