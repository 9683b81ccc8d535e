#pragma once
#include "platform/CriticalSection.h"

// Holds the engine lock for a scope when the preview has one; a preview not
// yet linked to an engine (or destroyed before it was) has none to take.
class CPreviewLock {
 public:
  explicit CPreviewLock(CCriticalSection* lock) : m_lock(lock) {
    if (m_lock != nullptr) m_lock->Lock();
  }
  ~CPreviewLock() {
    if (m_lock != nullptr) m_lock->Unlock();
  }
  CPreviewLock(const CPreviewLock&) = delete;
  CPreviewLock& operator=(const CPreviewLock&) = delete;

 private:
  CCriticalSection* m_lock;
};
