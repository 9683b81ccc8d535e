/*
 * Looks parameter values up in tables, by rate where needed, and scales the Q15 results to floats;
 * callers must pass values within the tables.
 */
#include "engine/effects/ReverbConversions.h"

#include "engine/effects/EffectTables.h"
#include "engine/effects/ReverbTables.h"

ReverbTimeGains ReverbTimeGainsFrom(int32_t t) {
  ReverbTimeGains gains;
  gains.g = static_cast<float>(t) / 32768.0f;
  gains.negG = static_cast<float>(-t) / 32768.0f;
  // For t = 16384, g is 0.5 and this is -15564 / 32768, about -0.475.
  gains.bassGain = static_cast<float>(-19 * t / 20) / 32768.0f;
  return gains;
}

ReverbHighCut ReverbHighCutAt(uint32_t rate, uint16_t v) {
  if (v == 20) return ReverbHighCut{};
  const int32_t a = kReverbHighCut[EffectRateRow(rate)][v];
  return ReverbHighCut{static_cast<float>(32768 - a) / 32768.0f, static_cast<float>(a) / 32768.0f};
}

uint32_t ReverbPreDelayAt(uint32_t rate, uint16_t v) {
  constexpr uint32_t kPreDelayRegionEnd = 4800;
  // Table values count samples at 32000 Hz: 1000 becomes 1500 at 48000 Hz, and anything above 3200
  // there is capped.
  const uint32_t offset = kPreDelay[v] * rate / 32000u;
  return offset < kPreDelayRegionEnd ? offset : kPreDelayRegionEnd;
}

ReverbShelf ReverbLowShelfAt(uint32_t rate, uint16_t freq, uint16_t gain) {
  return LowShelfFrom(kShelfLowCorner[EffectRateRow(rate)][freq], kShelfGain[gain]);
}

ReverbShelf ReverbHighShelfAt(uint32_t rate, uint16_t freq, uint16_t gain) {
  return HighShelfFrom(kShelfHighCorner[EffectRateRow(rate)][freq], kShelfGain[gain]);
}
