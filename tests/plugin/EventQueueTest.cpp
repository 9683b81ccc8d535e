/*
 * Checks the order, ownership and capacity rules of the event queue by inserting numbered messages
 * at chosen offsets and reading back what a dispatch hands over. Dispatching removes what it
 * delivers, so each later check in a test sees just what the earlier ones left behind. A range
 * includes its start and excludes its end.
 */
#include "plugin/EventQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Take(EventQueue& queue, int64_t from, int64_t to) {
  std::vector<uint32_t> seen;
  queue.DispatchRange(from, to, [&](const QueuedMidiEvent& event) { seen.push_back(event.packedMessage); });
  return seen;
}

TEST(EventQueueTest, RangesComeOutInOffsetOrderWithTiesInArrivalOrder) {
  EventQueue queue;
  queue.Insert(10, 1);
  queue.Insert(-3, 2);
  queue.Insert(10, 3);
  queue.Insert(4, 4);
  queue.Insert(300, 5);
  queue.Insert(10, 6);
  // Offset -3 lies before the range and 10 is its excluded end, so message 4 comes out alone.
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
  queue.InsertSysEx(0, new uint8_t[3]{0xF0, 0x41, 0xF7}, 3);
  queue.InsertSysEx(500, new uint8_t[2]{0xF0, 0xF7}, 2);  // left queued: freed by the destructor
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

// The room is there from the start; an event that finds it full is dropped
// (a system-exclusive buffer with it) and the queue never grows.
TEST(EventQueueTest, AFullQueueDropsTheNewEvent) {
  EventQueue queue;
  for (size_t i = 0; i < EventQueue::kCapacity; ++i) ASSERT_TRUE(queue.Insert(static_cast<int64_t>(i % 7), 1));
  EXPECT_FALSE(queue.Insert(0, 2));
  EXPECT_FALSE(queue.InsertSysEx(0, new uint8_t[2]{0xF0, 0xF7}, 2));
  EXPECT_EQ(queue.Size(), EventQueue::kCapacity);
  // Offset 0 gets each i divisible by 7, a count rounded up: a capacity of 8 would put i = 0 and 7
  // there, and (8 + 6) / 7 = 2.
  EXPECT_EQ(Take(queue, 0, 1).size(), (EventQueue::kCapacity + 6) / 7);
  EXPECT_TRUE(queue.Insert(0, 3));
}

}  // namespace
