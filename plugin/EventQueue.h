#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// One host event waiting for its engine block.
struct QueuedMidiEvent {
  int64_t offset;          // sample offset in the host buffer of the call that queued it
  uint32_t packedMessage;  // status in bits 0-7, data 1 in 8-15, data 2 in 16-23, the fourth byte in 24-31
  uint8_t* sysExData;      // owned; freed when the entry is dispatched
  uint32_t sysExLength;
};

// Host events ordered by offset; equal offsets keep their arrival order.
// The room is reserved once, so the audio path never allocates: the queue
// holds kCapacity entries (far more than a host sends for one buffer), and an
// event that finds it full is dropped.
class EventQueue {
 public:
  static constexpr size_t kCapacity = 4096;

  EventQueue() { m_entries.reserve(kCapacity); }
  ~EventQueue() { Clear(); }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // False when the queue is full and the event was dropped.
  bool Insert(int64_t offset, uint32_t packedMessage) { return InsertEntry({offset, packedMessage, nullptr, 0}); }
  // Takes ownership of data (allocated with new[]), also when it is dropped.
  bool InsertSysEx(int64_t offset, uint8_t* data, uint32_t length) { return InsertEntry({offset, 0, data, length}); }

  // Hands every entry with from <= offset < to, in queue order, to sink and removes them.
  template <typename Sink>
  void DispatchRange(int64_t from, int64_t to, Sink&& sink) {
    if (from >= to) return;
    auto first = std::lower_bound(m_entries.begin(), m_entries.end(), from, OffsetBelow);
    auto last = std::lower_bound(first, m_entries.end(), to, OffsetBelow);
    DispatchAndErase(first, last, sink);
  }
  template <typename Sink>
  void DispatchAll(Sink&& sink) {
    DispatchAndErase(m_entries.begin(), m_entries.end(), sink);
  }

  void Clear();
  size_t Size() const { return m_entries.size(); }
  bool Empty() const { return m_entries.empty(); }

 private:
  using Iterator = std::vector<QueuedMidiEvent>::iterator;

  static bool OffsetBelow(const QueuedMidiEvent& entry, int64_t offset) { return entry.offset < offset; }
  bool InsertEntry(const QueuedMidiEvent& entry);

  template <typename Sink>
  void DispatchAndErase(Iterator first, Iterator last, Sink& sink) {
    for (auto it = first; it != last; ++it) {
      sink(*it);
      delete[] it->sysExData;
      it->sysExData = nullptr;
    }
    m_entries.erase(first, last);
  }

  std::vector<QueuedMidiEvent> m_entries;
};
