/*
 * Keeps the event's state in a flag under a mutex; a wait tests it again after each wake-up, so a
 * spurious one does not end the wait.
 */
#include "platform/ui/Event.h"

#include <chrono>

BOOL CEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
  }
  if (m_manual)
    m_changed.notify_all();
  else
    m_changed.notify_one();
  return 1;
}

BOOL CEvent::ResetEvent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = false;
  return 1;
}

DWORD CEvent::Wait(DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto isSet = [this] { return m_set; };
  if (timeoutMs == INFINITE) {
    m_changed.wait(lock, isSet);
  } else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet)) {
    return WAIT_TIMEOUT;
  }
  // Cleared under the lock that saw it set, before another waiter can look.
  if (!m_manual) m_set = false;
  return WAIT_OBJECT_0;
}
