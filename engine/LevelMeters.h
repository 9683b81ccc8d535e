#pragma once
#include <atomic>

#include "common/EffectFrame.h"

// Peaks shown by the meters. The render raises them on the audio thread and
// the model reads and clears them on the user-interface thread, so each one
// is a relaxed atomic: a peak raised between a read and its clear is lost.
struct LevelMeters {
  std::atomic<float> part[kPartCount];
  std::atomic<float> outLeft;
  std::atomic<float> outRight;
  std::atomic<float> outReverbSend;
  std::atomic<float> outChorusSend;

  LevelMeters() { Clear(); }
  void Clear() {
    for (auto& peak : part) peak.store(0.0f, std::memory_order_relaxed);
    outLeft.store(0.0f, std::memory_order_relaxed);
    outRight.store(0.0f, std::memory_order_relaxed);
    outReverbSend.store(0.0f, std::memory_order_relaxed);
    outChorusSend.store(0.0f, std::memory_order_relaxed);
  }
};

// Keeps the larger of the stored and the new value.
inline void RaisePeak(std::atomic<float>& peak, float value) {
  if (value > peak.load(std::memory_order_relaxed)) peak.store(value, std::memory_order_relaxed);
}
