// Messages posted from another thread (the host's audio thread posts the
// editor's notices) never wait and never grow a heap queue: past the ring's
// capacity the window is told once, after what fitted, that everything changed.
#include "platform/ui/PostedQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Wnd.h"

namespace {

class CRecordingWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 1 || message == WM_EDITOR_NOTIFY) {
      m_got.emplace_back(message, static_cast<int64_t>(wParam) ^ (static_cast<int64_t>(lParam) << 32));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<UINT, int64_t>> m_got;
};

TEST(PostedQueueTest, ConcurrencyAFullQueueNeverWaitsAndEndsWithEverythingChanged) {
  CHeadlessHost host(100, 100);
  CRecordingWnd window;
  ASSERT_TRUE(window.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), host.Root(), 1));
  host.Pump();
  window.m_got.clear();
  constexpr int kPosted = static_cast<int>(CPostedQueue::kCapacity) + 500;
  // As an editor listener posts on the audio thread: through its window object.
  std::thread poster([&window] {
    for (int i = 0; i < kPosted; ++i) ASSERT_TRUE(window.PostMessage(WM_USER + 1, static_cast<WPARAM>(i), 0));
  });
  poster.join();
  host.Pump();
  ASSERT_EQ(window.m_got.size(), CPostedQueue::kCapacity + 1);
  for (size_t i = 0; i < CPostedQueue::kCapacity; ++i) {
    ASSERT_EQ(window.m_got[i], std::make_pair(UINT{WM_USER + 1}, static_cast<int64_t>(i))) << i;
  }
  // The editor's parameter-changed notice with the group-11 identifier.
  EXPECT_EQ(window.m_got.back(), std::make_pair(UINT{WM_EDITOR_NOTIFY}, int64_t{1025} ^ (int64_t{0x0B000000} << 32)));

  window.m_got.clear();
  ASSERT_TRUE(PostMessage(window.GetSafeHwnd(), WM_USER + 1, 7, 0));
  host.Pump();
  EXPECT_EQ(window.m_got, (std::vector<std::pair<UINT, int64_t>>{{WM_USER + 1, 7}})) << "the ring is free again";
  window.DestroyWindow();
}

TEST(PostedQueueTest, ConcurrencyWhatTheEditorsOwnThreadPostsIntoAFullRingStillArrives) {
  CHeadlessHost host(100, 100);
  CRecordingWnd window;
  ASSERT_TRUE(window.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), host.Root(), 1));
  host.Pump();
  window.m_got.clear();
  std::thread poster([&window] {
    for (size_t i = 0; i < CPostedQueue::kCapacity; ++i) window.PostMessage(WM_EDITOR_NOTIFY, 0, 0);
  });
  poster.join();
  // A click's command, posted by the thread that pumps while the ring is full.
  ASSERT_TRUE(window.PostMessage(WM_USER + 1, 42, 0));
  host.Pump();
  ASSERT_GE(window.m_got.size(), CPostedQueue::kCapacity + 1);
  EXPECT_EQ(window.m_got[CPostedQueue::kCapacity], std::make_pair(UINT{WM_USER + 1}, int64_t{42}));
  window.DestroyWindow();
}

}  // namespace
