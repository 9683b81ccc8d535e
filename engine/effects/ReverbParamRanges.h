#pragma once
#include <cstdint>

// Highest accepted value of each of the ten parameters that reverb
// algorithms B and C share: pre-delay, time, size, high cut, density,
// diffusion, LF damp frequency and gain, HF damp frequency and gain.
inline constexpr uint16_t kReverbParamMax[10] = {127, 127, 7, 20, 127, 127, 19, 36, 7, 36};
