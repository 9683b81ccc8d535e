// The 3DNow! build of the output stage's loops: portable C++ on pairs of
// floats, the two lanes of that instruction set (left/right, then the sends).
#include "engine/OutputStage.h"

namespace {
struct Pair {
  float a;
  float b;
};
inline Pair Add(Pair x, Pair y) { return {x.a + y.a, x.b + y.b}; }
inline Pair Sub(Pair x, Pair y) { return {x.a - y.a, x.b - y.b}; }
inline Pair Mul(Pair x, float k) { return {x.a * k, x.b * k}; }
// Yields y when the values are equal or either is NaN, as _mm_max_ps does.
inline Pair Max(Pair x, Pair y) { return {x.a > y.a ? x.a : y.a, x.b > y.b ? x.b : y.b}; }
inline Pair LeftRight(const EffectFrame& frame) { return {frame.left, frame.right}; }
inline Pair Sends(const EffectFrame& frame) { return {frame.reverbSend, frame.chorusSend}; }
}  // namespace

void COutputStage::WriteBus3dNow(float* output, int bus, uint32_t hostFrames) {
  const EffectFrame* frames = Bus(bus);
  float g = m_gainCurrent[bus];
  if (IsLightLoad()) {
    // Spreads the block's whole gain change over the host frames: a change of -0.5 takes 64 steps
    // of -0.0078125 or 88 steps of about -0.00568.
    const float s = m_gainStep[bus] * static_cast<float>(m_blockLength) / static_cast<float>(hostFrames);
    const int64_t last = static_cast<int64_t>(m_blockLength) * kPositionUnits;
    for (uint32_t k = 0; k < hostFrames; ++k) {
      int64_t t = LightLoadPosition(k);
      // At the limit, i is the last frame and within is 0, so frames[i + 1] is not read beyond the
      // block.
      if (t > last) t = last;
      // Position 0 is the carry frame and 32768 is frames[0], hence the - 1. For t = 23777, i is
      // -1 and the value lies between the carry frame and frames[0].
      const int64_t i = t / kPositionUnits - 1;
      const uint32_t within = static_cast<uint32_t>(t % kPositionUnits);
      const Pair a = LeftRight(i < 0 ? m_carry[bus] : frames[i]);
      Pair value = a;
      if (within != 0) {
        const Pair b = LeftRight(frames[i + 1]);
        value = Add(a, Mul(Sub(b, a), static_cast<float>(within) / 32768.0f));
      }
      value = Mul(value, g);
      output[2 * k] = value.a;
      output[2 * k + 1] = value.b;
      g += s;
    }
    // Stored before gain, since the next block applies its own gain to it.
    m_carry[bus] = frames[m_blockLength - 1];
    return;
  }
  const bool twice = GetHostRate() == 96000;
  const float step = m_gainStep[bus];
  float* out = output;
  for (uint32_t i = 0; i < m_blockLength; ++i) {
    const Pair value = Mul(LeftRight(frames[i]), g);
    *out++ = value.a;
    *out++ = value.b;
    if (twice) {
      *out++ = value.a;
      *out++ = value.b;
    }
    // Advances once per engine frame, so both copies at 96000 Hz have the same gain.
    g += step;
  }
}

void COutputStage::UpdateMeters3dNow(uint32_t busMask, float peaks[4]) const {
  Pair peakLeftRight{0.0f, 0.0f};
  Pair peakSends{0.0f, 0.0f};
  // Samples every second frame: a block of 64 looks at frames 0, 2, up to 62.
  for (uint32_t i = 0; i + 1 < m_blockLength; i += 2) {
    Pair sumLeftRight{0.0f, 0.0f};
    Pair sumSends{0.0f, 0.0f};
    for (int bus = 0; bus < kBusCount; ++bus) {
      if ((busMask & (1u << bus)) == 0) continue;
      const EffectFrame& frame = Bus(bus)[i];
      sumLeftRight = Add(sumLeftRight, LeftRight(frame));
      // Buses 1 to 3 carry no sends.
      sumSends = Add(sumSends, bus == 0 ? Sends(frame) : Pair{0.0f, 0.0f});
    }
    // The buffers hold levels before the master volume, so it is applied here to left and right;
    // the sends are measured without it.
    peakLeftRight = Max(peakLeftRight, Mul(sumLeftRight, m_masterGain));
    peakSends = Max(peakSends, sumSends);
  }
  peaks[0] = peakLeftRight.a;
  peaks[1] = peakLeftRight.b;
  peaks[2] = peakSends.a;
  peaks[3] = peakSends.b;
}
