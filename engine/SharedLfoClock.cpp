#include "engine/SharedLfoClock.h"

#include <cmath>

void SharedLfoClock::SetPeriod(float seconds) {
  if (seconds == 0.0f) return;
  period = seconds;
  RecomputeIncrement();
}

void SharedLfoClock::RecomputeIncrement() {
  if (period == 0.0f || rate <= 0.0f) return;
  // trunc(block / (rate x period) x 2^32), in double so the cycle fraction keeps its bits.
  const double cycles = static_cast<double>(block) / (static_cast<double>(rate) * static_cast<double>(period));
  const double steps = std::trunc(cycles * 4294967296.0);
  increment = steps >= 4294967295.0 ? 0xFFFFFFFFu : (steps <= 0.0 ? 0u : static_cast<uint32_t>(steps));
}
