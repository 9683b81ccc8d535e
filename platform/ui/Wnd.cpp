/*
 * Runs a tree of windows drawn into one host surface: it routes their messages, tracks what needs
 * repainting and holds nested modal loops. A message goes through the shared context to
 * WindowProc, which picks a handler; a handler that is not overridden mostly falls back through
 * Default to DefWindowProc. Moving, showing or restacking a window only grows update rectangles,
 * and drawing waits until UpdateWindow delivers WM_PAINT with a clip worked out from the tree. A
 * window needs a parent that already has a handle, and takes its host from it. Handlers may
 * destroy the window they run in, so Create and UpdateWindow look the saved handle up again before
 * they touch members.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>

#include "platform/MessageBox.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiFiber.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WindowMessageBox.h"

namespace {
CUiContext& Ui() { return CUiContext::Get(); }
bool Visible(const CWnd* w) { return (w->GetStyle() & WS_VISIBLE) != 0; }
}  // namespace

// Only the addresses of these two count: SetWindowPos compares insertAfter with them, and neither
// has a handle.
const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

// By now the derived part of the object is gone, so virtual calls reach CWnd's own handlers. A
// derived class that must see WM_DESTROY or PostNcDestroy has to destroy the window before its own
// destructor finishes.
CWnd::~CWnd() {
  if (GetSafeHwnd() != nullptr) DestroyTree(true);
}

CWnd* CWnd::FromHandle(HWND hwnd) { return Ui().Lookup(hwnd); }

BOOL CWnd::Create(const char* /*className*/, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParams) {
  // A live window cannot be created twice, and a parent without a handle could not supply a live
  // host.
  if (GetSafeHwnd() != nullptr || parent == nullptr || parent->GetSafeHwnd() == nullptr) return 0;
  m_parent = parent;
  m_host = parent->m_host;
  m_rect = rect;
  m_style = style | WS_CHILD;
  m_id = id;
  m_text = windowName != nullptr ? windowName : "";
  m_update.SetRectEmpty();
  // The release store comes after the fields above and pairs with the acquire load in GetSafeHwnd:
  // a thread that sees the handle also sees those fields.
  m_hWnd.store(Ui().Register(this), std::memory_order_release);
  // The list runs bottom first, so a new window starts on top of its siblings.
  parent->m_children.push_back(this);

  // This lives on the stack, so an OnCreate handler must copy what it wants to keep.
  CREATESTRUCT cs;
  cs.lpszName = m_text.c_str();
  cs.style = m_style;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = parent->GetSafeHwnd();
  cs.id = id;
  cs.lpCreateParams = createParams;
  const HWND self = GetSafeHwnd();
  if (Ui().Deliver(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // The handler may have destroyed the window itself before answering -1, so it is torn down
    // only if the handle still leads here. The parent is not told, as it has not yet been notified
    // of the creation.
    if (Ui().Lookup(self) == this) DestroyTree(false);
    return 0;
  }
  // The window can also be destroyed in WM_CREATE without a -1 answer. Only the saved handle and
  // the pointer value are used, because the object may already be deleted.
  if (Ui().Lookup(self) != this) return 0;
  Ui().Deliver(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, id), reinterpret_cast<LPARAM>(self));
  if (Visible(this)) InvalidateSurfaceArea(SurfaceRect());
  return 1;
}

BOOL CWnd::DestroyWindow() {
  // While a teardown runs, a handler that calls DestroyWindow again gets 0 instead of starting a
  // second one.
  if (GetSafeHwnd() == nullptr || m_destroying) return 0;
  // The host's own window goes only with its host.
  if (m_parent == nullptr) return 0;
  DestroyTree(true);
  return 1;
}

// The order matters: the parent hears first, while the window is whole; WM_DESTROY arrives with
// the children still alive; WM_NCDESTROY comes after they are gone but with the handle still set;
// PostNcDestroy is last, since the object may delete itself there.
void CWnd::DestroyTree(bool notifyParent) {
  m_destroying = true;
  const HWND self = GetSafeHwnd();
  // Children are destroyed with notifyParent false, so only the top window of a destroyed tree is
  // reported, and not to a parent that is itself going.
  if (notifyParent && m_parent != nullptr && !m_parent->m_destroying) {
    Ui().Deliver(m_parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, m_id), reinterpret_cast<LPARAM>(self));
  }
  // This needs the parent link for the surface position, so it precedes Unlink. With m_destroying
  // set, the walk skips this window and marks those around and below it.
  if (Visible(this) && m_host != nullptr) InvalidateSurfaceArea(SurfaceRect());
  Ui().Deliver(this, WM_DESTROY, 0, 0);
  // Children go after their parent has seen WM_DESTROY, last first.
  while (!m_children.empty()) m_children.back()->DestroyTree(false);
  Ui().ForgetWindow(this);
  Ui().Deliver(this, WM_NCDESTROY, 0, 0);
  // Taking the window off its parent's list is also what lets the parent's loop over its last
  // child come to an end.
  Unlink();
  Ui().Unregister(self);
  m_hWnd.store(nullptr, std::memory_order_release);
  m_dcs.clear();
  // Reset so that an object that lives on can be created and destroyed again. It has to happen
  // before PostNcDestroy, after which no member may be touched.
  m_destroying = false;
  PostNcDestroy();
}

void CWnd::Unlink() {
  if (m_parent != nullptr) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  m_parent = nullptr;
}

// m_host keeps its old value after the window is destroyed, so the handle decides whether it is
// given out.
CUiHost* CWnd::Host() const { return GetSafeHwnd() != nullptr ? m_host : nullptr; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetSafeHwnd() == nullptr) return 0;
  return Ui().Deliver(this, message, wParam, lParam);
}

// Editor listeners post from the audio thread: the object's own handle needs no lookup.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = GetSafeHwnd();
  return hwnd != nullptr && Ui().PostToWindow(hwnd, message, wParam, lParam) ? 1 : 0;
}

// This replays the message as recorded in m_current: a handler that changes its arguments and then
// calls Default still passes on the original ones.
LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Decoded for every message, but it has a meaning only where lParam packs a position.
  const CPoint point(lParam);
  const UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, point); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
    // The cast to short keeps the sign of the wheel step: a high word of 0xFF88 becomes -120.
    case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(wParam), static_cast<short>(GET_WHEEL_DELTA_WPARAM(wParam)), point);
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_KEYDOWN:
      OnKeyDown(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_KEYUP:
      OnKeyUp(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_CHAR:
      OnChar(flags, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
      return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    // A nonzero answer from OnCommand means handled and turns into 0; otherwise the message gets
    // the default handling.
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : Default();
    case WM_NCHITTEST: return OnNcHitTest(point);
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(flags, point); return 0;
    case WM_PARENTNOTIFY: OnParentNotify(LOWORD(wParam), lParam); return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
      return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<CDC*>(wParam),
                                                  FromHandle(reinterpret_cast<HWND>(lParam)),
                                                  message == WM_CTLCOLORDLG ? CTLCOLOR_DLG : CTLCOLOR_STATIC));
    default: return DefWindowProc(message, wParam, lParam);
  }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Without an OnPaint of its own, a window must still drop its update area, or it would stay
    // waiting to be painted.
    case WM_PAINT: ValidateRect(nullptr); return 0;
    // Climbs one parent at a time until a handler keeps the wheel or the root answers 0. The point
    // is in screen coordinates, so it needs no conversion on the way.
    case WM_MOUSEWHEEL: return m_parent != nullptr ? m_parent->SendMessage(message, wParam, lParam) : 0;
    case WM_NCHITTEST: {
      CRect r;
      GetWindowRect(&r);
      return r.PtInRect(CPoint(lParam)) ? LRESULT{HTCLIENT} : LRESULT{HTNOWHERE};
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) Ui().BeginMove(this, CPoint(lParam));
      return 0;
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_KEYDOWN:
      // Keys a control leaves alone reach the dialog around it.
      if ((wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB) && m_parent != nullptr) {
        return m_parent->SendMessage(message, wParam, lParam);
      }
      return 0;
    default: return 0;
  }
}

// The default result is 0, which lets Create go on; an override answers -1 to have the window
// undone.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
CBrush* CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }

CFont* CWnd::GetFont() const {
  for (const CWnd* w = this; w != nullptr; w = w->m_parent) {
    if (w->m_font != nullptr) return w->m_font;
  }
  return nullptr;
}

// Adds the origin of each ancestor: a window at (10,5)-(30,15) in a parent at (100,50), under a
// root at (0,0), gives (110,55)-(130,65).
CRect CWnd::SurfaceRect() const {
  CRect r = m_rect;
  for (const CWnd* p = m_parent; p != nullptr; p = p->m_parent) r.OffsetRect(p->m_rect.left, p->m_rect.top);
  return r;
}

CRgn CWnd::VisibleRegion() const {
  CRgn rgn;
  if (GetSafeHwnd() == nullptr || m_host == nullptr) return rgn;
  // One hidden ancestor is enough to make the result empty.
  for (const CWnd* a = this; a != nullptr; a = a->m_parent) {
    if (!Visible(a)) return rgn;
  }
  const CRect own = SurfaceRect();
  rgn.CreateRectRgnIndirect(own);
  // Takes a window's region if it has one, moved from client to surface coordinates, or else its
  // rectangle. With keep the result is narrowed to that shape; without it the shape is cut out.
  auto cut = [&rgn](const CWnd* w, bool keep) {
    const CRect r = w->SurfaceRect();
    CRgn shape;
    shape.CreateRectRgnIndirect(r);
    if (w->m_region) {
      shape = *w->m_region;
      shape.OffsetRgn(r.left, r.top);
    }
    rgn.CombineRgn(&rgn, &shape, keep ? RGN_AND : RGN_DIFF);
  };
  cut(this, true);
  // At each level up, the region is clipped to the parent and loses the visible siblings stacked
  // above this branch. With children {A, B, C}, bottom first, and the branch in B, only C is cut
  // out.
  for (const CWnd* a = this; a->m_parent != nullptr; a = a->m_parent) {
    const CWnd* p = a->m_parent;
    cut(p, true);
    bool above = false;
    for (const CWnd* s : p->m_children) {
      if (s == a)
        above = true;
      else if (above && Visible(s))
        cut(s, false);
    }
  }
  // A window's own children are cut out too, so painting the parent does not draw over them.
  for (const CWnd* c : m_children) {
    if (Visible(c)) cut(c, false);
  }
  rgn.IntersectWith(CRect(0, 0, m_host->Surface().Width(), m_host->Surface().Height()));
  return rgn;
}

void CWnd::InvalidateSurfaceArea(const CRect& area) {
  CUiHost* host = m_host;
  if (host == nullptr) return;
  // Everything under the area paints again: what a window leaves shows what lies below it.
  std::vector<CWnd*> stack{host->Root()};
  while (!stack.empty()) {
    CWnd* w = stack.back();
    stack.pop_back();
    // Skipping before the children are pushed leaves out the whole subtree that is being
    // destroyed.
    if (w == this && m_destroying) continue;
    const CRect r = w->SurfaceRect();
    CRect part;
    // No overlap also ends the descent: what a child has outside its parent is clipped away when
    // drawing, so it needs no mark.
    if (!part.IntersectRect(r, area)) continue;
    // Turns surface into client coordinates: an overlap of (110,60)-(150,90) in a window at
    // (100,50) becomes (10,10)-(50,40).
    part.OffsetRect(-r.left, -r.top);
    // The update area is one bounding box, so two separate parts also mark the space between them.
    w->m_update.UnionRect(w->m_update, part);
    for (CWnd* c : w->m_children) stack.push_back(c);
  }
}

void CWnd::GetClientRect(RECT* rect) const {
  // There is no frame: the client area has the full size of the window, with its corner at 0,0.
  if (rect != nullptr) *rect = CRect(0, 0, m_rect.Width(), m_rect.Height());
}

void CWnd::GetWindowRect(RECT* rect) const {
  if (rect == nullptr) return;
  CRect r = SurfaceRect();
  // With no host to give a screen origin, the result stays in surface coordinates.
  if (m_host != nullptr) r.OffsetRect(m_host->ScreenOrigin());
  *rect = r;
}

void CWnd::ClientToScreen(POINT* point) const {
  if (point == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  point->x += r.left;
  point->y += r.top;
}

void CWnd::ClientToScreen(RECT* rect) const {
  if (rect == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  CRect c(*rect);
  c.OffsetRect(r.left, r.top);
  *rect = c;
}

void CWnd::ScreenToClient(POINT* point) const {
  if (point == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  point->x -= r.left;
  point->y -= r.top;
}

void CWnd::ScreenToClient(RECT* rect) const {
  if (rect == nullptr) return;
  CRect r;
  GetWindowRect(&r);
  CRect c(*rect);
  c.OffsetRect(-r.left, -r.top);
  *rect = c;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0u : UINT{SWP_NOREDRAW}));
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
  if (GetSafeHwnd() == nullptr) return 0;
  // Taken before m_rect changes, because the place the window leaves must be painted again.
  const CRect before = SurfaceRect();
  const bool wasVisible = Visible(this);
  CRect r = m_rect;
  if (!(flags & SWP_NOMOVE)) r = CRect(x, y, x + m_rect.Width(), y + m_rect.Height());
  // The size counts from the corner already moved, and negative sizes become 0: moving to (20,10)
  // with size 50 by -5 gives (20,10)-(70,10).
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(width, 0), r.bottom = r.top + std::max(height, 0);
  m_rect = r;
  if (!(flags & SWP_NOZORDER) && insertAfter != nullptr && m_parent != nullptr) {
    auto& siblings = m_parent->m_children;
    // Removed first, so the search below runs on the list without this window and it cannot end up
    // in it twice.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (insertAfter == &wndTop) {
      siblings.push_back(this);
    } else if (insertAfter == &wndBottom) {
      siblings.insert(siblings.begin(), this);
    } else {
      auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
      // In a bottom-first list, inserting before a sibling places the window just below it: in {A,
      // B, C}, putting C after B gives {A, C, B}. If insertAfter is not among the siblings, the
      // window goes on top.
      siblings.insert(it == siblings.end() ? siblings.end() : it, this);
    }
  }
  if (flags & SWP_SHOWWINDOW) m_style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) m_style &= ~WS_VISIBLE;
  // The old place is marked even with SWP_NOREDRAW; that flag holds back only the new one.
  if (wasVisible) InvalidateSurfaceArea(before);
  if (Visible(this) && !(flags & SWP_NOREDRAW)) InvalidateSurfaceArea(SurfaceRect());
  return 1;
}

void CWnd::BringWindowToTop() { SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL CWnd::ShowWindow(int command) {
  const BOOL was = Visible(this) ? 1 : 0;
  if (GetSafeHwnd() == nullptr) return was;
  // Any command but SW_HIDE simply shows the window; there is no minimised or maximised state.
  const bool show = command != SW_HIDE;
  if (show == (was != 0)) return was;
  if (show) {
    m_style |= WS_VISIBLE;
    InvalidateSurfaceArea(SurfaceRect());
  } else {
    InvalidateSurfaceArea(SurfaceRect());
    m_style &= ~WS_VISIBLE;
  }
  return was;
}

// Tests the style of the window and its ancestors only; a window fully covered by others still
// counts as visible.
BOOL CWnd::IsWindowVisible() const {
  if (GetSafeHwnd() == nullptr) return 0;
  for (const CWnd* a = this; a != nullptr; a = a->m_parent) {
    if (!Visible(a)) return 0;
  }
  return 1;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  const BOOL wasDisabled = (m_style & WS_DISABLED) ? 1 : 0;
  if (enable)
    m_style &= ~WS_DISABLED;
  else
    m_style |= WS_DISABLED;
  // Focus and WM_ENABLE are touched only on a real change, so repeated calls are quiet. The return
  // value is the earlier disabled state, not success.
  if (wasDisabled != ((m_style & WS_DISABLED) ? 1 : 0) && GetSafeHwnd() != nullptr) {
    if (!enable) {
      CWnd* focus = GetFocus();
      // The focus is dropped if it lies anywhere in the disabled subtree, so it does not stay on a
      // window that was just switched off.
      if (focus == this || IsChild(focus)) Ui().SetFocus(nullptr);
    }
    SendMessage(WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

// Looks at the window's own style only; a disabled parent does not change the answer.
BOOL CWnd::IsWindowEnabled() const { return GetSafeHwnd() != nullptr && !(m_style & WS_DISABLED) ? 1 : 0; }

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
  if (placement == nullptr || GetSafeHwnd() == nullptr) return 0;
  placement->showCmd = Visible(this) ? SW_SHOWNORMAL : SW_HIDE;
  placement->rcNormalPosition = m_rect;
  return 1;
}

int CWnd::SetWindowRgn(const CRgn* region, BOOL redraw) {
  if (GetSafeHwnd() == nullptr) return 0;
  const CRect area = SurfaceRect();
  m_region = region != nullptr ? std::make_unique<CRgn>(*region) : nullptr;
  // The full rectangle is marked, not the new shape, so parts the old or new region leaves out are
  // painted by what lies below.
  if (redraw) InvalidateSurfaceArea(area);
  return 1;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  if (GetSafeHwnd() == nullptr || m_parent == nullptr) return;
  CRect around;
  if (alternateOwner != nullptr && alternateOwner->GetSafeHwnd() != nullptr) {
    alternateOwner->GetWindowRect(&around);
    // The owner's screen rectangle is brought into the parent's client coordinates, the ones
    // m_rect uses.
    m_parent->ScreenToClient(&around);
  } else {
    m_parent->GetClientRect(&around);
  }
  // An area 400 wide starting at 0 puts a window 100 wide at x 150; a window 500 wide gets -50 and
  // sticks out equally on both sides.
  const int x = around.left + (around.Width() - m_rect.Width()) / 2;
  const int y = around.top + (around.Height() - m_rect.Height()) / 2;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL CWnd::SetForegroundWindow() {
  CWnd* top = GetTopLevelParent();
  if (top == nullptr) return 0;
  if (top != this) BringWindowToTop();
  if (CUiHost* host = Host()) host->SetActive(true);
  return 1;
}

// Stops one level below the root: for a button in a dialog under the root it gives the dialog. The
// root itself gives the root.
CWnd* CWnd::GetTopLevelParent() const {
  if (GetSafeHwnd() == nullptr) return nullptr;
  const CWnd* w = this;
  while (w->m_parent != nullptr && w->m_parent->m_parent != nullptr) w = w->m_parent;
  return const_cast<CWnd*>(w);
}

BOOL CWnd::IsChild(const CWnd* window) const {
  if (window == nullptr) return 0;
  for (const CWnd* p = window->m_parent; p != nullptr; p = p->m_parent) {
    if (p == this) return 1;
  }
  return 0;
}

// Searches direct children only, bottom first, so of two with the same id the lower one is found.
CWnd* CWnd::GetDlgItem(int id) const {
  for (CWnd* c : m_children) {
    if (static_cast<int>(c->m_id) == id) return c;
  }
  return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  const DWORD before = m_style;
  // A bit in both remove and add ends up set. Nothing is repainted or sent, even when WS_VISIBLE
  // changes.
  m_style = (m_style & ~remove) | add;
  return before != m_style ? 1 : 0;
}

void CWnd::SetWindowText(const std::string& text) {
  if (m_text == text) return;
  m_text = text;
  Invalidate(0);
}

int CWnd::GetWindowText(std::string& text) const {
  text = m_text;
  return static_cast<int>(text.size());
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const RECT* rect, BOOL) {
  if (GetSafeHwnd() == nullptr) return;
  CRect area(0, 0, m_rect.Width(), m_rect.Height());
  // Clipped to the client area, so the update box cannot grow beyond the window through this call.
  if (rect != nullptr) area.IntersectRect(area, *rect);
  m_update.UnionRect(m_update, area);
}

void CWnd::ValidateRect(const RECT* rect) {
  if (rect == nullptr) {
    m_update.SetRectEmpty();
    return;
  }
  // A bounding box cannot lose a part; it empties only when covered.
  CRect inter;
  inter.IntersectRect(m_update, *rect);
  // With an update box of (0,0)-(100,100), validating (0,0)-(100,50) changes nothing, while
  // (0,0)-(200,200) empties it.
  if (inter == m_update) m_update.SetRectEmpty();
}

void CWnd::UpdateWindow() {
  if (GetSafeHwnd() == nullptr || m_update.IsRectEmpty() || m_host == nullptr) return;
  CRect area = m_update;
  const CRect r = SurfaceRect();
  area.OffsetRect(r.left, r.top);
  // Kept in a member so that a CPaintDC made during WM_PAINT draws with this same clip.
  m_paintClip = VisibleRegion();
  m_paintClip.IntersectWith(area);
  // When nothing can be seen, the update is dropped without a WM_PAINT; showing the window later
  // marks its area again.
  if (m_paintClip.IsEmpty()) {
    m_update.SetRectEmpty();
    return;
  }
  const HWND self = GetSafeHwnd();
  m_inPaint = true;
  Ui().Deliver(this, WM_PAINT, 0, 0);
  // The paint handler may have destroyed the window and deleted the object, so no member is read
  // before this test.
  if (Ui().Lookup(self) != this) return;
  m_inPaint = false;
  // Emptied even if the handler made no CPaintDC; otherwise the window would be painted again on
  // every call.
  m_update.SetRectEmpty();
  m_host->AddDirty(area);
}

// A region is reduced to its bounding box and takes precedence over rect. The painting is done
// before this returns.
BOOL CWnd::RedrawWindow(const RECT* rect, const CRgn* region, UINT) {
  CRect box;
  if (region != nullptr) {
    region->GetRgnBox(&box);
    InvalidateRect(&box, 1);
  } else {
    InvalidateRect(rect, 1);
  }
  UpdateWindow();
  return 1;
}

CWnd* CWnd::SetFocus() { return Ui().SetFocus(this); }
CWnd* CWnd::GetFocus() { return Ui().Focus(); }
CWnd* CWnd::SetCapture() { return Ui().SetCapture(this); }
CWnd* CWnd::GetCapture() { return Ui().Capture(); }

CWnd* CWnd::GetActiveWindow() {
  for (CUiHost* host : Ui().Hosts()) {
    if (host->IsActive()) return host->Root();
  }
  return nullptr;
}

CWnd* CWnd::WindowFromPoint(POINT screenPoint) {
  for (auto it = Ui().Hosts().rbegin(); it != Ui().Hosts().rend(); ++it) {
    CUiHost* host = *it;
    const POINT origin = host->ScreenOrigin();
    const POINT p{screenPoint.x - origin.x, screenPoint.y - origin.y};
    CWnd* w = host->Root();
    if (!w->SurfaceRect().PtInRect(p)) continue;
    // The deepest visible window holding the point.
    for (bool descended = true; descended;) {
      descended = false;
      // Searched from the top of the stack down, so the first child that holds the point is the
      // one the user sees there.
      for (auto c = w->m_children.rbegin(); c != w->m_children.rend(); ++c) {
        const CRect r = (*c)->SurfaceRect();
        if (!Visible(*c) || !r.PtInRect(p)) continue;
        // The region is in client coordinates, hence the subtraction. A point outside it falls
        // through to the sibling beneath.
        if ((*c)->m_region && !(*c)->m_region->PtInRegion(p.x - r.left, p.y - r.top)) continue;
        w = *c;
        descended = true;
        break;
      }
    }
    return w;
  }
  return nullptr;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return ShowWindowMessageBox(this, text, caption, type);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) { return Ui().SetTimer(this, id, elapseMs); }
BOOL CWnd::KillTimer(UINT_PTR id) { return Ui().KillTimer(this, id) ? 1 : 0; }

// The window owns the context: the pointer holds until ReleaseDC, or until the window's teardown
// clears m_dcs.
CDC* CWnd::GetDC() {
  m_dcs.push_back(std::make_unique<CClientDC>(this));
  return m_dcs.back().get();
}

int CWnd::ReleaseDC(CDC* dc) {
  const auto it =
      std::find_if(m_dcs.begin(), m_dcs.end(), [dc](const std::unique_ptr<CDC>& d) { return d.get() == dc; });
  if (it == m_dcs.end()) return 0;
  m_dcs.erase(it);
  return 1;
}

// Blocks the caller until EndModalLoop is called, the window is destroyed or the host is being
// abandoned; without a window it returns the fallback at once.
int CWnd::RunModalLoop(DWORD) {
  if (GetSafeHwnd() == nullptr) return m_modalFallback;
  const HWND self = GetSafeHwnd();
  const CUiHost* host = Host();
  m_modal = true;
  // Cleared on entry, so an EndModalLoop called before the loop starts has no effect.
  m_modalEnded = false;
  m_modalResult = m_modalFallback;
  Ui().PushModal(this);
  // Driven by a host's idle calls: the loop waits on its round's stack while
  // later rounds bring the input, the host's thread handed back in between.
  const bool inRound = UiFiber::InRound();
  if (inRound) UiFiber::EnterModal(host);
  while (Ui().Lookup(self) == this && !m_modalEnded && !UiFiber::Abandoning(host)) {
    if (inRound) {
      // Inside a host's round the loop must not pump messages itself: it gives the thread back and
      // tests its conditions again when resumed.
      UiFiber::YieldToHost();
      continue;
    }
    const bool canBringInput = Ui().Pump(20);
    // Messages handled in Pump may have ended the loop, so this comes before the test for missing
    // input.
    if (m_modalEnded || UiFiber::Abandoning(host)) break;
    // No display and nobody driving input: nothing could ever end the loop.
    if (!canBringInput && !Ui().HasPosted()) break;
  }
  // Leaving by any way other than EndModalLoop yields the fallback result.
  if (!m_modalEnded) m_modalResult = m_modalFallback;
  if (inRound) UiFiber::LeaveModal();
  // Uses the saved handle: if the window was destroyed during the loop, GetSafeHwnd would be null
  // by now.
  Ui().PopModal(self);
  m_modal = false;
  return m_modalResult;
}

// Only records the answer; RunModalLoop returns at its next check, and the window itself stays in
// place.
void CWnd::EndModalLoop(int result) {
  m_modalResult = result;
  m_modalEnded = true;
}

CPaintDC::CPaintDC(CWnd* window) {
  if (window == nullptr || window->Host() == nullptr) return;
  const CRect r = window->SurfaceRect();
  // During WM_PAINT the clip prepared by UpdateWindow is used; at other times it is worked out
  // here from the visible region and the update box.
  CRgn clip = window->m_inPaint ? window->m_paintClip : window->VisibleRegion();
  if (!window->m_inPaint) {
    CRect area = window->m_update;
    area.OffsetRect(r.left, r.top);
    clip.IntersectWith(area);
  }
  CRect box;
  clip.GetRgnBox(&box);
  box.OffsetRect(-r.left, -r.top);
  m_rcPaint = box;
  // Has to follow the use of m_update above, or the clip made outside WM_PAINT would be empty.
  window->m_update.SetRectEmpty();
  AttachSurface(&window->Host()->Surface(), r.TopLeft(), clip);
}

CClientDC::CClientDC(CWnd* window) {
  if (window == nullptr || window->Host() == nullptr) return;
  CRect r;
  window->GetWindowRect(&r);
  const POINT origin = window->Host()->ScreenOrigin();
  r.OffsetRect(-origin.x, -origin.y);
  // The whole window is reported as changed up front, whatever part is then drawn.
  window->Host()->AddDirty(r);
  // Unlike CPaintDC, the clip ignores the update box and covers all that is visible at this
  // moment; later changes to the tree do not alter it.
  AttachSurface(&window->Host()->Surface(), r.TopLeft(), window->VisibleRegion());
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return hwnd != nullptr && Ui().Post(hwnd, message, wParam, lParam) ? 1 : 0;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* window = Ui().Lookup(hwnd);
  return window != nullptr ? window->SendMessage(message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hwnd) { return Ui().Lookup(hwnd) != nullptr ? 1 : 0; }
BOOL ReleaseCapture() { return Ui().ReleaseCapture() ? 1 : 0; }
UINT GetDoubleClickTime() { return 500; }

// The handle is just the id in pointer form, with nothing loaded or to be freed: id 7 becomes a
// handle of value 7, which SetCursor turns back into 7.
HCURSOR LoadCursor(void*, int cursorId) { return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(cursorId)); }

// Returns the earlier cursor, so a caller can put it back afterwards.
HCURSOR SetCursor(HCURSOR cursor) {
  const int previous = Ui().CursorId();
  Ui().SetCursorId(static_cast<int>(reinterpret_cast<uintptr_t>(cursor)));
  return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(previous));
}

int CurrentCursorId() { return Ui().CursorId(); }
