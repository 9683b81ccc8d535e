#pragma once
#include <algorithm>
#include <cstdint>

// Building blocks of the figure-of-eight reverb networks (algorithms B and C):
// the ring addressing, the all-pass step, the tank filters and the
// conversions both algorithms share.

// The memory relative to the write position of the current frame.
template <uint32_t Size>
struct ReverbRing {
  static_assert((Size & (Size - 1)) == 0, "the ring is a power of two");
  float* memory;
  uint32_t w;
  float& operator[](uint32_t p) const { return memory[(w + p) & (Size - 1)]; }
};

// All-pass gains (-k, k, c) with c = 1 - k * k in Q15.
struct ReverbAllPass {
  float negK = 0.0f;
  float k = 0.0f;
  float c = 0.0f;
};

// From an integer gain K (Q15, may be negative): k = K / 32768 and
// c = min(32768 - floor(K * K / 32768), 32767) / 32768.
inline ReverbAllPass AllPassFromGain(int32_t gain) {
  const int32_t c = std::min<int32_t>(32768 - (gain * gain) / 32768, 32767);
  const float k = static_cast<float>(gain) / 32768.0f;
  return ReverbAllPass{-k, k, static_cast<float>(c) / 32768.0f};
}

// d = M[read]; v = u - k d; M[write] = v; result = k u + c d.
template <uint32_t Size>
inline float AllPassStep(const ReverbRing<Size>& m, uint32_t write, uint32_t read, const ReverbAllPass& g, float u) {
  const float d = m[read];
  const float v = u + g.negK * d;
  m[write] = v;
  return g.k * u + g.c * d;
}

// One first-order section, y = b0 x + b1 x' + a1 y'.
struct ReverbShelf {
  float b0 = 1.0f;
  float b1 = 0.0f;
  float a1 = 0.0f;
};

// Saturates a Q15 coefficient to the 16-bit range.
inline int32_t SatQ15(int32_t v) { return std::clamp<int32_t>(v, -32768, 32767); }

// Low shelf from its pole a and gain G (both Q15): gain G at low frequencies, 1 at Nyquist.
inline ReverbShelf LowShelfFrom(int32_t a, int32_t gain) {
  const int32_t h = a / 2;
  const int32_t m = static_cast<int32_t>((static_cast<int64_t>(gain) * (16384 - h)) / 32768);
  return ReverbShelf{static_cast<float>(SatQ15(h + 16384 + m)) / 32768.0f,
                     static_cast<float>(SatQ15(m - h - 16384)) / 32768.0f, static_cast<float>(a) / 32768.0f};
}

// High shelf from its pole a and gain G: gain 1 at low frequencies, G at Nyquist.
inline ReverbShelf HighShelfFrom(int32_t a, int32_t gain) {
  const int32_t h = a / 2;
  const int32_t m = static_cast<int32_t>((static_cast<int64_t>(gain) * (h + 16384)) / 32768);
  return ReverbShelf{static_cast<float>(SatQ15(m + 16384 - h)) / 32768.0f,
                     static_cast<float>(SatQ15(16384 - h - m)) / 32768.0f, static_cast<float>(a) / 32768.0f};
}

// A line length scaled by the size factor S (x 4096), never below one sample.
inline uint32_t SizedLength(uint32_t sizeFactor, uint32_t length) {
  return std::max<uint32_t>(1, sizeFactor * length / 4096);
}

// The filter chain of one tank: low shelf, high shelf and a fixed low-pass.
struct ReverbTankState {
  float shelfIn = 0.0f;    // previous low-shelf input
  float lowShelf = 0.0f;   // previous low-shelf output (the high shelf's previous input)
  float highShelf = 0.0f;  // previous high-shelf output
  float lowPass = 0.0f;    // previous low-pass output
};

struct ReverbTankFilters {
  ReverbShelf low;
  ReverbShelf high;
  float lowPassB = 0.0f;
  float lowPassA = 0.0f;

  float Run(ReverbTankState& st, float t) const {
    const float s = low.b0 * t + low.b1 * st.shelfIn + low.a1 * st.lowShelf;
    const float h = high.b0 * s + high.b1 * st.lowShelf + high.a1 * st.highShelf;
    const float q = lowPassB * h + lowPassA * st.lowPass;
    st.shelfIn = t;
    st.lowShelf = s;
    st.highShelf = h;
    st.lowPass = q;
    return q;
  }
};
