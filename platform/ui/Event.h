#pragma once
#include <condition_variable>
#include <mutex>

#include "platform/ui/UiConstants.h"

// An event threads wait on: manual-reset events stay set until reset,
// auto-reset ones let one waiter through and clear themselves.
class CEvent {
 public:
  explicit CEvent(bool initiallySet = false, bool manualReset = true) : m_set(initiallySet), m_manual(manualReset) {}
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  BOOL SetEvent();
  BOOL ResetEvent();
  // WAIT_OBJECT_0 when set, WAIT_TIMEOUT when the time ran out; INFINITE waits for ever.
  DWORD Wait(DWORD timeoutMs);

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_set;
  bool m_manual;
};

inline DWORD WaitForSingleObject(CEvent& event, DWORD timeoutMs) { return event.Wait(timeoutMs); }
