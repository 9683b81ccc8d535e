#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ui/PostedQueue.h"
#include "platform/ui/Wnd.h"

// The process-wide state of the windowing layer: window handles, the posted
// message queue (the only part other threads touch: lock-free, see
// CPostedQueue), timers, focus, capture, the modal loops and the routing of input.
class CUiContext {
 public:
  static CUiContext& Get();

  HWND Register(CWnd* window);
  void Unregister(HWND hwnd);
  CWnd* Lookup(HWND hwnd);
  bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // For a window object that still has its handle: no lookup, no lock.
  bool PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Deliver(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam);
  // Deletes the window object once no message is being handled: a handler
  // may destroy the control it runs in (a page rebuilt from its own part
  // selector), and the dispatcher still touches the object after it returns.
  void DeleteLater(CWnd* window);
  // On the calling thread; an instance may be deleted on another thread than the editor's.
  static bool IsDispatching();

  void AddHost(CUiHost* host);
  void RemoveHost(CUiHost* host);
  const std::vector<CUiHost*>& Hosts() const { return m_hosts; }

  void MouseButton(CUiHost* host, POINT surfacePoint, int button, bool down, WPARAM keyFlags);
  void MouseMove(CUiHost* host, POINT surfacePoint, WPARAM keyFlags);
  void MouseWheel(CUiHost* host, POINT surfacePoint, int delta, WPARAM keyFlags);
  void Key(CUiHost* host, UINT virtualKey, bool down);
  void Char(CUiHost* host, UINT character);
  void BeginMove(CWnd* window, POINT screenPoint);

  CWnd* Focus() { return Lookup(m_focus); }
  CWnd* SetFocus(CWnd* window);
  CWnd* Capture() { return Lookup(m_capture); }
  CWnd* SetCapture(CWnd* window);
  bool ReleaseCapture();

  UINT_PTR SetTimer(CWnd* window, UINT_PTR id, UINT elapseMs);
  bool KillTimer(CWnd* window, UINT_PTR id);
  void ForgetWindow(CWnd* window);  // timers, focus, capture of a window being destroyed

  // One round; false (modal rounds) when no back end can ever bring input.
  bool Pump(int waitMs);
  void PushModal(CWnd* window) { m_modal.push_back(window->GetSafeHwnd()); }
  // Loops of different editors end in any order: each takes out its own window.
  void PopModal(HWND hwnd);
  bool HasPosted();

  int CursorId() const { return m_cursor; }
  void SetCursorId(int id);

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    uint32_t interval;
    uint32_t due;
  };
  void DispatchPosted();
  static void EmptyGraveyard();
  void FireTimers();
  void Paint(CUiHost* host);
  CWnd* HitTest(CWnd* window, POINT surfacePoint);
  bool AcceptsInput(CWnd* window);
  // The innermost modal window of this host's tree, or null: a modal loop holds only its own editor.
  CWnd* TopModal(const CUiHost* host);
  // The capture, when it is a window of this host.
  CWnd* CaptureIn(const CUiHost* host);
  POINT ToScreen(CUiHost* host, POINT surfacePoint) const;

  // Guards m_handles; a window object's own post never takes it.
  std::mutex m_mutex;
  std::unordered_map<HWND, CWnd*> m_handles;
  CPostedQueue m_posted;
  // The thread that pumps (the editor's): what it posts while the ring is
  // full waits here instead, so a click or a menu choice is never lost to a
  // flood of notices from the audio thread. Only that thread touches it.
  std::atomic<std::thread::id> m_pumpThread{};
  std::vector<CPostedQueue::Posted> m_pumpOverflow;
  uintptr_t m_nextHandle = 0x1000;

  std::vector<CUiHost*> m_hosts;
  std::vector<Timer> m_timers;
  std::vector<HWND> m_modal;
  HWND m_focus = nullptr;
  HWND m_capture = nullptr;
  HWND m_moving = nullptr;
  POINT m_moveGrab{}, m_moveStart{};
  WPARAM m_buttons = 0;
  HWND m_lastDown = nullptr;
  int m_lastButton = -1;
  uint32_t m_lastDownTime = 0;
  POINT m_lastDownPoint{};
  int m_cursor = IDC_ARROW;
};
