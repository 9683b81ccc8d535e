/*
 * Draws the dialog controls and turns mouse, key and character input into state changes. User
 * actions update the control first and then reach the parent as WM_COMMAND through Notify, so a
 * handler reads the new state. A spin control writes its number into a buddy window and reads it
 * back from there, so the buddy's text, not m_position, is the starting point of a step.
 * CreateDialogControl ties a dialog template's entries to these classes by checking each object's
 * type before creating its window.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Font.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(100, 100, 100);
constexpr COLORREF kGreyText = RGB(150, 150, 150);

// Draws a one-pixel edge inside the rectangle. The bottom and right lines come last, so they own
// the bottom-left and top-right corners.
void Bevel(CDC& dc, const CRect& r, bool raised) {
  const COLORREF topLeft = raised ? kLight : kShadow, bottomRight = raised ? kDark : kLight;
  dc.FillSolidRect(r.left, r.top, r.Width(), 1, topLeft);
  dc.FillSolidRect(r.left, r.top, 1, r.Height(), topLeft);
  dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
  dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
}

// A window without a font leaves the device context's current font selected.
void PrepareText(CDC& dc, CWnd* window, bool enabled) {
  if (CFont* font = window->GetFont()) dc.SelectObject(font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(enabled ? RGB(0, 0, 0) : kGreyText);
}

// The sunken white field of edits and combo boxes, ready for its text.
CRect PaintField(CDC& dc, CWnd* window) {
  CRect r;
  window->GetClientRect(&r);
  dc.FillSolidRect(r, window->IsWindowEnabled() ? kLight : kFace);
  Bevel(dc, r, false);
  PrepareText(dc, window, window->IsWindowEnabled());
  return r;
}

// Sends the control's id in the low word and the notification code in the high word. The parent's
// handler runs before this returns, so callers finish their own state changes first. A control
// without a parent tells nobody.
void Notify(CWnd* control, UINT code) {
  CWnd* parent = control->GetParent();
  if (parent == nullptr) return;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control->GetDlgCtrlID()), code),
                      reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
}

}  // namespace

void CStatic::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  // The parent may answer with a brush for the background; a null answer, or no parent, gives the
  // standard face colour.
  CBrush* brush = GetParent() != nullptr
                      ? reinterpret_cast<CBrush*>(GetParent()->SendMessage(
                            WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(GetSafeHwnd())))
                      : nullptr;
  dc.FillSolidRect(r, brush != nullptr ? brush->Colour() : kFace);
  PrepareText(dc, this, IsWindowEnabled());
  const DWORD align = GetStyle() & (SS_CENTER | SS_RIGHT);
  const UINT format = DT_WORDBREAK | (align == SS_RIGHT ? DT_RIGHT : align == SS_CENTER ? DT_CENTER : DT_LEFT);
  dc.DrawText(GetWindowText(), &r, format);
}

void CButton::SetCheck(int check) {
  const bool on = check == BST_CHECKED;
  // An unchanged state is not redrawn. Setting the check from code does not notify the parent;
  // only Click does.
  if (on == m_checked) return;
  m_checked = on;
  Invalidate(0);
}

void CButton::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(r, kFace);
  PrepareText(dc, this, IsWindowEnabled());
  if (m_checkBox) {
    // The box is 13 pixels, or less in a low control, and centred: at height 20 it covers rows 3
    // to 15.
    const int box = std::min(13, r.Height());
    CRect square(0, (r.Height() - box) / 2, box, (r.Height() - box) / 2 + box);
    dc.FillSolidRect(square, kLight);
    Bevel(dc, square, false);
    if (m_checked) DrawCheckMark(dc, square, IsWindowEnabled() ? RGB(0, 0, 0) : kGreyText);
    CRect text(box + 4, 0, r.right, r.bottom);
    dc.DrawText(GetWindowText(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    return;
  }
  Bevel(dc, r, !m_pressed);
  if (m_default) {
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(&r, &frame);
  }
  CRect text = r;
  // The label moves one pixel right and down with the sunken edge, so the button seems to go in.
  if (m_pressed) text.OffsetRect(1, 1);
  dc.DrawText(GetWindowText(), &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void CButton::OnLButtonDown(UINT, CPoint) {
  m_pressed = true;
  SetFocus();
  // With the mouse captured, the release arrives here even outside the button, so m_pressed cannot
  // stay set after a drag away.
  SetCapture();
  Invalidate(0);
}

void CButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  // Reset and released before Click, since the parent's handler runs inside it and may open
  // another window.
  m_pressed = false;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(0);
  CRect r;
  GetClientRect(&r);
  // Letting go outside the button cancels the click.
  if (r.PtInRect(point)) Click();
}

void CButton::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Space clicks at once on key down, without showing the pressed look.
  if (key == VK_SPACE) {
    Click();
    return;
  }
  CWnd::OnKeyDown(key, repeat, flags);
}

void CButton::Click() {
  // A check box flips before the parent is told, so the handler reads the new state.
  if (m_checkBox) SetCheck(m_checked ? BST_UNCHECKED : BST_CHECKED);
  Notify(this, BN_CLICKED);
}

void CEdit::OnSetFocus(CWnd* old) {
  Invalidate(0);
  // Asks the host window for keyboard input, without which typed characters might not reach the
  // editor.
  if (CUiHost* host = Host()) host->WantKeyboard();
  CWnd::OnSetFocus(old);
}

// Replaces the whole text, cut to the limit; a negative limit counts as 0. It notifies the parent
// even when the text stays the same, and does not apply the numbers-only rule, which binds typing
// alone.
void CEdit::SetText(const std::string& text) {
  SetWindowText(text.substr(0, static_cast<size_t>(std::max(m_limit, 0))));
  Changed();
}

void CEdit::Changed() {
  Invalidate(0);
  Notify(this, EN_UPDATE);
  Notify(this, EN_CHANGE);
}

// Editing happens only at the end of the text: Backspace removes the last byte and other
// characters are appended. Control characters, codes above 255 and input beyond the limit are
// dropped without notification. In a numbers-only edit a typed minus sign is refused too.
void CEdit::OnChar(UINT character, UINT, UINT) {
  std::string text = GetWindowText();
  if (character == VK_BACK) {
    if (text.empty()) return;
    text.pop_back();
    SetWindowText(text);
    Changed();
    return;
  }
  if (character < 32 || character > 255) return;
  if (m_numbers && (character < '0' || character > '9')) return;
  if (static_cast<int>(text.size()) >= m_limit) return;
  text.push_back(static_cast<char>(character));
  SetWindowText(text);
  Changed();
}

void CEdit::OnPaint() {
  CPaintDC dc(this);
  const CRect r = PaintField(dc, this);
  CRect text(r.left + 3, r.top, r.right - 2, r.bottom);
  dc.DrawText(GetWindowText(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (GetFocus() == this) {
    // The caret stands after the last character, but is held inside the field when the text is
    // wider than it.
    const int x = std::min(text.left + dc.GetTextExtent(GetWindowText()).cx, r.right - 3);
    dc.FillSolidRect(x, r.top + 3, 1, r.Height() - 6, RGB(0, 0, 0));
  }
}

void CEdit::OnLButtonDown(UINT, CPoint) { SetFocus(); }

int CComboBox::AddString(const std::string& text) {
  m_items.push_back(text);
  return GetCount() - 1;
}

void CComboBox::ResetContent() {
  m_items.clear();
  // The old index would point into the emptied list.
  m_selected = CB_ERR;
  Invalidate(0);
}

// An index outside the list clears the selection. The parent is not notified; Choose does that for
// user actions.
int CComboBox::SetCurSel(int index) {
  m_selected = index >= 0 && index < GetCount() ? index : CB_ERR;
  Invalidate(0);
  return m_selected;
}

// On a bad index `text` is left as it was, which is why OnPaint can pass CB_ERR and draw an empty
// field.
int CComboBox::GetLBText(int index, std::string& text) const {
  if (index < 0 || index >= GetCount()) return CB_ERR;
  text = m_items[static_cast<size_t>(index)];
  return static_cast<int>(text.size());
}

void CComboBox::OnPaint() {
  CPaintDC dc(this);
  const CRect r = PaintField(dc, this);
  std::string text;
  GetLBText(m_selected, text);
  CRect area(r.left + 3, r.top, r.right - 14, r.bottom);
  dc.DrawText(text, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  const int cx = r.right - 8, cy = r.top + r.Height() / 2 - 1;
  // Four centred rows of 7, 5, 3 and 1 pixels form the arrow pointing down.
  for (int k = 0; k < 4; ++k)
    dc.FillSolidRect(cx - 3 + k, cy + k, 7 - 2 * k, 1, IsWindowEnabled() ? RGB(0, 0, 0) : kGreyText);
}

void CComboBox::OnLButtonDown(UINT, CPoint) {
  SetFocus();
  CMenu list;
  list.CreatePopupMenu();
  for (int i = 0; i < GetCount(); ++i) {
    // Ids start at 1: 0 means nothing was chosen.
    list.AppendMenu(MF_STRING | (i == m_selected ? UINT{MF_CHECKED} : 0u), static_cast<UINT_PTR>(i + 1),
                    m_items[static_cast<size_t>(i)].c_str());
  }
  CRect r;
  GetWindowRect(&r);
  // The call waits for the user's choice and returns its id instead of sending a command; the list
  // opens at the field's lower left corner.
  const int chosen = list.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, this);
  if (chosen > 0) Choose(chosen - 1);
}

void CComboBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // With nothing selected (CB_ERR, -1) Down picks the first item. At either end the key goes on to
  // the base class, so the selection does not wrap.
  if (key == VK_DOWN && m_selected + 1 < GetCount()) return Choose(m_selected + 1);
  if (key == VK_UP && m_selected > 0) return Choose(m_selected - 1);
  CWnd::OnKeyDown(key, repeat, flags);
}

void CComboBox::Choose(int index) {
  // Choosing the current item again sends no notification.
  if (index == m_selected) return;
  SetCurSel(index);
  Notify(this, CBN_SELCHANGE);
}

// The position is not adjusted here; the next SetPos or Step brings it into the range. The bounds
// may come in either order, as the users of the range sort them.
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
}

// Clamps the position, stores it and, with UDS_SETBUDDYINT, writes it to the buddy. An edit gets
// it through SetText, which notifies the parent, so an EN_CHANGE handler that calls SetPos
// re-enters this method. Returns the position held before.
int CSpinButtonCtrl::SetPos(int position) {
  const int previous = m_position;
  const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
  m_position = std::clamp(position, lo, hi);
  CWnd* buddy = FromHandle(m_buddy);
  if (buddy != nullptr && (m_options & UDS_SETBUDDYINT)) {
    auto* edit = dynamic_cast<CEdit*>(buddy);
    if (edit != nullptr)
      edit->SetText(std::to_string(m_position));
    else
      buddy->SetWindowText(std::to_string(m_position));
  }
  return previous;
}

// Reads the number from the buddy's text, so typed values count. Text that is no number gives the
// stored position and sets the error. A number outside the range sets the error but is still
// returned: with range 0 to 10, "12" gives 12.
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
  if (error != nullptr) *error = 0;
  CWnd* buddy = FromHandle(m_buddy);
  if (buddy == nullptr) return m_position;
  long value = 0;
  const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
  if (!ParseDialogInt(buddy->GetWindowText(), value)) {
    if (error != nullptr) *error = 1;
    return m_position;
  }
  if ((value < lo || value > hi) && error != nullptr) *error = 1;
  // long can be wider than int, so the value is limited before the cast.
  return static_cast<int>(std::clamp<long>(value, -2147483647L, 2147483647L));
}

void CSpinButtonCtrl::Step(int delta) {
  const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
  BOOL error = 0;
  int position = GetPos32(&error);
  // A typed value outside the range is clamped before stepping: with range 1 to 16, a typed 20 and
  // one step down give 15. Stepping up from 16 gives 17, which becomes 1 with UDS_WRAP and 16
  // without it.
  position = std::clamp(position, lo, hi) + delta;
  if (position > hi) position = (m_options & UDS_WRAP) ? lo : hi;
  if (position < lo) position = (m_options & UDS_WRAP) ? hi : lo;
  SetPos(position);
}

void CSpinButtonCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  const int half = r.Height() / 2;
  const CRect up(0, 0, r.Width(), half), down(0, half, r.Width(), r.Height());
  for (int k = 0; k < 2; ++k) {
    const CRect& part = k == 0 ? up : down;
    dc.FillSolidRect(part, kFace);
    // m_pressed is 1 for the upper half, -1 for the lower and 0 for neither; the half that matches
    // is drawn sunken.
    Bevel(dc, part, m_pressed != (k == 0 ? 1 : -1));
    const int cx = part.left + part.Width() / 2, cy = part.top + part.Height() / 2;
    for (int j = 0; j < 3; ++j) {
      // Rows of 5, 3 and 1 pixels run upwards for the upper arrow and downwards for the lower one.
      const int y = k == 0 ? cy + 1 - j : cy - 1 + j;
      dc.FillSolidRect(cx - 2 + j, y, 5 - 2 * j, 1, RGB(0, 0, 0));
    }
  }
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint point) {
  CRect r;
  GetClientRect(&r);
  // The step is taken on the press, not on the release; the release only restores the look.
  m_pressed = point.y < r.Height() / 2 ? 1 : -1;
  Step(m_pressed);
  SetCapture();
  Invalidate(0);
}

void CSpinButtonCtrl::OnLButtonUp(UINT, CPoint) {
  m_pressed = 0;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(0);
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  Invalidate(0);
}

int CProgressCtrl::SetPos(int position) {
  const int previous = m_position;
  m_position = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  Invalidate(0);
  return previous;
}

void CProgressCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(r, m_back);
  const int span = m_upper - m_lower;
  // An empty or reversed range shows the background alone and avoids a division by zero.
  if (span <= 0) return;
  // The product is taken in 64 bits so that a wide range cannot overflow it. A 200-pixel bar at 25
  // in a range of 0 to 100 is filled for 50 pixels.
  const int width = static_cast<int>(static_cast<int64_t>(r.Width()) * (m_position - m_lower) / span);
  dc.FillSolidRect(0, 0, width, r.Height(), m_bar);
}

// Accepts one decimal number with an optional sign and spaces around it; empty or blank text
// fails. "12 " gives 12, while "12a" fails although `value` is already 12, so callers must test
// the result. Numbers too large for long come back as its limit and still succeed.
bool ParseDialogInt(const std::string& text, long& value) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  if (start == text.size()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str() + start, &end, 10);
  if (end == text.c_str() + start) return false;
  while (end != nullptr && *end == ' ') ++end;
  return end != nullptr && *end == 0;
}

void DrawCheckMark(CDC& dc, const CRect& box, COLORREF colour) {
  CPen pen(PS_SOLID, 2, colour);
  CPen* previous = dc.SelectObject(&pen);
  const int middle = box.top + box.Height() / 2;
  dc.MoveTo(box.left + 3, middle);
  dc.LineTo(box.left + box.Width() / 2 - 1, box.bottom - 4);
  dc.LineTo(box.right - 3, box.top + 3);
  // The pen is local, so the previous one is selected again before it is destroyed.
  dc.SelectObject(previous);
}

// Creates the window of an existing control object from its template entry. The object's class
// must suit the entry's kind; otherwise the result is false and no window is made.
bool CreateDialogControl(CWnd& object, const DialogControl& c, const CRect& rect, CWnd* parent) {
  // Only the disabled and alignment bits come from the template; kind-specific bits such as
  // ES_NUMBER and the spin options are handed over separately below.
  const DWORD style = WS_CHILD | WS_VISIBLE | (c.style & WS_DISABLED) | (c.style & (SS_CENTER | SS_RIGHT));
  const UINT id = static_cast<UINT>(c.id);
  switch (c.kind) {
    case DialogControlKind::PushButton:
    case DialogControlKind::DefPushButton:
    case DialogControlKind::CheckBox: {
      auto* button = dynamic_cast<CButton*>(&object);
      if (button == nullptr) return false;
      // The kind is set before the window exists, so its first painting already has the right
      // look.
      button->SetKind(c.kind == DialogControlKind::CheckBox, c.kind == DialogControlKind::DefPushButton);
      return button->Create(nullptr, c.text.c_str(), style | WS_TABSTOP, rect, parent, id) != 0;
    }
    case DialogControlKind::Static:
      if (dynamic_cast<CStatic*>(&object) == nullptr) return false;
      return object.Create(nullptr, c.text.c_str(), style, rect, parent, id) != 0;
    case DialogControlKind::Edit: {
      auto* edit = dynamic_cast<CEdit*>(&object);
      if (edit == nullptr) return false;
      edit->SetNumbersOnly((c.style & ES_NUMBER) != 0);
      return edit->Create(nullptr, c.text.c_str(), style | WS_TABSTOP, rect, parent, id) != 0;
    }
    case DialogControlKind::ComboBox: {
      auto* combo = dynamic_cast<CComboBox*>(&object);
      if (combo == nullptr) return false;
      // The list drops below the field; the template's height is the list's.
      CRect field(rect.left, rect.top, rect.right, rect.top + std::min(rect.Height(), 21));
      // The items are added only once the window exists; none of them is selected here.
      if (!combo->Create(nullptr, "", style | WS_TABSTOP, field, parent, id)) return false;
      for (const std::string& item : c.items) combo->AddString(item);
      return true;
    }
    case DialogControlKind::UpDown: {
      auto* spin = dynamic_cast<CSpinButtonCtrl*>(&object);
      if (spin == nullptr) return false;
      // Takes the full template style, since SetPos and Step look for their UDS bits in these
      // options.
      spin->SetOptions(c.style);
      return spin->Create(nullptr, "", style, rect, parent, id) != 0;
    }
    case DialogControlKind::Progress:
      if (dynamic_cast<CProgressCtrl*>(&object) == nullptr) return false;
      return object.Create(nullptr, "", style, rect, parent, id) != 0;
  }
  return false;
}
