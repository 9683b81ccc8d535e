#include "platform/ui/UiFiber.h"

#include <gtest/gtest.h>

#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiHost.h"

namespace {

// A window whose press asks a question: a modal loop on a window of its own.
class CAskingWnd : public CWnd {
 public:
  void OnLButtonDown(UINT, CPoint) override {
    question.SetModalFallback(-1);
    asked = true;
    answer = question.RunModalLoop();
    answered = true;
  }
  class CQuestionWnd : public CWnd {
   public:
    void OnLButtonDown(UINT, CPoint) override { EndModalLoop(7); }
  } question;
  bool asked = false;
  bool answered = false;
  int answer = 0;
};

class UiFiberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), host.Root(), 1));
    ASSERT_TRUE(window.question.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(100, 0, 150, 50), host.Root(), 2));
    host.Pump();
  }
  void TearDown() override {
    UiFiber::Unwind();
    window.question.DestroyWindow();
    window.DestroyWindow();
  }
  // Input that arrives while a round reads its events, as a display's would.
  void ClickDuringTheNextRound(int x, int y) {
    host.SetIdleHook([x, y](CHeadlessHost& h) {
      h.SetIdleHook(nullptr);
      h.MouseButton(x, y, 0, true);
      h.MouseButton(x, y, 0, false);
    });
  }

  CHeadlessHost host{200, 100};
  CAskingWnd window;
};

TEST_F(UiFiberTest, AModalLoopHandsTheHostsThreadBackAfterEachRound) {
  ClickDuringTheNextRound(10, 10);
  PumpMessages();
  EXPECT_TRUE(window.asked);
  EXPECT_FALSE(window.answered);
  EXPECT_TRUE(UiFiber::ModalWaiting());
  EXPECT_FALSE(UiFiber::InRound());
  for (int i = 0; i < 5; ++i) PumpMessages();
  EXPECT_FALSE(window.answered) << "still waiting for the user";
  ClickDuringTheNextRound(110, 10);
  PumpMessages();
  EXPECT_TRUE(window.answered);
  EXPECT_EQ(window.answer, 7);
  EXPECT_FALSE(UiFiber::ModalWaiting());
}

TEST_F(UiFiberTest, UnwindingEndsAWaitingLoopWithItsFallback) {
  ClickDuringTheNextRound(10, 10);
  PumpMessages();
  ASSERT_TRUE(UiFiber::ModalWaiting());
  UiFiber::Unwind();
  EXPECT_TRUE(window.answered);
  EXPECT_EQ(window.answer, -1);
  EXPECT_FALSE(UiFiber::ModalWaiting());
  // The next round is a plain one again (elsewhere, so that it is no double-click).
  ClickDuringTheNextRound(30, 30);
  PumpMessages();
  EXPECT_TRUE(UiFiber::ModalWaiting());
}

TEST_F(UiFiberTest, OutsideTheHostsRoundsAModalLoopStillRunsToItsEnd) {
  // A test driving input through the idle hook, with no host round around it.
  int rounds = 0;
  host.SetIdleHook([&rounds](CHeadlessHost& h) {
    if (++rounds == 3) {
      h.SetIdleHook(nullptr);
      h.MouseButton(110, 10, 0, true);
    }
  });
  host.MouseButton(10, 10, 0, true);
  EXPECT_TRUE(window.answered);
  EXPECT_EQ(window.answer, 7);
}

}  // namespace
