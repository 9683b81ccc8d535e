#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/Rgn.h"
#include "platform/ui/UiConstants.h"

struct HWND__;
using HWND = HWND__*;
class CUiHost;

struct CREATESTRUCT {
  const char* lpszName = "";
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  HWND hwndParent = nullptr;
  UINT id = 0;
  void* lpCreateParams = nullptr;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition, ptMaxPosition;
  RECT rcNormalPosition;
};

// A window of the tree: a rectangle in its parent's client area, drawn into
// the back end's surface and clipped to what of it is visible (parents,
// windows above it and its own children cut it). Messages go through the
// virtual WindowProc, which calls the handlers below; a class overrides the
// handlers it needs, or WindowProc for messages of its own.
//
// Everything runs on the user-interface thread, except PostMessage and
// GetSafeHwnd, which any thread may call.
class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // A child needs a parent with a window. False when WM_CREATE answers -1.
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* createParams = nullptr);
  virtual BOOL DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd.load(std::memory_order_acquire); }
  static CWnd* FromHandle(HWND hwnd);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queued for the user-interface thread; false when the window is gone.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being handled now.
  LRESULT Default();

  // Geometry: client coordinates start at the window's top-left.
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;  // screen coordinates
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = 1);
  void MoveWindow(const RECT& rect, BOOL repaint = 1) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
  }
  // insertAfter: &wndTop, &wndBottom, or a sibling to go just below.
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  static const CWnd wndTop;
  static const CWnd wndBottom;
  void BringWindowToTop();
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = 1);
  BOOL IsWindowEnabled() const;
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  // The window keeps a copy; nullptr removes it. Outside the region nothing is drawn or hit.
  int SetWindowRgn(const CRgn* region, BOOL redraw);
  void CenterWindow(CWnd* alternateOwner = nullptr);
  BOOL SetForegroundWindow();

  CWnd* GetParent() const { return m_parent; }
  CWnd* GetTopLevelParent() const;
  BOOL IsChild(const CWnd* window) const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return static_cast<int>(m_id); }
  DWORD GetStyle() const { return m_style; }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  const std::vector<CWnd*>& Children() const { return m_children; }
  CUiHost* Host() const;

  // The font controls draw their text with; none means the parent's.
  void SetFont(CFont* font, BOOL redraw = 1) {
    m_font = font;
    if (redraw) Invalidate(0);
  }
  CFont* GetFont() const;

  void SetWindowText(const std::string& text);
  int GetWindowText(std::string& text) const;
  std::string GetWindowText() const { return m_text; }
  int GetWindowTextLength() const { return static_cast<int>(m_text.size()); }

  void Invalidate(BOOL erase = 1);
  void InvalidateRect(const RECT* rect, BOOL erase = 1);
  void ValidateRect(const RECT* rect);
  // Paints now if anything of the window is waiting to be painted.
  void UpdateWindow();
  BOOL RedrawWindow(const RECT* rect = nullptr, const CRgn* region = nullptr, UINT flags = 0);

  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static CWnd* GetActiveWindow();
  // The visible window under a screen point (disabled ones included).
  static CWnd* WindowFromPoint(POINT screenPoint);

  // A box in this window's editor, modal to that editor (see WindowMessageBox.h);
  // a null caption is the product's.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0);

  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unusedProc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // A context for drawing at once, outside WM_PAINT; give it back with ReleaseDC.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);

  // Runs the message loop until EndModalLoop; returns what that was given.
  int RunModalLoop(DWORD flags = 0);
  virtual void EndModalLoop(int result);
  BOOL ContinueModal() const { return m_modal && !m_modalEnded; }
  // What RunModalLoop returns when nothing is left that could end it (no display, no input).
  void SetModalFallback(int result) { m_modalFallback = result; }

  // Message handlers, called by WindowProc.
  virtual int OnCreate(LPCREATESTRUCT createStruct);
  virtual void OnDestroy();
  virtual void OnPaint();
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  // Screen point; false passes the wheel on to the parent.
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT character, UINT repeat, UINT flags);
  virtual void OnSetFocus(CWnd* oldWindow);
  virtual void OnKillFocus(CWnd* newWindow);
  virtual void OnCaptureChanged(CWnd* window);
  // Command id in the low word of wParam, notification in the high word.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnNcHitTest(CPoint screenPoint);
  virtual void OnNcLButtonDown(UINT hitTest, CPoint screenPoint);
  virtual void OnParentNotify(UINT message, LPARAM lParam);
  // The brush a static control or dialog fills its background with; null for its own.
  virtual CBrush* OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  // After the window is gone (the object may delete itself here).
  virtual void PostNcDestroy() {}

 private:
  friend class CUiContext;
  friend class CUiHost;
  friend class CPaintDC;
  friend class CClientDC;
  struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  CRect SurfaceRect() const;   // the window's rectangle in its host's surface
  CRgn VisibleRegion() const;  // what of it can be drawn, in surface coordinates
  void InvalidateSurfaceArea(const CRect& area);
  void Unlink();
  void DestroyTree(bool notifyParent);

  std::atomic<HWND> m_hWnd{nullptr};
  CWnd* m_parent = nullptr;
  CUiHost* m_host = nullptr;
  std::vector<CWnd*> m_children;  // bottom first
  CRect m_rect;                   // in the parent's client coordinates
  DWORD m_style = 0;
  UINT m_id = 0;
  std::string m_text;
  CFont* m_font = nullptr;
  std::unique_ptr<CRgn> m_region;  // client coordinates
  CRect m_update;                  // client coordinates
  CRgn m_paintClip;                // surface coordinates, while WM_PAINT runs
  bool m_inPaint = false;
  int m_modalFallback = -1;
  bool m_destroying = false;
  bool m_modal = false;
  bool m_modalEnded = false;
  int m_modalResult = 0;
  CurrentMessage m_current;
  std::vector<std::unique_ptr<CDC>> m_dcs;
};

// The context WM_PAINT draws with: clipped to what needs painting.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  RECT m_rcPaint{};  // client coordinates
};

// A context on a window's client area for drawing at once.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
};

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hwnd);
BOOL ReleaseCapture();
UINT GetDoubleClickTime();

// Cursors: the layer records the chosen one; a back end may show it.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
HCURSOR LoadCursor(void* instance, int cursorId);
HCURSOR SetCursor(HCURSOR cursor);
int CurrentCursorId();
