#include "platform/ProcessWideLock.h"

namespace {
// Made on first use, so it exists before any instance needs it.
std::recursive_mutex& ProcessWideMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
}  // namespace

CProcessWideLock::CProcessWideLock() : m_mutex(ProcessWideMutex()) { m_mutex.lock(); }

CProcessWideLock::~CProcessWideLock() { m_mutex.unlock(); }
