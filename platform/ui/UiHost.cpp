/*
 * Joins one surface and its root window to the process-wide CUiContext, which gets each input call
 * with the host as first argument. Areas to show collect in one dirty rectangle per host; PaintNow
 * takes and presents it once the window's tree is painted.
 */
#include "platform/ui/UiHost.h"

#include <vector>

#include "platform/ui/UiContext.h"
#include "platform/ui/UiFiber.h"

CUiHost::CUiHost(int width, int height) : m_surface(width, height, 0) {
  m_root.m_host = this;
  // Read back from the surface, so that root and surface agree on the size.
  m_root.m_rect = CRect(0, 0, m_surface.Width(), m_surface.Height());
  m_root.m_style = WS_VISIBLE;
  m_root.m_hWnd.store(CUiContext::Get().Register(&m_root), std::memory_order_release);
  m_root.Invalidate();
  CUiContext::Get().AddHost(this);
}

CUiHost::~CUiHost() {
  // The windows go while the host is still listed and its surface exists; members are destroyed
  // after this body.
  m_root.DestroyTree(false);
  CUiContext::Get().RemoveHost(this);
}

void CUiHost::Resize(int width, int height) {
  m_surface.Resize(width, height, 0);
  m_root.m_rect = CRect(0, 0, m_surface.Width(), m_surface.Height());
  m_root.InvalidateSurfaceArea(m_root.m_rect);
}

namespace {
// Parents before their children, bottom children first, as a round paints.
void PaintTree(CWnd* window) {
  if (!(window->GetStyle() & WS_VISIBLE)) return;
  // Kept because a paint handler may destroy the window: the handle is looked up before the
  // pointer is used again.
  const HWND hwnd = window->GetSafeHwnd();
  window->UpdateWindow();
  if (CWnd::FromHandle(hwnd) != window) return;
  const std::vector<CWnd*> children = window->Children();
  for (CWnd* child : children) PaintTree(child);
}
}  // namespace

void CUiHost::PaintNow(CWnd* window) {
  if (window == nullptr || window->Host() != this || window->GetSafeHwnd() == nullptr) return;
  PaintTree(window);
  // One rectangle serves the whole host, so areas left by other windows may be shown too.
  const CRect dirty = TakeDirty();
  if (!dirty.IsRectEmpty()) Present(dirty);
}

void CUiHost::CRootWnd::OnPaint() {
  CPaintDC dc(this);
  dc.FillSolidRect(dc.m_rcPaint, 0);
}

void CUiHost::MouseButton(int x, int y, int button, bool down, WPARAM keyFlags) {
  CUiContext::Get().MouseButton(this, POINT{x, y}, button, down, keyFlags);
}
void CUiHost::MouseMove(int x, int y, WPARAM keyFlags) { CUiContext::Get().MouseMove(this, POINT{x, y}, keyFlags); }
void CUiHost::MouseWheel(int x, int y, int delta, WPARAM keyFlags) {
  CUiContext::Get().MouseWheel(this, POINT{x, y}, delta, keyFlags);
}
void CUiHost::Key(UINT virtualKey, bool down) { CUiContext::Get().Key(this, virtualKey, down); }
void CUiHost::Char(UINT character) { CUiContext::Get().Char(this, character); }

void PumpMessages() { UiFiber::RunRound(); }
