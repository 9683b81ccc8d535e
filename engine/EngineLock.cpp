/*
 * Takes an engine's lock for as long as a guard object lives and, when an observer is set, reports
 * how long the hold lasted.
 */
#include "engine/EngineLock.h"

#include <atomic>
#include <chrono>

#include "engine/SynthEngine.h"

namespace {

std::atomic<CEngineLock::HoldObserver> g_holdObserver{nullptr};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

CEngineLock::CEngineLock(CSynthEngine* engine) : m_lock(engine != nullptr ? &engine->m_lock : nullptr) {
  if (m_lock == nullptr) return;
  m_lock->Lock();
  if (g_holdObserver.load(std::memory_order_relaxed) != nullptr) m_start = NowNs();
}

CEngineLock::~CEngineLock() {
  if (m_lock == nullptr) return;
  m_lock->Unlock();
  // Zero means no observer was set when the lock was taken, so there is no start time to measure
  // from.
  if (m_start == 0) return;
  if (HoldObserver observer = g_holdObserver.load(std::memory_order_relaxed)) observer(NowNs() - m_start);
}

void CEngineLock::SetHoldObserver(HoldObserver observer) { g_holdObserver.store(observer, std::memory_order_relaxed); }
