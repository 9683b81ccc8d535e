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
// holds kCapacity entries, far more than a host sends for one buffer. No
// event is dropped when a call brings more. A full queue makes room first
// by merging: an older value of a controller that only sets a level (volume,
// pan, modulation...) gives way to a newer value of the same controller on
// the same channel, which keeps its own offset. Events that end or silence
// sound, switches, and everything whose order carries meaning (bank select,
// data entry and its parameter numbers, the channel mode messages) are never
// merged. When nothing can be merged, the earliest event is dispatched at
// once: it is the next one due, so only its timing moves, to the start of
// the next block rendered.
class EventQueue {
 public:
  static constexpr size_t kCapacity = 4096;

  EventQueue() { m_entries.reserve(kCapacity); }
  ~EventQueue() { Clear(); }
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // `dueNow` takes an event that cannot wait in a full queue (see above).
  template <typename Sink>
  void Insert(int64_t offset, uint32_t packedMessage, Sink&& dueNow) {
    InsertEntry({offset, packedMessage, nullptr, 0}, dueNow);
  }
  // Takes ownership of data (allocated with new[]).
  template <typename Sink>
  void InsertSysEx(int64_t offset, uint8_t* data, uint32_t length, Sink&& dueNow) {
    InsertEntry({offset, 0, data, length}, dueNow);
  }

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

  // A controller value that a newer value of the same controller on the same
  // channel may replace under overflow.
  static bool IsMergeable(const QueuedMidiEvent& entry);

 private:
  using Iterator = std::vector<QueuedMidiEvent>::iterator;

  static bool OffsetBelow(const QueuedMidiEvent& entry, int64_t offset) { return entry.offset < offset; }
  // Where an entry with this offset goes: after every entry with the same offset.
  Iterator PlaceOf(int64_t offset);
  // Removes the newest entry that a newer one of its controller supersedes,
  // `incoming` (going in at `at`) counted as well; false when there is none.
  bool MergeOne(const QueuedMidiEvent& incoming, Iterator at);

  template <typename Sink>
  void InsertEntry(const QueuedMidiEvent& entry, Sink& dueNow) {
    Iterator at = PlaceOf(entry.offset);
    if (m_entries.size() >= kCapacity && !MergeOne(entry, at)) {
      // The earliest of the queued entries and the new one goes out now.
      if (at == m_entries.begin()) {
        DispatchOne(entry, dueNow);
        return;
      }
      DispatchAndErase(m_entries.begin(), m_entries.begin() + 1, dueNow);
    }
    m_entries.insert(PlaceOf(entry.offset), entry);
  }

  template <typename Sink>
  static void DispatchOne(QueuedMidiEvent entry, Sink& sink) {
    sink(static_cast<const QueuedMidiEvent&>(entry));
    delete[] entry.sysExData;
  }

  template <typename Sink>
  void DispatchAndErase(Iterator first, Iterator last, Sink& sink) {
    for (auto it = first; it != last; ++it) {
      sink(static_cast<const QueuedMidiEvent&>(*it));
      delete[] it->sysExData;
      it->sysExData = nullptr;
    }
    m_entries.erase(first, last);
  }

  std::vector<QueuedMidiEvent> m_entries;
};
