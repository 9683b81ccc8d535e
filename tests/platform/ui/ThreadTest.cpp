#include "platform/ui/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/ui/Event.h"

namespace {

// The shape of a periodic worker: wait on the stop event for the interval,
// tick on time-out, and say it is done when stopped.
TEST(ThreadTest, ConcurrencyWorkerTicksUntilStoppedAndSignalsDone) {
  CEvent stop, done;
  std::atomic<int> ticks{0};
  CThread worker;
  ASSERT_TRUE(worker.Start([&] {
    while (stop.Wait(1) == WAIT_TIMEOUT) ticks.fetch_add(1);
    done.SetEvent();
  }));
  worker.SetThreadPriority(THREAD_PRIORITY_IDLE);  // may be refused; the worker runs either way
  while (ticks.load() < 3) std::this_thread::yield();
  EXPECT_FALSE(worker.Start([] {}));
  stop.SetEvent();
  EXPECT_EQ(done.Wait(INFINITE), WAIT_OBJECT_0);
  worker.Join();
  EXPECT_FALSE(worker.IsRunning());
}

TEST(ThreadTest, ManualEventStaysSetAndAutoEventLetsOneWaiterThrough) {
  CEvent manual(false, true), automatic(false, false);
  EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
  manual.SetEvent();
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  manual.ResetEvent();
  EXPECT_EQ(manual.Wait(1), WAIT_TIMEOUT);
  automatic.SetEvent();
  EXPECT_EQ(automatic.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(automatic.Wait(0), WAIT_TIMEOUT);
}

}  // namespace
