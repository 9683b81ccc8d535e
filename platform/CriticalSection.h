#pragma once
#include <mutex>

// The engine lock is re-entered by a voice's command post inside a dispatch
// that already holds it, so every critical section is recursive.
class CCriticalSection {
 public:
  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }
  bool TryLock() { return m_mutex.try_lock(); }

 private:
  std::recursive_mutex m_mutex;
};
