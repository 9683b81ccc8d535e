#pragma once
#include <thread>

#include "platform/ui/Surface.h"
#include "platform/ui/Wnd.h"

// A back end: the surface a tree of windows is drawn into, with its root
// window (the host's own window, which the editor's windows are children of),
// and the source of input. Back ends turn their events into the calls below.
class CUiHost {
 public:
  CUiHost(int width, int height);
  virtual ~CUiHost();
  CUiHost(const CUiHost&) = delete;
  CUiHost& operator=(const CUiHost&) = delete;

  CWnd* Root() { return &m_root; }
  CSurface& Surface() { return m_surface; }
  // Where the surface's top-left lies on the screen.
  virtual POINT ScreenOrigin() const { return POINT{}; }
  // The desktop's rectangle in screen coordinates.
  virtual RECT DesktopRect() const { return CRect(0, 0, 1280, 1024); }
  bool IsActive() const { return m_active; }
  // The thread the back end was made on, its user-interface thread.
  bool OnItsThread() const { return std::this_thread::get_id() == m_thread; }
  void SetActive(bool active) { m_active = active; }

  // Input in surface coordinates. Button 0 is the left, 1 the right; keyFlags may hold MK_SHIFT, MK_CONTROL.
  void MouseButton(int x, int y, int button, bool down, WPARAM keyFlags = 0);
  void MouseMove(int x, int y, WPARAM keyFlags = 0);
  void MouseWheel(int x, int y, int delta, WPARAM keyFlags = 0);
  void Key(UINT virtualKey, bool down);
  void Char(UINT character);

  // Turns the back end's waiting events into input, waiting up to timeoutMs
  // for some; false when this back end can never bring input.
  virtual bool ReadEvents(int timeoutMs) = 0;
  // Shows what was drawn in this surface rectangle.
  virtual void Present(const CRect& /*area*/) {}
  virtual void CursorChanged(int /*cursorId*/) {}
  // A text field took the focus: keys should come to this window (never a grab).
  virtual void WantKeyboard() {}
  void AddDirty(const CRect& area) { m_dirty.UnionRect(m_dirty, area); }
  CRect TakeDirty() {
    const CRect d = m_dirty;
    m_dirty.SetRectEmpty();
    return d;
  }
  void Resize(int width, int height);
  // Paints what of this window and the windows inside it waits to be painted,
  // and shows it, at once: no input, posted message or timer is handled.
  void PaintNow(CWnd* window);
  // Everything paints again at the next round.
  void InvalidateAll() { m_root.InvalidateSurfaceArea(CRect(0, 0, m_surface.Width(), m_surface.Height())); }
  // Places a top-level back end's window on the screen at this size; the surface follows.
  virtual void MoveResize(int /*x*/, int /*y*/, int width, int height) { Resize(width, height); }

 private:
  class CRootWnd : public CWnd {
   public:
    void OnPaint() override;
  };
  CSurface m_surface;
  CRootWnd m_root;
  CRect m_dirty;
  bool m_active = true;
  std::thread::id m_thread = std::this_thread::get_id();
};

// One round of the message loop on the user-interface thread: input, posted
// messages, due timers, painting. The plug-in calls it from the host's idle
// call; a modal loop that waits for the user gives the host's thread back.
void PumpMessages();
