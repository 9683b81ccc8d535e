#include "platform/ProcessWideLock.h"

namespace {
// Made on first use and never destroyed: an instance deleted by a static
// object's destructor at exit still finds it.
std::recursive_mutex& ProcessWideMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}
}  // namespace

CProcessWideLock::CProcessWideLock() : m_mutex(ProcessWideMutex()) { m_mutex.lock(); }

CProcessWideLock::~CProcessWideLock() { m_mutex.unlock(); }
