#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/ui/UiTypes.h"

struct HWND__;
using HWND = HWND__*;

// The posted-message queue: a fixed ring that any thread posts into without a
// lock or a heap call (the host's audio thread posts parameter notices here),
// and the user-interface thread drains. Each cell carries a sequence number
// that tells a poster it is free and the drainer that it is filled, so posters
// only race for the next position with one compare-and-swap.
//
// When the ring is full a post is not queued; its window is remembered
// instead, and the drainer tells that window that everything changed, so the
// latest value of every parameter still reaches it and no poster ever waits.
class CPostedQueue {
 public:
  static constexpr size_t kCapacity = 4096;
  static constexpr size_t kResyncSlots = 64;

  struct Posted {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  CPostedQueue() {
    for (size_t i = 0; i < kCapacity; ++i) m_cells[i].sequence.store(i, std::memory_order_relaxed);
  }
  CPostedQueue(const CPostedQueue&) = delete;
  CPostedQueue& operator=(const CPostedQueue&) = delete;

  // True when queued; false when full (the window is marked for a resync).
  bool Push(const Posted& posted) {
    size_t position = m_tail.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = m_cells[position % kCapacity];
      const size_t sequence = cell.sequence.load(std::memory_order_acquire);
      const intptr_t lag = static_cast<intptr_t>(sequence) - static_cast<intptr_t>(position);
      if (lag == 0) {
        if (m_tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
          cell.posted = posted;
          cell.sequence.store(position + 1, std::memory_order_release);
          return true;
        }
      } else if (lag < 0) {
        MarkResync(posted.hwnd);
        return false;
      } else {
        position = m_tail.load(std::memory_order_relaxed);
      }
    }
  }

  // The oldest message posted before `limit` (a position from Limit()), or false.
  bool Pop(size_t limit, Posted& out) {
    size_t position = m_head.load(std::memory_order_relaxed);
    for (;;) {
      if (static_cast<intptr_t>(limit - position) <= 0) return false;
      Cell& cell = m_cells[position % kCapacity];
      const size_t sequence = cell.sequence.load(std::memory_order_acquire);
      const intptr_t lag = static_cast<intptr_t>(sequence) - static_cast<intptr_t>(position + 1);
      if (lag < 0) return false;  // not filled yet: the next round takes it
      if (lag == 0) {
        if (m_head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
          out = cell.posted;
          cell.sequence.store(position + kCapacity, std::memory_order_release);
          return true;
        }
      } else {
        position = m_head.load(std::memory_order_relaxed);
      }
    }
  }

  // Messages posted from now on wait for the next drain.
  size_t Limit() const { return m_tail.load(std::memory_order_acquire); }
  bool IsEmpty() const {
    return m_head.load(std::memory_order_acquire) == m_tail.load(std::memory_order_acquire) && !HasResync();
  }

  bool HasResync() const {
    return m_resyncAll.load(std::memory_order_acquire) || m_resyncCount.load(std::memory_order_acquire) != 0;
  }

  // Calls notify(hwnd) once for every window that missed messages, or
  // notifyAll() once when more windows did than could be remembered.
  template <typename Notify, typename NotifyAll>
  void TakeResyncs(Notify notify, NotifyAll notifyAll) {
    if (!HasResync()) return;
    if (m_resyncAll.exchange(false, std::memory_order_acq_rel)) notifyAll();
    for (auto& slot : m_resync) {
      const HWND hwnd = slot.exchange(nullptr, std::memory_order_acq_rel);
      if (hwnd == nullptr) continue;
      m_resyncCount.fetch_sub(1, std::memory_order_acq_rel);
      notify(hwnd);
    }
  }

 private:
  struct Cell {
    std::atomic<size_t> sequence;
    Posted posted;
  };

  void MarkResync(HWND hwnd) {
    for (auto& slot : m_resync) {
      HWND seen = slot.load(std::memory_order_acquire);
      if (seen == hwnd) return;
      if (seen != nullptr) continue;
      if (slot.compare_exchange_strong(seen, hwnd, std::memory_order_acq_rel)) {
        m_resyncCount.fetch_add(1, std::memory_order_acq_rel);
        return;
      }
      if (seen == hwnd) return;
    }
    m_resyncAll.store(true, std::memory_order_release);
  }

  std::array<Cell, kCapacity> m_cells;
  alignas(64) std::atomic<size_t> m_tail{0};
  alignas(64) std::atomic<size_t> m_head{0};
  std::array<std::atomic<HWND>, kResyncSlots> m_resync{};
  std::atomic<int32_t> m_resyncCount{0};
  std::atomic<bool> m_resyncAll{false};
};
