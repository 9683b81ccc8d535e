#pragma once
#include <atomic>
#include <cstdint>

#include "common/ParamId.h"

// Stand-in of the control-change map: only the entries, the learn flag, the
// bank mode and the look-up the MIDI channels use. The full map replaces it.
class CCcMap {
 public:
  static constexpr int32_t kChannels = 16;
  static constexpr int32_t kControllers = 120;

  CCcMap() { Clear(); }
  virtual ~CCcMap() = default;

  virtual void Clear() {
    for (auto& entry : m_entries) entry.store(kParamNone, std::memory_order_relaxed);
    m_bankMode.store(0, std::memory_order_relaxed);
  }

  // Bank select and positions outside the map are never bound.
  ParamId Get(int32_t channel, int32_t controller) const {
    if (channel < 0 || channel >= kChannels || controller < 1 || controller >= kControllers || controller == 32) {
      return kParamNone;
    }
    return m_entries[channel * kControllers + controller].load(std::memory_order_relaxed);
  }

  // Read on the audio thread, written on the user-interface thread.
  std::atomic<uint32_t> m_entries[kChannels * kControllers];
  std::atomic<uint32_t> m_learn{0};
  std::atomic<uint32_t> m_bankMode{0};
};
