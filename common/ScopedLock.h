#pragma once
#include "platform/CriticalSection.h"

// Enters a critical section for the lifetime of the guard.
class CScopedLock {
 public:
  explicit CScopedLock(CCriticalSection& section) : m_section(section) { m_section.Lock(); }
  ~CScopedLock() { m_section.Unlock(); }
  CScopedLock(const CScopedLock&) = delete;
  CScopedLock& operator=(const CScopedLock&) = delete;

 private:
  CCriticalSection& m_section;
};
