#include "plugin/EventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/PluginDataSetTest.h"

namespace {

using plugintest::Msg;

std::vector<uint32_t> Take(EventQueue& queue, int64_t from, int64_t to) {
  std::vector<uint32_t> seen;
  queue.DispatchRange(from, to, [&](const QueuedMidiEvent& event) { seen.push_back(event.packedMessage); });
  return seen;
}

// For a queue that never fills.
void NeverDue(const QueuedMidiEvent&) { ADD_FAILURE() << "an event was due before its block"; }

TEST(EventQueueTest, RangesComeOutInOffsetOrderWithTiesInArrivalOrder) {
  EventQueue queue;
  queue.Insert(10, 1, NeverDue);
  queue.Insert(-3, 2, NeverDue);
  queue.Insert(10, 3, NeverDue);
  queue.Insert(4, 4, NeverDue);
  queue.Insert(300, 5, NeverDue);
  queue.Insert(10, 6, NeverDue);
  EXPECT_EQ(Take(queue, 0, 10), std::vector<uint32_t>{4});
  EXPECT_EQ(Take(queue, 10, 11), (std::vector<uint32_t>{1, 3, 6}));
  EXPECT_TRUE(Take(queue, 11, 11).empty());
  EXPECT_EQ(queue.Size(), 2u);
  std::vector<uint32_t> rest;
  queue.DispatchAll([&](const QueuedMidiEvent& event) { rest.push_back(event.packedMessage); });
  EXPECT_EQ(rest, (std::vector<uint32_t>{2, 5}));
  EXPECT_TRUE(queue.Empty());
}

TEST(EventQueueTest, SystemExclusiveDataIsHandedOverAndFreed) {
  EventQueue queue;
  queue.InsertSysEx(0, new uint8_t[3]{0xF0, 0x41, 0xF7}, 3, NeverDue);
  queue.InsertSysEx(500, new uint8_t[2]{0xF0, 0xF7}, 2, NeverDue);  // left queued: freed by the destructor
  uint32_t length = 0;
  uint8_t second = 0;
  queue.DispatchRange(0, 1, [&](const QueuedMidiEvent& event) {
    length = event.sysExLength;
    second = event.sysExData[1];
  });
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(second, 0x41);
  EXPECT_EQ(queue.Size(), 1u);
}

// Everything that went in comes out, from the queue or at once, in the order
// of its offset and arrival.
struct Outcome {
  std::vector<QueuedMidiEvent> dueAtOnce;
  std::vector<QueuedMidiEvent> queued;
};
Outcome InsertAll(const std::vector<std::pair<int64_t, uint32_t>>& events) {
  EventQueue queue;
  Outcome out;
  for (const auto& [offset, packed] : events) {
    queue.Insert(offset, packed, [&](const QueuedMidiEvent& e) { out.dueAtOnce.push_back(e); });
  }
  EXPECT_LE(queue.Size(), EventQueue::kCapacity);
  queue.DispatchAll([&](const QueuedMidiEvent& e) { out.queued.push_back(e); });
  return out;
}

// A full queue drops nothing that ends or silences sound, nor anything whose
// order matters: the earliest event goes out at once instead, and together
// with the queue's contents everything arrives whole and in order.
TEST(EventQueueTest, AFullQueueDropsNothingThatIsNotAnOlderControllerValue) {
  const std::vector<std::pair<const char*, std::vector<uint32_t>>> floods = {
      {"note-offs", {Msg(0x80, 60, 64), Msg(0x83, 61, 0)}},
      {"note-ons of velocity 0", {Msg(0x90, 60, 0)}},
      {"hold and sostenuto off", {Msg(0xB0, 64, 0), Msg(0xB0, 66, 0)}},
      {"all notes off, all sound off, reset all controllers",
       {Msg(0xB2, 123, 0), Msg(0xB2, 120, 0), Msg(0xB2, 121, 0)}},
      {"the system reset (NRPN 88/127) and data entry", {Msg(0xB0, 99, 0x58), Msg(0xB0, 98, 0x7F), Msg(0xB0, 6, 0)}},
      {"bank selects and program changes", {Msg(0xB0, 0, 1), Msg(0xB0, 32, 0), Msg(0xC0, 5)}},
      {"note-ons and pitch bends", {Msg(0x90, 60, 100), Msg(0xE0, 0, 64)}},
  };
  for (const auto& [name, kinds] : floods) {
    std::vector<std::pair<int64_t, uint32_t>> events;
    const size_t total = EventQueue::kCapacity + 1000;
    for (size_t i = 0; i < total; ++i) {
      events.push_back({static_cast<int64_t>(i / 3), kinds[i % kinds.size()] | static_cast<uint32_t>(i << 24)});
    }
    const Outcome out = InsertAll(events);
    std::vector<QueuedMidiEvent> all = out.dueAtOnce;
    all.insert(all.end(), out.queued.begin(), out.queued.end());
    ASSERT_EQ(all.size(), total) << name;
    EXPECT_EQ(out.dueAtOnce.size(), total - EventQueue::kCapacity) << name;
    for (size_t i = 0; i < total; ++i) ASSERT_EQ(all[i].packedMessage, events[i].second) << name << " " << i;
  }
}

// Older values of a level controller on one channel give way to its newest,
// which keeps its place; other channels and controllers keep theirs.
TEST(EventQueueTest, AFullQueueMergesOlderValuesOfTheSameControllerIntoTheNewest) {
  std::vector<std::pair<int64_t, uint32_t>> events;
  events.push_back({0, Msg(0x90, 60, 100)});
  events.push_back({0, Msg(0xB5, 7, 99)});  // another channel's volume
  for (int i = 0; i < 4096; ++i) events.push_back({i / 4, Msg(0xB0, 1, i % 128)});
  events.push_back({1100, Msg(0x80, 60, 0)});
  events.push_back({1100, Msg(0xB0, 1, 5)});
  const Outcome out = InsertAll(events);
  EXPECT_TRUE(out.dueAtOnce.empty()) << "merging made the room";
  ASSERT_EQ(out.queued.size(), EventQueue::kCapacity);
  EXPECT_EQ(out.queued[0].packedMessage, Msg(0x90, 60, 100));
  EXPECT_EQ(out.queued[1].packedMessage, Msg(0xB5, 7, 99));
  const QueuedMidiEvent& last = out.queued.back();
  EXPECT_EQ(last.packedMessage, Msg(0xB0, 1, 5));
  EXPECT_EQ(last.offset, 1100);
  EXPECT_EQ(out.queued[out.queued.size() - 2].packedMessage, Msg(0x80, 60, 0));
  // The values that gave way are the newest older ones; the rest stay in order.
  for (size_t i = 2; i + 2 < out.queued.size(); ++i) {
    ASSERT_EQ(out.queued[i].packedMessage, Msg(0xB0, 1, static_cast<int>((i - 2) % 128))) << i;
  }
}

// An event that would go before everything in a full queue is itself the
// one due at once; the queue keeps its own.
TEST(EventQueueTest, AnEventEarlierThanAFullQueueIsDueAtOnce) {
  std::vector<std::pair<int64_t, uint32_t>> events;
  for (size_t i = 0; i < EventQueue::kCapacity; ++i) events.push_back({100, Msg(0x90, 60, 1 + i % 127)});
  events.push_back({3, Msg(0x80, 60, 0)});
  const Outcome out = InsertAll(events);
  ASSERT_EQ(out.dueAtOnce.size(), 1u);
  EXPECT_EQ(out.dueAtOnce[0].packedMessage, Msg(0x80, 60, 0));
  EXPECT_EQ(out.queued.size(), EventQueue::kCapacity);
}

// Through a plug-in instance: a held note ends however many events come with
// its note-off, in one call, and however the queue made room for them.
class EventOverflowTest : public plugintest::PluginDataSetTest<EventOverflowTest> {
 public:
  static constexpr const char* kFolderPattern = "/tmp/belv-overflow-XXXXXX";

 protected:
  // The peak of the first output pair over `seconds` of 512-frame calls.
  float Render(double seconds) {
    plugintest::HostOutputs host(512);
    float peak = 0.0f;
    for (int frames = 0; frames < seconds * 44100.0; frames += 512) {
      plugin->processReplacing(nullptr, host.outputs, 512);
      for (int c = 0; c < 2; ++c) {
        for (float sample : host.channels[c]) peak = std::max(peak, std::fabs(sample));
      }
    }
    return peak;
  }
};

TEST_F(EventOverflowTest, ANoteEndsWhenItsNoteOffComesWithFourThousandControllers) {
  const int channel = static_cast<int>(plugin->GetController().GetPart(0).GetParams().GetReceiveChannel() & 15);
  const uint32_t cc = 0xB0 | channel;
  struct Case {
    const char* name;
    uint32_t (*controller)(uint32_t cc, int i);
    uint32_t end;
  };
  const std::vector<Case> cases = {
      {"modulation sweep, note-off", [](uint32_t c, int i) { return Msg(c, 1, i % 128); }, Msg(0x80 | channel, 60, 64)},
      {"modulation sweep, note-on of velocity 0", [](uint32_t c, int i) { return Msg(c, 1, i % 128); },
       Msg(0x90 | channel, 60, 0)},
      {"bank selects, note-off", [](uint32_t c, int) { return Msg(c, 0, 0); }, Msg(0x80 | channel, 60, 64)},
      {"bank selects, all notes off", [](uint32_t c, int) { return Msg(c, 0, 0); }, Msg(cc, 123, 0)},
  };
  for (const Case& c : cases) {
    Send({Msg(0x90 | channel, 60, 110)});
    ASSERT_GT(Render(0.3), 1e-3f) << c.name << ": the note sounds";
    std::vector<uint32_t> call;
    for (int i = 0; i < 4096; ++i) call.push_back(c.controller(cc, i));
    call.push_back(c.end);
    Send(call, 100);
    Render(4.4);
    EXPECT_LT(Render(0.2), 1e-5f) << c.name << ": silent 4.6 s later";
    Send({Msg(cc, 120, 0), Msg(cc, 121, 0)});
    Render(0.1);
  }
}

}  // namespace
