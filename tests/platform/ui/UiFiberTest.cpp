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

// Two editors of one process, each with its own host.
class UiFiberHostsTest : public ::testing::Test {
 protected:
  struct Editor {
    explicit Editor(int id) : host(200, 100) {
      EXPECT_TRUE(asking.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), host.Root(), 1));
      EXPECT_TRUE(asking.question.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(100, 0, 150, 50), host.Root(), 2));
      EXPECT_TRUE(other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 60, 50, 90), host.Root(), 3));
      (void)id;
    }
    ~Editor() {
      UiFiber::Unwind(&host);
      other.DestroyWindow();
      asking.question.DestroyWindow();
      asking.DestroyWindow();
    }
    CHeadlessHost host;
    CAskingWnd asking;
    class CCountingWnd : public CWnd {
     public:
      void OnLButtonDown(UINT, CPoint) override { ++clicks; }
      int clicks = 0;
    } other;
  };
  // A click on this editor during the next round of the host's idle calls.
  static void Click(Editor& e, int x, int y) {
    e.host.SetIdleHook([x, y](CHeadlessHost& h) {
      h.SetIdleHook(nullptr);
      h.MouseButton(x, y, 0, true);
      h.MouseButton(x, y, 0, false);
    });
    PumpMessages();
  }
  Editor first{1};
  Editor second{2};
};

TEST_F(UiFiberHostsTest, AModalLoopHoldsOnlyItsOwnEditorAndClosingEndsOnlyItsOwn) {
  Click(first, 10, 10);
  ASSERT_TRUE(first.asking.asked);
  EXPECT_TRUE(UiFiber::ModalWaiting(&first.host));
  EXPECT_FALSE(UiFiber::ModalWaiting(&second.host));
  Click(second, 10, 70);
  EXPECT_EQ(second.other.clicks, 1) << "the other editor goes on working";
  Click(first, 10, 70);
  EXPECT_EQ(first.other.clicks, 0) << "its own editor waits for the answer";

  // A question in each at once; the first editor closes.
  Click(second, 10, 10);
  ASSERT_TRUE(second.asking.asked);
  UiFiber::Unwind(&first.host);
  EXPECT_TRUE(first.asking.answered);
  EXPECT_EQ(first.asking.answer, -1);
  EXPECT_FALSE(second.asking.answered) << "the second's question still waits";
  EXPECT_TRUE(UiFiber::ModalWaiting(&second.host));
  for (int i = 0; i < 3; ++i) PumpMessages();
  Click(second, 110, 10);
  EXPECT_TRUE(second.asking.answered);
  EXPECT_EQ(second.asking.answer, 7);
  EXPECT_FALSE(UiFiber::ModalWaiting());
}

}  // namespace
