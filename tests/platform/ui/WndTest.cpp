/*
 * Drives CWnd through a headless host 100 pixels square and checks painting, mouse, keys, focus,
 * timers, creation, posted messages and modal loops. Probe windows write what they receive into
 * the fixture's single log, so the order of entries also shows the order between windows. Mouse
 * and key calls take effect at once, while painting, timers and posts wait for Pump. Time stands
 * still until a test advances it, which makes time limits exact to the millisecond.
 */
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiClock.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A window that paints one colour (over far more than its own area, to show
// the clip) and writes down the messages it gets.
class CProbeWnd : public CWnd {
 public:
  CProbeWnd(std::vector<std::string>* log, const char* name, COLORREF colour)
      : m_log(log), m_name(name), m_colour(colour) {}
  BOOL Make(CWnd* parent, const CRect& r, UINT id = 1, DWORD style = WS_CHILD | WS_VISIBLE) {
    return Create(nullptr, "", style, r, parent, id);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // WM_USER + 1 records its number, to check the order and count of posts; WM_USER + 2 ends the
    // modal loop from within it, with wParam as the answer. Neither reaches the base class or the
    // log.
    if (message == WM_USER + 1) {
      m_user.push_back(static_cast<int>(wParam));
      return 0;
    }
    if (message == WM_USER + 2) {
      EndModalLoop(static_cast<int>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int OnCreate(LPCREATESTRUCT cs) override {
    Note("create");
    // Returning -1 makes Create fail, although "create" has been logged by then.
    return m_failCreate ? -1 : CWnd::OnCreate(cs);
  }
  void OnPaint() override {
    CPaintDC dc(this);
    Note("paint");
    // Spans -500 to 1500 both ways, so without clipping one paint would cover the whole host
    // surface.
    dc.FillSolidRect(-500, -500, 2000, 2000, m_colour);
  }
  void OnLButtonDown(UINT, CPoint p) override {
    Note("down", p);
    if (m_captureOnDown) SetCapture();
  }
  void OnLButtonUp(UINT, CPoint p) override {
    Note("up", p);
    if (GetCapture() == this) ReleaseCapture();
  }
  void OnLButtonDblClk(UINT, CPoint p) override { Note("dblclk", p); }
  void OnMouseMove(UINT, CPoint p) override { Note("move", p); }
  void OnCaptureChanged(CWnd*) override { Note("capturechanged"); }
  void OnTimer(UINT_PTR id) override { Note("timer" + std::to_string(id)); }
  void OnKeyDown(UINT key, UINT, UINT) override { Note("key" + std::to_string(key)); }
  void OnKillFocus(CWnd*) override { Note("killfocus"); }
  BOOL OnMouseWheel(UINT, short delta, CPoint) override {
    if (!m_takesWheel) return CWnd::OnMouseWheel(0, delta, CPoint());
    Note("wheel" + std::to_string(delta));
    return 1;
  }
  void OnParentNotify(UINT message, LPARAM) override { Note(message == WM_CREATE ? "childcreated" : "childdestroyed"); }
  // HTCAPTION makes a press start a drag of the window rather than reach OnLButtonDown.
  LRESULT OnNcHitTest(CPoint p) override { return m_caption ? LRESULT{HTCAPTION} : CWnd::OnNcHitTest(p); }

  void Note(const std::string& what) { m_log->push_back(m_name + ":" + what); }
  // Coordinates are the window's own: host point 70,20 is 20,20 in a window placed at 50,0.
  void Note(const std::string& what, CPoint p) { Note(what + "@" + std::to_string(p.x) + "," + std::to_string(p.y)); }

  std::vector<std::string>* m_log;
  std::string m_name;
  COLORREF m_colour;
  std::vector<int> m_user;
  bool m_captureOnDown = false, m_failCreate = false, m_takesWheel = false, m_caption = false;
};

class WndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiClock::UseManual(true);
    m_host.Pump();
  }
  // The clock setting is shared by the process, so it is put back for the tests that follow.
  void TearDown() override { UiClock::UseManual(false); }
  bool Logged(const std::string& entry) const { return std::find(m_log.begin(), m_log.end(), entry) != m_log.end(); }
  void Click(int x, int y) {
    m_host.MouseButton(x, y, 0, true);
    m_host.MouseButton(x, y, 0, false);
  }
  CHeadlessHost m_host{100, 100};
  std::vector<std::string> m_log;
};

TEST_F(WndTest, ChildrenPaintAfterTheirParentAndEveryWindowStaysInItsVisiblePart) {
  CProbeWnd parent(&m_log, "parent", kRed), child(&m_log, "child", kGreen), above(&m_log, "above", kBlue);
  ASSERT_TRUE(parent.Make(m_host.Root(), CRect(10, 10, 60, 60)));
  // Placed relative to the parent at 10,10, so it covers 30,30 to 50,50 on the host: 35,35 is
  // green and 29,35, one pixel outside its left edge, is still red.
  ASSERT_TRUE(child.Make(&parent, CRect(20, 20, 40, 40)));
  ASSERT_TRUE(above.Make(m_host.Root(), CRect(50, 50, 80, 80)));
  m_log.clear();
  m_host.Pump();
  const auto parentPaint = std::find(m_log.begin(), m_log.end(), "parent:paint");
  const auto childPaint = std::find(m_log.begin(), m_log.end(), "child:paint");
  ASSERT_NE(parentPaint, m_log.end());
  ASSERT_NE(childPaint, m_log.end());
  EXPECT_LT(parentPaint, childPaint);
  const CSurface& s = m_host.Surface();
  EXPECT_EQ(s.GetPixel(5, 5), 0u);
  EXPECT_EQ(s.GetPixel(15, 15), kRed);
  EXPECT_EQ(s.GetPixel(35, 35), kGreen);
  EXPECT_EQ(s.GetPixel(29, 35), kRed);
  EXPECT_EQ(s.GetPixel(55, 55), kBlue);
  EXPECT_EQ(s.GetPixel(85, 85), 0u);

  // Hiding the window above shows the parent under it again; nothing else repaints.
  m_log.clear();
  above.ShowWindow(SW_HIDE);
  m_host.Pump();
  EXPECT_EQ(s.GetPixel(55, 55), kRed);
  EXPECT_EQ(s.GetPixel(65, 65), 0u);
  // The uncovered area starts at 50,50, where the child ends, so the child has nothing to repaint.
  EXPECT_FALSE(Logged("child:paint"));

  // A window brought to the top covers its sibling.
  above.ShowWindow(SW_SHOW);
  parent.BringWindowToTop();
  m_host.Pump();
  EXPECT_EQ(s.GetPixel(55, 55), kRed);
  EXPECT_EQ(s.GetPixel(65, 65), kBlue);
}

TEST_F(WndTest, CaptureRoutesMouseToItsWindowWherever) {
  CProbeWnd left(&m_log, "left", kRed), right(&m_log, "right", kBlue);
  ASSERT_TRUE(left.Make(m_host.Root(), CRect(0, 0, 50, 50)));
  ASSERT_TRUE(right.Make(m_host.Root(), CRect(50, 0, 100, 50)));
  left.m_captureOnDown = true;
  m_host.MouseButton(10, 10, 0, true);
  m_host.MouseMove(70, 20);
  m_host.MouseButton(70, 20, 0, false);
  EXPECT_TRUE(Logged("left:down@10,10"));
  EXPECT_TRUE(Logged("left:move@70,20"));
  EXPECT_TRUE(Logged("left:up@70,20"));
  EXPECT_TRUE(Logged("left:capturechanged"));
  // 20,20 is where the right window would have seen the pointer had the capture not held.
  EXPECT_FALSE(Logged("right:move@20,20"));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  m_host.MouseMove(70, 20);
  EXPECT_TRUE(Logged("right:move@20,20"));
}

TEST_F(WndTest, SecondQuickClickIsADoubleClickAndDisabledWindowsGetNothing) {
  CProbeWnd w(&m_log, "w", kRed);
  ASSERT_TRUE(w.Make(m_host.Root(), CRect(0, 0, 50, 50)));
  Click(5, 5);
  // Exactly the limit still counts as a double-click, with the pointer one pixel off; one
  // millisecond more, further down, does not.
  UiClock::Advance(GetDoubleClickTime());
  Click(6, 5);
  EXPECT_TRUE(Logged("w:dblclk@6,5"));
  UiClock::Advance(GetDoubleClickTime() + 1);
  m_log.clear();
  Click(6, 5);
  EXPECT_TRUE(Logged("w:down@6,5"));
  m_log.clear();
  w.EnableWindow(0);
  Click(6, 5);
  m_host.MouseMove(7, 7);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(WndTest, CaptionHitDragsTheWindow) {
  CProbeWnd panel(&m_log, "panel", kRed);
  ASSERT_TRUE(panel.Make(m_host.Root(), CRect(10, 10, 30, 30)));
  panel.m_caption = true;
  m_host.MouseButton(15, 15, 0, true);
  m_host.MouseMove(40, 25);
  m_host.MouseButton(40, 25, 0, false);
  WINDOWPLACEMENT wp;
  ASSERT_TRUE(panel.GetWindowPlacement(&wp));
  // The pointer went from 15,15 to 40,25, so the window moves by 25,10: left 10 + 25 = 35, top 10
  // + 10 = 20, and its size stays 20 by 20.
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(35, 20, 55, 40));
  EXPECT_FALSE(Logged("panel:down@5,5"));
}

TEST_F(WndTest, TimersFireWhenDueUntilKilled) {
  CProbeWnd w(&m_log, "w", kRed);
  ASSERT_TRUE(w.Make(m_host.Root(), CRect(0, 0, 10, 10)));
  w.SetTimer(7, 30);
  UiClock::Advance(29);
  m_host.Pump();
  EXPECT_FALSE(Logged("w:timer7"));
  UiClock::Advance(1);
  m_host.Pump();
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "w:timer7"), 1);
  UiClock::Advance(30);
  m_host.Pump();
  // The log is not cleared in this test, so the count is a running total: one at 30 ms, two at 60,
  // and still two after the kill.
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "w:timer7"), 2);
  EXPECT_TRUE(w.KillTimer(7));
  UiClock::Advance(100);
  m_host.Pump();
  EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "w:timer7"), 2);
}

TEST_F(WndTest, FocusTakesKeysAndUnhandledWheelGoesToTheParent) {
  CProbeWnd outer(&m_log, "outer", kRed), a(&m_log, "a", kGreen), b(&m_log, "b", kBlue);
  ASSERT_TRUE(outer.Make(m_host.Root(), CRect(0, 0, 100, 100)));
  ASSERT_TRUE(a.Make(&outer, CRect(0, 0, 10, 10), 2));
  ASSERT_TRUE(b.Make(&outer, CRect(20, 0, 30, 10), 3));
  outer.m_takesWheel = true;
  a.SetFocus();
  m_host.Key(VK_RETURN, true);
  EXPECT_TRUE(Logged("a:key13"));
  // The pointer is over b, which does not take the wheel, so the turn ends at outer; -120 is one
  // notch towards the user.
  m_host.MouseWheel(25, 5, -120);
  EXPECT_TRUE(Logged("outer:wheel-120"));
  b.SetFocus();
  EXPECT_TRUE(Logged("a:killfocus"));
  EXPECT_EQ(CWnd::GetFocus(), &b);
  EXPECT_EQ(outer.GetDlgItem(3), &b);
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(25, 5)), &b);
}

TEST_F(WndTest, ParentHearsOfChildrenAndAFailedCreateLeavesNoWindow) {
  CProbeWnd parent(&m_log, "parent", kRed), child(&m_log, "child", kGreen), bad(&m_log, "bad", kBlue);
  ASSERT_TRUE(parent.Make(m_host.Root(), CRect(0, 0, 50, 50)));
  ASSERT_TRUE(child.Make(&parent, CRect(0, 0, 10, 10), 5));
  EXPECT_TRUE(Logged("parent:childcreated"));
  child.DestroyWindow();
  EXPECT_TRUE(Logged("parent:childdestroyed"));
  EXPECT_EQ(child.GetSafeHwnd(), nullptr);
  bad.m_failCreate = true;
  EXPECT_FALSE(bad.Make(&parent, CRect(0, 0, 10, 10)));
  EXPECT_EQ(bad.GetSafeHwnd(), nullptr);
  // Covers both windows: child was destroyed, and bad must not stay in the list after its failed
  // creation.
  EXPECT_TRUE(parent.Children().empty());
}

TEST_F(WndTest, ConcurrencyPostsFromAnotherThreadArriveInOrderOnThePump) {
  CProbeWnd w(&m_log, "w", kRed);
  ASSERT_TRUE(w.Make(m_host.Root(), CRect(0, 0, 10, 10)));
  const HWND target = w.GetSafeHwnd();
  constexpr int kCount = 2000;
  std::thread poster([target] {
    for (int i = 0; i < kCount; ++i) PostMessage(target, WM_USER + 1, static_cast<WPARAM>(i), 0);
  });
  // Pumping overlaps the posting thread, so messages are taken out while others are put in.
  // WindowProc runs inside Pump, so m_user is touched on this thread alone and needs no lock.
  while (static_cast<int>(w.m_user.size()) < kCount) {
    m_host.Pump();
    std::this_thread::yield();
  }
  poster.join();
  m_host.Pump();
  ASSERT_EQ(w.m_user.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(w.m_user[static_cast<size_t>(i)], i);
  w.DestroyWindow();
  // The handle was copied before the window went; posting to it now must fail.
  EXPECT_FALSE(PostMessage(target, WM_USER + 1, 0, 0));
}

TEST_F(WndTest, ModalLoopRunsUntilEndedAndEndsAtOnceWhenNoOneCanAnswer) {
  CProbeWnd w(&m_log, "w", kRed);
  ASSERT_TRUE(w.Make(m_host.Root(), CRect(0, 0, 10, 10)));
  int rounds = 0;
  m_host.SetIdleHook([&](CHeadlessHost&) {
    // The loop calls the hook while it waits; the third call posts the message that ends the loop
    // with 42.
    if (++rounds == 3) w.PostMessage(WM_USER + 2, 42, 0);
  });
  w.SetModalFallback(-7);
  EXPECT_EQ(w.RunModalLoop(), 42);
  EXPECT_GE(rounds, 3);
  m_host.SetIdleHook(nullptr);
  // With no hook left, nothing could end the loop, so it returns the fallback at once instead of
  // hanging.
  EXPECT_EQ(w.RunModalLoop(), -7);
}

}  // namespace
