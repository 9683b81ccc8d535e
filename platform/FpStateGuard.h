#pragma once
#include <xmmintrin.h>
#include <cstdint>

// Saves the SSE control state, turns on flush-to-zero and denormals-are-zero
// for a signal loop, and puts the state back when the loop is done, so no
// denormal ever slows a loop and the host's own state is left as it was.
class CFpStateGuard {
 public:
  CFpStateGuard() : m_saved(_mm_getcsr()) { _mm_setcsr(m_saved | kFlushToZero | kDenormalsAreZero); }
  // The chorus also converts floats to integers rounding toward minus infinity.
  explicit CFpStateGuard(bool roundDown) : m_saved(_mm_getcsr()) {
    uint32_t state = m_saved | kFlushToZero | kDenormalsAreZero;
    if (roundDown) state = (state & ~kRoundingMask) | kRoundDown;
    _mm_setcsr(state);
  }
  ~CFpStateGuard() { _mm_setcsr(m_saved); }
  CFpStateGuard(const CFpStateGuard&) = delete;
  CFpStateGuard& operator=(const CFpStateGuard&) = delete;

 private:
  static constexpr uint32_t kFlushToZero = 0x8000;
  static constexpr uint32_t kDenormalsAreZero = 0x0040;
  static constexpr uint32_t kRoundingMask = 0x6000;
  static constexpr uint32_t kRoundDown = 0x2000;
  uint32_t m_saved;
};
