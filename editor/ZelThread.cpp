/*
 * Posts a regular tick to a window from a worker thread, using the stop event's timed wait as both
 * the interval timer and the exit signal.
 */
#include "editor/ZelThread.h"

#include "editor/SkinPanel.h"

CZelThread::CZelThread(CWnd* target, uint32_t intervalMs) : m_target(target), m_intervalMs(intervalMs) {}

CZelThread::~CZelThread() { Stop(); }

bool CZelThread::Start() {
  // A stop signal left from an earlier run would end the new loop at its first wait.
  m_stop.ResetEvent();
  m_done.ResetEvent();
  return m_thread.Start([this] { InitInstance(); });
}

void CZelThread::Stop() {
  if (!m_thread.IsRunning()) return;
  if (!m_stop.SetEvent()) return;
  // InitInstance signals this as its last step, after the loop has ended.
  m_done.Wait(INFINITE);
  m_thread.Join();
}

void CZelThread::InitInstance() {
  SetCurrentThreadPriority(THREAD_PRIORITY_IDLE);
  while (m_stop.Wait(m_intervalMs) == WAIT_TIMEOUT) {
    // PostMessage drops the tick when the target's window is gone.
    if (m_target != nullptr && m_target->GetSafeHwnd() != nullptr)
      m_target->PostMessage(WM_EDITOR_NOTIFY, NOTIFY_TICK, 0);
  }
  SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL);
  m_done.SetEvent();
}
