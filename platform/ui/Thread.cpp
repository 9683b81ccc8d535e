/*
 * Runs a body on a std::thread and maps priorities to scheduling policies. The thread stays
 * joinable after its body returns, so Start refuses a new body until Join has been called.
 */
#include "platform/ui/Thread.h"

#include <pthread.h>
#include <sched.h>

#include <system_error>

namespace {

bool ApplyPriority(pthread_t thread, int priority) {
  sched_param param{};
  param.sched_priority = 0;
  // Both policies require a static priority of 0, so only the policy changes.
  const int policy = priority <= THREAD_PRIORITY_IDLE ? SCHED_IDLE : SCHED_OTHER;
  return pthread_setschedparam(thread, policy, &param) == 0;
}

}  // namespace

bool CThread::Start(std::function<void()> body) {
  if (m_thread.joinable() || !body) return false;
  try {
    m_thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
    // The standard library reports a refused thread only this way; it stops here.
    return false;
  }
  return true;
}

void CThread::Join() {
  if (m_thread.joinable()) m_thread.join();
}

bool CThread::SetThreadPriority(int priority) {
  if (!m_thread.joinable()) return false;
  return ApplyPriority(m_thread.native_handle(), priority);
}

bool SetCurrentThreadPriority(int priority) { return ApplyPriority(pthread_self(), priority); }
