#pragma once
#include <functional>
#include <thread>

#include "platform/ui/UiConstants.h"

// A worker thread: started with a body, joined by its owner. Priorities map
// THREAD_PRIORITY_IDLE to the system's idle scheduling and
// THREAD_PRIORITY_NORMAL back to the ordinary one.
class CThread {
 public:
  CThread() = default;
  ~CThread() { Join(); }
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // False when a thread is already running or the system refuses one.
  bool Start(std::function<void()> body);
  void Join();
  bool IsRunning() const { return m_thread.joinable(); }
  // False when the system refuses (the thread keeps running as it was).
  bool SetThreadPriority(int priority);

 private:
  std::thread m_thread;
};

// Sets the calling thread's priority, as above.
bool SetCurrentThreadPriority(int priority);
