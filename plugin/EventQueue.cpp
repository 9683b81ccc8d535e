#include "plugin/EventQueue.h"

bool EventQueue::InsertEntry(const QueuedMidiEvent& entry) {
  if (m_entries.size() >= kCapacity) {
    delete[] entry.sysExData;
    return false;
  }
  // After every entry with the same offset: arrival order is kept.
  auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.offset,
                             [](int64_t offset, const QueuedMidiEvent& e) { return offset < e.offset; });
  m_entries.insert(at, entry);
  return true;
}

void EventQueue::Clear() {
  for (auto& entry : m_entries) delete[] entry.sysExData;
  m_entries.clear();
}
