#pragma once
#include <algorithm>
#include <cstdint>

#include "controller/SynthTable.h"

// Conversions that the patch and the rhythm halves of the voice set-up share.
namespace VoiceValues {

constexpr float kCutoffOffsetScale = 109.375f;
constexpr float kFilterEnvDepthScale = 304.7619f;

// Record getters answer unsigned bytes; the set-up computes with signed values.
inline int Val(uint32_t v) { return static_cast<int>(v); }

inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

inline int16_t PanFromOffset(int p) { return static_cast<int16_t>(Clamp(p, -63, 63) * 32767 / 63); }

inline uint32_t Random16() { return SynthTable::NextRandom() & 0xFFFFu; }

}  // namespace VoiceValues
