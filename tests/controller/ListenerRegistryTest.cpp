/*
 * Checks the listener list that broadcasts walk, above all when it changes during a walk.
 * Broadcasts go through a CListenerCursor; while one is open, requests to subscribe or unsubscribe
 * are queued, and they take effect in order once the outermost cursor is gone. Listeners note
 * their calls in logs or counters, and a further broadcast then shows the resulting list. The
 * concurrent tests broadcast on a second thread, where a subscribe may return at once but an
 * unsubscribe must wait for the broadcast to end.
 */
#include "controller/model/ListenerRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Records its calls into a shared log and may run an action inside a call.
struct Probe : IMidiListener {
  int id = 0;
  std::vector<int>* log = nullptr;
  std::function<void()> onCall;
  Probe(int i, std::vector<int>* l) : id(i), log(l) {}
  void OnNoteOn(int32_t, int32_t) override {
    // Logged before the action runs, so a probe that unsubscribes itself is still on record.
    log->push_back(id);
    if (onCall) onCall();
  }
};

// The cursor is destroyed on return, so unless an outer one is open, queued requests have been
// applied by then and GetCount shows the result.
void BroadcastNote(CListenerRegistry& registry) {
  CListenerCursor cursor(registry);
  cursor.BroadcastNoteOn(60, 100);
}

// Every slot reaches the listener with its arguments unchanged.
struct SlotRecorder : IMidiListener {
  // Each entry starts with the slot's number, so a call that lands in another slot with the same
  // argument types shows up: BroadcastNoteOff(3, 4) must give {1, 3, 4}.
  std::vector<std::vector<int32_t>> calls;
  void Add(std::vector<int32_t> c) { calls.push_back(std::move(c)); }
  void OnNoteOn(int32_t a, int32_t b) override { Add({0, a, b}); }
  void OnNoteOff(int32_t a, int32_t b) override { Add({1, a, b}); }
  void OnProgramChange(int32_t a) override { Add({2, a}); }
  void OnControlChange(int32_t a, int32_t b) override { Add({3, a, b}); }
  void OnRpn(int32_t a, int32_t b, int32_t c, int32_t d) override { Add({4, a, b, c, d}); }
  void OnNrpn(int32_t a, int32_t b, int32_t c, int32_t d) override { Add({5, a, b, c, d}); }
  void OnPitchBend(int32_t a) override { Add({6, a}); }
  void OnChannelPressure(int32_t a) override { Add({7, a}); }
  void OnReserved8(int32_t a, int32_t b) override { Add({8, a, b}); }
  void OnReserved9(int32_t a) override { Add({9, a}); }
  void OnSystemNotify(int32_t a) override { Add({10, a}); }
  void OnParameterChanged(int32_t a) override { Add({11, a}); }
  void OnPartNoteOn(int32_t a, int32_t b, int32_t c) override { Add({12, a, b, c}); }
  void OnGm2Message(int32_t a, int32_t b, int32_t c, int32_t d) override { Add({13, a, b, c, d}); }
  void OnControlChangeLearn(int32_t a, int32_t b) override { Add({14, a, b}); }
  void OnKeyStateChanged(int32_t a, int32_t b, int32_t c, int32_t d) override { Add({15, a, b, c, d}); }
};

}  // namespace

TEST(ListenerRegistry, EveryBroadcastReachesItsSlot) {
  CListenerRegistry registry;
  SlotRecorder r;
  registry.Subscribe(&r);
  {
    CListenerCursor c(registry);
    c.BroadcastNoteOn(1, 2);
    c.BroadcastNoteOff(3, 4);
    c.BroadcastProgramChange(5);
    c.BroadcastControlChange(6, 7);
    c.BroadcastRpn(0, 1, 2, 1);
    c.BroadcastNrpn(8, 9, 10, 0);
    c.BroadcastPitchBend(16383);
    c.BroadcastChannelPressure(11);
    c.BroadcastReserved8(12, 13);
    c.BroadcastReserved9(14);
    c.BroadcastSystemNotify(1);
    c.BroadcastParameterChanged(0x0B000000);
    c.BroadcastPartNoteOn(9, 36, 90);
    c.BroadcastGm2Message(1, 2, 3, 4);
    c.BroadcastControlChangeLearn(15, 119);
    c.BroadcastKeyStateChanged(3, 1, 64, 0);
  }
  const std::vector<std::vector<int32_t>> want = {{0, 1, 2},       {1, 3, 4},        {2, 5},        {3, 6, 7},
                                                  {4, 0, 1, 2, 1}, {5, 8, 9, 10, 0}, {6, 16383},    {7, 11},
                                                  {8, 12, 13},     {9, 14},          {10, 1},       {11, 0x0B000000},
                                                  {12, 9, 36, 90}, {13, 1, 2, 3, 4}, {14, 15, 119}, {15, 3, 1, 64, 0}};
  EXPECT_EQ(want, r.calls);
}

TEST(ListenerRegistry, EmptyBroadcastCallsNothingAndLeavesNoIterationOpen) {
  CListenerRegistry registry;
  BroadcastNote(registry);
  std::vector<int> log;
  Probe a(1, &log);
  registry.Subscribe(&a);  // applied at once only if no iteration is open
  EXPECT_EQ(1, registry.GetCount());
  BroadcastNote(registry);
  EXPECT_EQ(std::vector<int>{1}, log);
}

TEST(ListenerRegistry, CallsInSubscriptionOrderAndKeepsEachOnce) {
  CListenerRegistry registry;
  std::vector<int> log;
  Probe a(1, &log), b(2, &log), c(3, &log);
  registry.Subscribe(&b);
  registry.Subscribe(&a);
  // The repeat neither adds an entry nor moves b: the list is 2, 1, 3, and 2, 3 once a is gone.
  registry.Subscribe(&b);
  registry.Subscribe(&c);
  EXPECT_EQ(3, registry.GetCount());
  registry.Unsubscribe(&a);
  registry.Unsubscribe(&a);  // not subscribed: nothing
  BroadcastNote(registry);
  EXPECT_EQ((std::vector<int>{2, 3}), log);
}

TEST(ListenerRegistry, SelfUnsubscribeInsideItsCall) {
  CListenerRegistry registry;
  std::vector<int> log;
  Probe a(1, &log), b(2, &log), c(3, &log);
  // This runs on the broadcasting thread, so Unsubscribe must return without waiting for a
  // broadcast that is itself waiting for this call. The removal is put off, since taking b out at
  // once could shift c and make the walk skip it.
  b.onCall = [&] { registry.Unsubscribe(&b); };
  registry.Subscribe(&a);
  registry.Subscribe(&b);
  registry.Subscribe(&c);
  BroadcastNote(registry);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), log);
  EXPECT_EQ(2, registry.GetCount());
  log.clear();
  BroadcastNote(registry);
  EXPECT_EQ((std::vector<int>{1, 3}), log);
}

TEST(ListenerRegistry, UnsubscribeOfTheNextListenerInsideACall) {
  CListenerRegistry registry;
  std::vector<int> log;
  Probe a(1, &log), b(2, &log);
  // b is still called after this returns, so a listener removed from inside a broadcast has to
  // live until that broadcast ends.
  a.onCall = [&] { registry.Unsubscribe(&b); };
  registry.Subscribe(&a);
  registry.Subscribe(&b);
  BroadcastNote(registry);
  EXPECT_EQ((std::vector<int>{1, 2}), log);  // the walk sees an unchanged list
  log.clear();
  BroadcastNote(registry);
  EXPECT_EQ((std::vector<int>{1}), log);
}

TEST(ListenerRegistry, RequestsDuringABroadcastApplyInOrder) {
  CListenerRegistry registry;
  std::vector<int> log;
  Probe a(1, &log), b(2, &log), c(3, &log);
  // From the list a, c, adding and removing b and then removing and adding c gives a, c again.
  // With each pair the other way round, b would stay and c would be lost, and the log would be 1,
  // 2.
  a.onCall = [&] {
    registry.Subscribe(&b);
    registry.Unsubscribe(&b);
    registry.Unsubscribe(&c);
    registry.Subscribe(&c);
  };
  registry.Subscribe(&a);
  registry.Subscribe(&c);
  BroadcastNote(registry);
  a.onCall = nullptr;
  log.clear();
  BroadcastNote(registry);
  EXPECT_EQ((std::vector<int>{1, 3}), log);
}

TEST(ListenerRegistry, NestedBroadcastsApplyWhenTheOutermostEnds) {
  CListenerRegistry registry;
  std::vector<int> log;
  Probe a(1, &log), late(9, &log);
  int innerCount = 0;
  a.onCall = [&] {
    if (innerCount++ > 0) return;
    {
      CListenerCursor inner(registry);
      registry.Subscribe(&late);
      // Probe overrides only OnNoteOn, so a program change logs nothing and does not run onCall
      // again.
      inner.BroadcastProgramChange(1);
    }
    // The inner broadcast has ended; the outer one still runs.
    EXPECT_EQ(1, registry.GetCount());
  };
  registry.Subscribe(&a);
  BroadcastNote(registry);
  EXPECT_EQ(2, registry.GetCount());
  log.clear();
  a.onCall = nullptr;
  BroadcastNote(registry);
  EXPECT_EQ((std::vector<int>{1, 9}), log);
}

TEST(ListenerRegistry, EmptiedListCanBeFilledAgain) {
  CListenerRegistry registry;
  std::vector<int> log;
  Probe a(1, &log);
  for (int i = 0; i < 3; ++i) {
    registry.Subscribe(&a);
    registry.Unsubscribe(&a);
  }
  EXPECT_EQ(0, registry.GetCount());
  registry.Subscribe(&a);
  BroadcastNote(registry);
  EXPECT_EQ(std::vector<int>{1}, log);
}

// However a run of requests during a broadcast is kept in the queue, the list
// afterwards is the one that applying every request in order gives.
TEST(ListenerRegistry, RequestsDuringABroadcastEndAsAppliedOneByOne) {
  std::mt19937 random(7);
  for (int run = 0; run < 300; ++run) {
    CListenerRegistry registry;
    std::vector<int> log;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 4; ++i) probes.push_back(std::make_unique<Probe>(i, &log));
    std::vector<int> expected;
    // Keeps a plain vector in step with the registry as the reference. Repeated subscribes and
    // removals of absent ids change nothing, and a listener that comes back goes to the end: from
    // 2, 0, removing and adding 2 gives 0, 2.
    auto request = [&](int id, bool subscribe) {
      const auto at = std::find(expected.begin(), expected.end(), id);
      if (subscribe && at == expected.end()) expected.push_back(id);
      if (!subscribe && at != expected.end()) expected.erase(at);
      if (subscribe) {
        registry.Subscribe(probes[id].get());
      } else {
        registry.Unsubscribe(probes[id].get());
      }
    };
    for (int i = 0; i < 4; ++i) {
      if (random() % 2 == 0) request(static_cast<int>(random() % 4), true);
    }
    {
      CListenerCursor walking(registry);
      // Twelve requests over four ids must repeat some id, so one queue can hold requests that
      // cancel or reorder each other. The cursor sends nothing; it just keeps the walk open.
      for (int i = 0; i < 12; ++i) request(static_cast<int>(random() % 4), random() % 2 == 0);
    }
    BroadcastNote(registry);
    ASSERT_EQ(log, expected) << "run " << run;
    ASSERT_EQ(registry.GetCount(), static_cast<int32_t>(expected.size()));
  }
}

// A listener that holds the broadcast open until the test lets it go.
struct Gate : IMidiListener {
  // Set once the broadcast has reached this listener, which then spins until release is set. The
  // tests never clear release, so later broadcasts pass straight through.
  std::atomic<bool> inside{false};
  std::atomic<bool> release{false};
  std::atomic<int> calls{0};
  void OnNoteOn(int32_t, int32_t) override {
    calls.fetch_add(1);
    inside.store(true);
    while (!release.load()) std::this_thread::yield();
  }
};

struct Counter : IMidiListener {
  std::atomic<int> calls{0};
  void OnNoteOn(int32_t, int32_t) override { calls.fetch_add(1); }
};

TEST(ListenerRegistryConcurrency, SubscribeFromAnotherThreadWaitsForTheBroadcast) {
  CListenerRegistry registry;
  Gate gate;
  Counter late;
  registry.Subscribe(&gate);
  // The test goes on only when the gate is inside its call, so the subscribe surely falls within
  // the broadcast.
  std::thread audio([&] { BroadcastNote(registry); });
  while (!gate.inside.load()) std::this_thread::yield();
  registry.Subscribe(&late);  // returns at once: a subscribe need not wait
  EXPECT_EQ(1, registry.GetCount());
  gate.release.store(true);
  audio.join();
  // The walk that was running when late subscribed must not call it; its end only adds it to the
  // list.
  EXPECT_EQ(0, late.calls.load());
  EXPECT_EQ(2, registry.GetCount());
  BroadcastNote(registry);
  EXPECT_EQ(1, late.calls.load());
}

// Once Unsubscribe returns, the owner may destroy the listener: a broadcast
// still running on another thread must not call it after that.
TEST(ListenerRegistryConcurrency, UnsubscribeFromAnotherThreadWaitsForTheBroadcast) {
  CListenerRegistry registry;
  Gate gate;
  Counter after;
  registry.Subscribe(&gate);
  // Subscribed after the gate, so the held broadcast has yet to reach it when the unsubscribe is
  // made.
  registry.Subscribe(&after);
  std::thread audio([&] { BroadcastNote(registry); });
  while (!gate.inside.load()) std::this_thread::yield();
  std::atomic<bool> returned{false};
  std::thread ui([&] {
    registry.Unsubscribe(&after);
    returned.store(true);
  });
  // Gives Unsubscribe time to return too early. A ui thread that starts late leaves returned false
  // as well, so slow scheduling cannot fail the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned.load());
  gate.release.store(true);
  // Must come after the release: ui cannot finish until the broadcast held by the gate has ended.
  ui.join();
  audio.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(1, after.calls.load());  // called by the broadcast that was running
  EXPECT_EQ(1, registry.GetCount());
}

TEST(ListenerRegistryConcurrency, ListenersComeAndGoWhileBroadcastsRun) {
  CListenerRegistry registry;
  Counter resident;
  registry.Subscribe(&resident);
  std::atomic<bool> stop{false};
  // Broadcasts run back to back, and the loop of visitors waits for the first call to resident, so
  // the two overlap.
  std::thread audio([&] {
    while (!stop.load()) BroadcastNote(registry);
  });
  while (resident.calls.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 2000; ++i) {
    auto visitor = std::make_unique<Counter>();
    registry.Subscribe(visitor.get());
    // When this returns, no broadcast may still call visitor, whose unique_ptr frees it at the end
    // of the turn. The removal must also cancel a subscribe that is still queued, or the final
    // count would exceed 1.
    registry.Unsubscribe(visitor.get());
    // Freed at once: the sanitizers catch any call that still reaches it.
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(1, registry.GetCount());
  EXPECT_GT(resident.calls.load(), 0);
}
