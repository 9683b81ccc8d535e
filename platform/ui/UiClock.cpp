/*
 * Gives milliseconds since the first real reading of a steady clock, or a manual counter moved by
 * Advance; the 32-bit value wraps after about 49.7 days, so callers should compare differences.
 */
#include "platform/ui/UiClock.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> g_manual{false};
std::atomic<uint32_t> g_manualNow{0};
}  // namespace

uint32_t UiClock::NowMs() {
  if (g_manual.load(std::memory_order_relaxed)) return g_manualNow.load(std::memory_order_relaxed);
  static const auto start = std::chrono::steady_clock::now();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void UiClock::UseManual(bool manual) { g_manual.store(manual, std::memory_order_relaxed); }

void UiClock::Advance(uint32_t ms) { g_manualNow.fetch_add(ms, std::memory_order_relaxed); }
