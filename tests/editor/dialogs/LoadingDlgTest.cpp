/*
 * Follows a loading window from Show through its steps to its destruction, with an observer
 * turning it into a dialog. One test checks position, percentages and painting on a headless host,
 * and that messages for other windows wait until the load is over. The other has no display and
 * expects the progress on standard error.
 */
#include "editor/dialogs/LoadingDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "editor/dialogs/LoadingDlgObserver.h"
#include "platform/LoadingWindow.h"
#include "platform/ui/HeadlessHost.h"

namespace {

// Every loading window of the process goes through the dialogs while a test runs.
class LoadingDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = SetLoadingWindowObserver(&m_observer); }
  void TearDown() override { SetLoadingWindowObserver(m_previous); }
  std::string Percent() { return m_observer.Dialog()->GetDlgItem(CLoadingDlg::kIdPercent)->GetWindowText(); }

  CLoadingDlgObserver m_observer;
  ILoadingWindowObserver* m_previous = nullptr;
};

// An editor's window that counts what is posted to it.
class CPostedToWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 7) ++posted;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int posted = 0;
};

TEST_F(LoadingDlgTest, ShowsCentredProgressInIntegerPercentsAndCloses) {
  CHeadlessHost host(1280, 1024);
  CPostedToWnd editor;
  ASSERT_TRUE(editor.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), host.Root(), 1));
  // Posted before the load begins, so it waits in the queue throughout and shows whether the load
  // delivers it.
  editor.PostMessage(WM_USER + 7);
  {
    CLoadingWindow window;
    window.Show("Loading TALVEN Belvantine...", 40);
    CLoadingDlg* dlg = m_observer.Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetDlgItem(CLoadingDlg::kIdCaption)->GetWindowText(), "Loading TALVEN Belvantine...");
    EXPECT_EQ(Percent(), "  0%");
    CRect r;
    dlg->GetWindowRect(&r);
    EXPECT_EQ(r.left, (1280 - r.Width()) / 2);
    EXPECT_EQ(r.top, (1024 - r.Height()) / 2);
    // The rounded corner is cut away; inside, the window's own colour.
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(r.left, r.top)), host.Root());

    window.Step();
    window.Step();
    // Two of 40 steps are 5 percent.
    EXPECT_EQ(Percent(), "  5%");
    EXPECT_EQ(dlg->Progress().GetPos(), 2);
    // Makes 47 steps out of 40; the display must stop at 100%.
    for (int n = 0; n < 45; ++n) window.Step();
    EXPECT_EQ(Percent(), "100%");
    // The test has not pumped the host, so the dialog must have been painted by the load itself.
    EXPECT_EQ(host.Surface().GetPixel(r.left + r.Width() / 2, r.top + 3), CLoadingDlg::kBackground);
  }
  EXPECT_EQ(editor.posted, 0) << "the load handles no editor's messages";
  EXPECT_EQ(m_observer.Dialog(), nullptr);
  // The editor is the one child left; the dialog's window is gone.
  EXPECT_EQ(host.Root()->Children().size(), 1u);
  host.Pump();
  EXPECT_EQ(editor.posted, 1);
  editor.DestroyWindow();
}

// No display named and no back end open, whatever the environment the test runs in.
class ScopedNoDisplay {
 public:
  ScopedNoDisplay() {
    // The name is copied before the variable is removed, since the pointer from getenv may not
    // outlive that. The flag tells an empty value from an unset one.
    if (const char* name = std::getenv("DISPLAY")) m_saved = name, m_had = true;
    unsetenv("DISPLAY");
  }
  ~ScopedNoDisplay() {
    if (m_had) setenv("DISPLAY", m_saved.c_str(), 1);
  }

 private:
  std::string m_saved;
  bool m_had = false;
};

TEST_F(LoadingDlgTest, WithoutADisplayHostProgressGoesToStandardError) {
  // Declared first, so the display stays unnamed until the loading window is gone.
  ScopedNoDisplay noDisplay;
  testing::internal::CaptureStderr();
  {
    CLoadingWindow window;
    window.Show("Loading TALVEN Belvantine...", 40);
    EXPECT_EQ(m_observer.Dialog(), nullptr);
    window.Step();
    window.Step();
  }
  const std::string text = testing::internal::GetCapturedStderr();
  // One step of 40 is 2.5 percent, cut to 2. The carriage returns let each figure overwrite the
  // last on a terminal.
  EXPECT_EQ(text, "Loading TALVEN Belvantine...\n  2%\r  5%\r\n");
}

}  // namespace
