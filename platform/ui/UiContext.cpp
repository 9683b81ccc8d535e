/*
 * Routes input, posted messages, timers and painting to the windows of each host. Pump runs one
 * round in a fixed order: host events, posted messages, due timers, then painting and presenting.
 * Messages reach a window through Deliver, which counts nesting so that a window passed to
 * DeleteLater inside a handler is deleted only once the outermost handler returns. Focus, capture,
 * timers and the modal stack are held as handles and resolved with Lookup at the time of use,
 * because a handler may destroy windows. m_mutex guards the handle map.
 */
#include "platform/ui/UiContext.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/UiClock.h"
#include "platform/ui/UiHost.h"

namespace {

constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 2;

// The editor's notice that every parameter changed (its parameter-changed
// notice carrying the group-11 identifier): sent to a window whose messages
// did not fit the posted queue, so it reads every value again.
constexpr WPARAM kNotifyParamChanged = 1025;
// Group 11 sits in the top byte: 11 << 24 is 0x0B000000.
constexpr LPARAM kEverythingChanged = 0x0B000000;

// The signed difference keeps the test right when the 32-bit clock wraps: now 5 and due 0xFFFFFFFB
// differ by 10, so the timer is due, where a plain now >= due would say no.
bool IsDue(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }

// Per thread: messages being handled (nested) and the windows waiting for them to return.
thread_local int t_depth = 0;
thread_local std::vector<CWnd*> t_graveyard;

}  // namespace

CUiContext& CUiContext::Get() {
  static CUiContext context;
  return context;
}

HWND CUiContext::Register(CWnd* window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Handles are never reused, so a message posted to a window that is gone is dropped.
  HWND hwnd = reinterpret_cast<HWND>(m_nextHandle);
  m_nextHandle += 4;
  m_handles[hwnd] = window;
  return hwnd;
}

void CUiContext::Unregister(HWND hwnd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_handles.erase(hwnd);
}

// The lock covers the map, not the window: the pointer is not kept alive by it. Code that runs a
// handler has to look the handle up again before it touches the window.
CWnd* CUiContext::Lookup(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_handles.find(hwnd);
  return it == m_handles.end() ? nullptr : it->second;
}

// A handle alone: refused when it names no window.
bool CUiContext::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr || Lookup(hwnd) == nullptr) return false;
  return PostToWindow(hwnd, message, wParam, lParam);
}

// Any thread, the host's audio thread among them: no heap call, no lock. A
// window destroyed after its object gave the handle is dropped at dispatch,
// and a full queue still counts as posted: the window is told that everything
// changed.
bool CUiContext::PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return false;
  const CPostedQueue::Posted posted{hwnd, message, wParam, lParam};
  if (m_posted.Push(posted)) return true;
  // The pump thread's own messages are kept in full as well as marked for a resync. Only that
  // thread appends here, so the vector needs no lock, and other threads never reach its heap call.
  if (std::this_thread::get_id() == m_pumpThread.load(std::memory_order_relaxed)) m_pumpOverflow.push_back(posted);
  return true;
}

bool CUiContext::HasPosted() { return !m_posted.IsEmpty() || !m_pumpOverflow.empty(); }

// Runs the window procedure with m_current set to this message. The previous value is put back
// afterwards, so a handler that triggers a nested message to the same window finds its own message
// again.
LRESULT CUiContext::Deliver(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return 0;
  const CWnd::CurrentMessage saved = window->m_current;
  window->m_current = CWnd::CurrentMessage{message, wParam, lParam};
  ++t_depth;
  const LRESULT result = window->WindowProc(message, wParam, lParam);
  window->m_current = saved;
  // The window must still exist when m_current is restored, so the graveyard is emptied only after
  // that and only at depth 0.
  if (--t_depth == 0) EmptyGraveyard();
  return result;
}

bool CUiContext::IsDispatching() { return t_depth > 0; }

// Takes ownership of the window. Outside any handler it is deleted at once; inside one it waits,
// since a caller further up the stack may still be using it.
void CUiContext::DeleteLater(CWnd* window) {
  if (window == nullptr) return;
  if (t_depth == 0) {
    delete window;
    return;
  }
  t_graveyard.push_back(window);
}

void CUiContext::EmptyGraveyard() {
  // Deleting may destroy windows, which handles messages and may bury more.
  while (!t_graveyard.empty()) {
    // Swapped into a local list because a destructor may call Deliver, whose return to depth 0
    // enters this method again. The inner call then sees only newly buried windows and deletes
    // nothing twice.
    std::vector<CWnd*> dead;
    dead.swap(t_graveyard);
    for (CWnd* window : dead) delete window;
  }
}

void CUiContext::AddHost(CUiHost* host) {
  if (std::find(m_hosts.begin(), m_hosts.end(), host) == m_hosts.end()) m_hosts.push_back(host);
}

void CUiContext::RemoveHost(CUiHost* host) {
  m_hosts.erase(std::remove(m_hosts.begin(), m_hosts.end(), host), m_hosts.end());
}

POINT CUiContext::ToScreen(CUiHost* host, POINT p) const {
  const POINT origin = host->ScreenOrigin();
  return POINT{p.x + origin.x, p.y + origin.y};
}

// Finds the deepest visible window under p, given in surface coordinates. A child is reached only
// if the point also lies inside its parent, its region included.
CWnd* CUiContext::HitTest(CWnd* window, POINT p) {
  if (!(window->GetStyle() & WS_VISIBLE)) return nullptr;
  const CRect r = window->SurfaceRect();
  if (!r.PtInRect(p)) return nullptr;
  // The region is relative to the window's corner: a point at x 130 in a window whose left is 100
  // is tested as 30.
  if (window->m_region && !window->m_region->PtInRegion(p.x - r.left, p.y - r.top)) return nullptr;
  const auto& children = window->m_children;
  // Later children lie on top, so they are asked first; Paint goes the opposite way.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (CWnd* hit = HitTest(*it, p)) return hit;
  }
  return window;
}

// Disabled windows (or windows of a disabled parent) get no input, and while a
// modal loop runs on a window of a host only that window and those inside it
// do, of that host; the windows of other hosts go on as before.
bool CUiContext::AcceptsInput(CWnd* window) {
  for (CWnd* w = window; w != nullptr; w = w->GetParent()) {
    if (w->GetStyle() & WS_DISABLED) return false;
  }
  CWnd* top = TopModal(window->Host());
  return top == nullptr || top == window || top->IsChild(window);
}

// Searches from the innermost loop outwards and skips entries whose window is gone or belongs to
// another host. Null means that no modal window limits this host.
CWnd* CUiContext::TopModal(const CUiHost* host) {
  for (auto it = m_modal.rbegin(); it != m_modal.rend(); ++it) {
    CWnd* window = Lookup(*it);
    if (window != nullptr && window->Host() == host) return window;
  }
  return nullptr;
}

void CUiContext::PopModal(HWND hwnd) {
  const auto it = std::find(m_modal.rbegin(), m_modal.rend(), hwnd);
  // Erase needs a forward iterator, and a reverse iterator's base() points one element further on,
  // hence the next(). With A, B, A on the stack, popping A removes the last entry only.
  if (it != m_modal.rend()) m_modal.erase(std::next(it).base());
}

CWnd* CUiContext::CaptureIn(const CUiHost* host) {
  CWnd* window = Capture();
  return window != nullptr && window->Host() == host ? window : nullptr;
}

// Remembers where the pointer and the window were at the start. From here MouseMove and
// MouseButton serve the move alone, until the left button is released or the window goes away.
void CUiContext::BeginMove(CWnd* window, POINT screenPoint) {
  m_moving = window->GetSafeHwnd();
  m_moveGrab = screenPoint;
  m_moveStart = window->m_rect.TopLeft();
}

void CUiContext::MouseButton(CUiHost* host, POINT p, int button, bool down, WPARAM keyFlags) {
  const WPARAM bit = button == 0 ? MK_LBUTTON : MK_RBUTTON;
  // Updated before any return, so the button state stays right even when the press itself is
  // swallowed or refused.
  m_buttons = down ? (m_buttons | bit) : (m_buttons & ~bit);
  if (m_moving != nullptr) {
    if (!down && button == 0) m_moving = nullptr;
    return;
  }
  const POINT screen = ToScreen(host, p);
  // A captured window gets the event wherever the pointer is, and skips both the input check and
  // the caption test below.
  CWnd* target = CaptureIn(host);
  const bool captured = target != nullptr;
  if (!captured) target = HitTest(host->Root(), p);
  if (target == nullptr || (!captured && !AcceptsInput(target))) return;
  const HWND hwnd = target->GetSafeHwnd();
  if (down && !captured) {
    const LRESULT hit = Deliver(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // The hit-test handler may have destroyed the target, so the handle is checked before the
    // pointer is used again.
    if (hit == HTNOWHERE || Lookup(hwnd) == nullptr) return;
    if (hit == HTCAPTION) {
      if (button == 0) Deliver(target, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
      return;
    }
  }
  UINT message = button == 0 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
  if (down) {
    const uint32_t now = UiClock::NowMs();
    // The unsigned subtraction survives a clock wrap. Both limits are inclusive: a second press
    // 500 ms later and 2 pixels away is a double click, one at 501 ms or 3 pixels is not.
    const bool again = m_lastDown == hwnd && m_lastButton == button && now - m_lastDownTime <= kDoubleClickMs &&
                       std::abs(p.x - m_lastDownPoint.x) <= kDoubleClickSlop &&
                       std::abs(p.y - m_lastDownPoint.y) <= kDoubleClickSlop;
    if (again) {
      message = button == 0 ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
      // Forgetting the press makes a third quick click a plain one again rather than a second
      // double click.
      m_lastDown = nullptr;
    } else {
      m_lastDown = hwnd;
      m_lastButton = button;
      m_lastDownTime = now;
      m_lastDownPoint = p;
    }
  }
  const CRect r = target->SurfaceRect();
  Deliver(target, message, keyFlags | m_buttons, MAKELPARAM(p.x - r.left, p.y - r.top));
}

void CUiContext::MouseMove(CUiHost* host, POINT p, WPARAM keyFlags) {
  if (m_moving != nullptr) {
    CWnd* window = Lookup(m_moving);
    if (window == nullptr) {
      m_moving = nullptr;
      return;
    }
    const POINT screen = ToScreen(host, p);
    // Adds the whole pointer travel to the starting position, so rounding or lost events cannot
    // build up. A window begun at 40,40 and grabbed at 100,100 goes to 70,30 when the pointer is
    // at 130,90. SWP_NOSIZE makes the two zeros meaningless.
    window->SetWindowPos(nullptr, m_moveStart.x + screen.x - m_moveGrab.x, m_moveStart.y + screen.y - m_moveGrab.y, 0,
                         0, SWP_NOSIZE | SWP_NOZORDER);
    return;
  }
  CWnd* target = CaptureIn(host);
  const bool captured = target != nullptr;
  if (!captured) target = HitTest(host->Root(), p);
  if (target == nullptr || (!captured && !AcceptsInput(target))) return;
  const CRect r = target->SurfaceRect();
  Deliver(target, WM_MOUSEMOVE, keyFlags | m_buttons, MAKELPARAM(p.x - r.left, p.y - r.top));
}

void CUiContext::MouseWheel(CUiHost* host, POINT p, int delta, WPARAM keyFlags) {
  // The wheel follows the focus, not the pointer; the window under the pointer is used only when
  // this host does not hold the focus. Capture plays no part.
  CWnd* target = Focus();
  if (target == nullptr || target->Host() != host) target = HitTest(host->Root(), p);
  if (target == nullptr || !AcceptsInput(target)) return;
  const POINT screen = ToScreen(host, p);
  // The mask keeps a negative delta's low 16 bits: -120 becomes 0xFF88. The position is in screen
  // coordinates, unlike that of the other mouse messages.
  Deliver(target, WM_MOUSEWHEEL,
          MAKEWPARAM(static_cast<unsigned>(keyFlags | m_buttons), static_cast<unsigned>(delta & 0xFFFF)),
          MAKELPARAM(screen.x, screen.y));
}

void CUiContext::Key(CUiHost* host, UINT virtualKey, bool down) {
  CWnd* target = Focus();
  // Keys go to the focused window if it is on this host and may take input, else to the host's
  // modal window, else to its root. Char follows the same path.
  if (target == nullptr || target->Host() != host || !AcceptsInput(target)) target = TopModal(host);
  if (target == nullptr) target = host->Root();
  Deliver(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, 1);
}

void CUiContext::Char(CUiHost* host, UINT character) {
  CWnd* target = Focus();
  if (target == nullptr || target->Host() != host || !AcceptsInput(target)) target = TopModal(host);
  if (target == nullptr) target = host->Root();
  Deliver(target, WM_CHAR, character, 1);
}

CWnd* CUiContext::SetFocus(CWnd* window) {
  CWnd* old = Focus();
  if (old == window) return old;
  // Set before either notice goes out, so a handler that asks for the focus already sees the new
  // owner.
  m_focus = window != nullptr ? window->GetSafeHwnd() : nullptr;
  const HWND newHwnd = m_focus;
  if (old != nullptr) Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newHwnd), 0);
  // The WM_KILLFOCUS handler may have destroyed the new window; the pointer is used only if its
  // handle still leads to it.
  if (window != nullptr && Lookup(newHwnd) == window)
    Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->GetSafeHwnd() : nullptr), 0);
  return old;
}

CWnd* CUiContext::SetCapture(CWnd* window) {
  CWnd* old = Capture();
  // Changed before the notice, so the window losing the capture finds the new holder in place.
  // Capturing the same window again sends nothing.
  m_capture = window != nullptr ? window->GetSafeHwnd() : nullptr;
  if (old != nullptr && old != window) Deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_capture));
  return old;
}

bool CUiContext::ReleaseCapture() {
  CWnd* old = Capture();
  m_capture = nullptr;
  if (old != nullptr) Deliver(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

// A window and id pair names one timer: setting it again restarts it with the new interval instead
// of adding another. Returns 0 for a window without a handle.
UINT_PTR CUiContext::SetTimer(CWnd* window, UINT_PTR id, UINT elapseMs) {
  const HWND hwnd = window->GetSafeHwnd();
  if (hwnd == nullptr) return 0;
  const uint32_t interval = elapseMs < 1 ? 1 : elapseMs;
  const uint32_t due = UiClock::NowMs() + interval;
  for (Timer& t : m_timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval;
      t.due = due;
      return id;
    }
  }
  m_timers.push_back(Timer{hwnd, id, interval, due});
  return id;
}

bool CUiContext::KillTimer(CWnd* window, UINT_PTR id) {
  const HWND hwnd = window->GetSafeHwnd();
  const auto it =
      std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

// Drops the handle from timers, focus, capture, move and double-click state. It reads the window's
// handle, so it has to run while the window still has one.
void CUiContext::ForgetWindow(CWnd* window) {
  const HWND hwnd = window->GetSafeHwnd();
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 m_timers.end());
  if (m_focus == hwnd) m_focus = nullptr;
  if (m_capture == hwnd) m_capture = nullptr;
  if (m_moving == hwnd) m_moving = nullptr;
  if (m_lastDown == hwnd) m_lastDown = nullptr;
}

// What was posted before this round; messages that handlers post wait for the next one.
void CUiContext::DispatchPosted() {
  const size_t limit = m_posted.Limit();
  CPostedQueue::Posted p{};
  while (m_posted.Pop(limit, p)) {
    if (CWnd* window = Lookup(p.hwnd)) Deliver(window, p.message, p.wParam, p.lParam);
  }
  // Posted after what the ring held; what their handlers post waits a round.
  std::vector<CPostedQueue::Posted> overflow;
  overflow.swap(m_pumpOverflow);
  for (const CPostedQueue::Posted& own : overflow) {
    if (CWnd* window = Lookup(own.hwnd)) Deliver(window, own.message, own.wParam, own.lParam);
  }
  // After the queued messages, so the notice is the last word.
  auto resync = [this](HWND hwnd) {
    if (CWnd* window = Lookup(hwnd)) Deliver(window, WM_EDITOR_NOTIFY, kNotifyParamChanged, kEverythingChanged);
  };
  m_posted.TakeResyncs(resync, [this, &resync] {
    // The handles are copied under the lock and notified after it is released, because Lookup
    // takes the same mutex and would deadlock inside it.
    std::vector<HWND> all;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (const auto& entry : m_handles) all.push_back(entry.first);
    }
    for (HWND hwnd : all) resync(hwnd);
  });
}

void CUiContext::FireTimers() {
  const uint32_t now = UiClock::NowMs();
  // Due timers are gathered before any handler runs, since a handler may set or kill timers and so
  // invalidate the loop over m_timers.
  std::vector<std::pair<HWND, UINT_PTR>> due;
  for (Timer& t : m_timers) {
    if (!IsDue(now, t.due)) continue;
    // Counted from now rather than from the old due time, so a late round fires once without
    // catching up: interval 10, due at 100, run at 135, next at 145.
    t.due = now + t.interval;
    due.emplace_back(t.hwnd, t.id);
  }
  for (const auto& [hwnd, id] : due) {
    if (CWnd* window = Lookup(hwnd)) Deliver(window, WM_TIMER, id, 0);
  }
}

void CUiContext::Paint(CUiHost* host) {
  // Lists handles rather than pointers, because a paint handler may destroy windows later in the
  // list. Children are pushed in reverse, so parents come before children and earlier siblings
  // before later ones, which lets upper windows draw last.
  std::vector<HWND> order;
  std::vector<CWnd*> stack{host->Root()};
  while (!stack.empty()) {
    CWnd* w = stack.back();
    stack.pop_back();
    if (!(w->GetStyle() & WS_VISIBLE)) continue;
    order.push_back(w->GetSafeHwnd());
    for (auto it = w->m_children.rbegin(); it != w->m_children.rend(); ++it) stack.push_back(*it);
  }
  for (HWND hwnd : order) {
    CWnd* w = Lookup(hwnd);
    if (w == nullptr || w->m_update.IsRectEmpty()) continue;
    CRect area = w->m_update;
    const CRect r = w->SurfaceRect();
    // The update rectangle is relative to the window: 2,3 to 10,8 in a window at 100,50 becomes
    // 102,53 to 110,58 on the surface.
    area.OffsetRect(r.left, r.top);
    CRgn clip = w->VisibleRegion();
    clip.IntersectWith(area);
    if (clip.IsEmpty()) {
      w->m_update.SetRectEmpty();
      continue;
    }
    w->m_paintClip = clip;
    w->m_inPaint = true;
    Deliver(w, WM_PAINT, 0, 0);
    // If the handler destroyed the window, w must not be touched again.
    if (Lookup(hwnd) != w) continue;
    w->m_inPaint = false;
    w->m_update.SetRectEmpty();
    host->AddDirty(area);
  }
}

bool CUiContext::Pump(int waitMs) {
  m_pumpThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  bool canBringInput = false;
  // A copy, since reading events may run handlers that add or remove hosts.
  const std::vector<CUiHost*> hosts = m_hosts;
  for (CUiHost* host : hosts) {
    // A round that waited in a modal loop may come back after an editor closed.
    if (std::find(m_hosts.begin(), m_hosts.end(), host) == m_hosts.end()) continue;
    // ReadEvents stands on the left of the || so that every remaining host is read even after one
    // has returned true. Waiting messages turn the wait into 0.
    canBringInput = host->ReadEvents(HasPosted() ? 0 : waitMs) || canBringInput;
  }
  DispatchPosted();
  FireTimers();
  for (CUiHost* host : std::vector<CUiHost*>(m_hosts)) {
    Paint(host);
    const CRect dirty = host->TakeDirty();
    if (!dirty.IsRectEmpty()) host->Present(dirty);
  }
  return canBringInput;
}

void CUiContext::SetCursorId(int id) {
  m_cursor = id;
  // Loops over m_hosts itself, so CursorChanged must not add or remove hosts.
  for (CUiHost* host : m_hosts) host->CursorChanged(id);
}
