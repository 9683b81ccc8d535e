#pragma once
#include <mutex>

// The one lock of the process-wide shared state (wave ROMs, sample tables,
// patch library, effect preset banks and their instance counts): held while
// that state is created, changed from outside the audio path, or released, so
// that instances can be created and deleted on any threads at once. It is
// recursive, since one instance's start-up reaches several of these owners.
// Never taken on the audio thread.
class CProcessWideLock {
 public:
  CProcessWideLock();
  ~CProcessWideLock();
  CProcessWideLock(const CProcessWideLock&) = delete;
  CProcessWideLock& operator=(const CProcessWideLock&) = delete;

 private:
  std::recursive_mutex& m_mutex;
};
