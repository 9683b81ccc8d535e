#pragma once
#include <cstdint>

// The windowing layer's millisecond clock (timers, double-clicks, timeGetTime).
// Tests switch it to a manual clock that only moves when told to.
namespace UiClock {
uint32_t NowMs();
void UseManual(bool manual);
void Advance(uint32_t ms);
}  // namespace UiClock

inline uint32_t timeGetTime() { return UiClock::NowMs(); }
inline uint32_t GetTickCount() { return UiClock::NowMs(); }
