#include "plugin/EventQueue.h"

void EventQueue::InsertEntry(const QueuedMidiEvent& entry) {
  // After every entry with the same offset: arrival order is kept.
  auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.offset,
                             [](int64_t offset, const QueuedMidiEvent& e) { return offset < e.offset; });
  m_entries.insert(at, entry);
}

void EventQueue::Clear() {
  for (auto& entry : m_entries) delete[] entry.sysExData;
  m_entries.clear();
}
