#pragma once
#include <cstdint>

#include "platform/ui/Event.h"
#include "platform/ui/Thread.h"

class CWnd;

// The editor window's tick: a worker at idle priority that posts
// NOTIFY_TICK to its target every interval until stopped. It only posts, so
// the user-interface thread never waits on it for longer than one wait.
// The owner stops and joins it; the object never deletes itself.
class CZelThread {
 public:
  CZelThread() = default;
  CZelThread(CWnd* target, uint32_t intervalMs);
  ~CZelThread();
  CZelThread(const CZelThread&) = delete;
  CZelThread& operator=(const CZelThread&) = delete;

  // Starts the loop; false when the system refuses a thread.
  bool Start();
  bool SetThreadPriority(int priority) { return m_thread.SetThreadPriority(priority); }
  // Ends the loop and waits for it; returns at once when it never ran.
  void Stop();
  bool IsRunning() const { return m_thread.IsRunning(); }

 private:
  void InitInstance();

  CWnd* m_target = nullptr;
  uint32_t m_intervalMs = 1000;
  CEvent m_stop{false, true};
  CEvent m_done{false, true};
  CThread m_thread;
};
