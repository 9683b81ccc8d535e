#pragma once
#include <cstdint>

// Frames per engine block at the internal rate.
inline constexpr int kEngineBlock = 128;
inline constexpr int kBusCount = 4;
inline constexpr int kPartCount = 16;

// One frame of a bus or part buffer; full scale is +-1.0.
struct EffectFrame {
  float left;
  float right;
  float reverbSend;
  float chorusSend;
};
static_assert(sizeof(EffectFrame) == 16, "EffectFrame is four packed floats");
