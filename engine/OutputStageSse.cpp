// The SSE build of the output stage's loops: one frame's four lanes at a time.
#include <xmmintrin.h>

#include "engine/OutputStage.h"
#include "platform/FpStateGuard.h"

namespace {
// Writes the two low lanes only, so the sends never reach the interleaved output.
inline void StoreLeftRight(float* out, __m128 frame) { _mm_storel_pi(reinterpret_cast<__m64*>(out), frame); }
}  // namespace

void COutputStage::WriteBusSse(float* output, int bus, uint32_t hostFrames) {
  CFpStateGuard fpState;
  const EffectFrame* frames = Bus(bus);
  // A frame is four consecutive floats, so frame i starts at lanes + 4 * i.
  const float* lanes = &frames[0].left;
  float g = m_gainCurrent[bus];
  if (IsLightLoad()) {
    const float s = m_gainStep[bus] * static_cast<float>(m_blockLength) / static_cast<float>(hostFrames);
    const int64_t last = static_cast<int64_t>(m_blockLength) * kPositionUnits;
    for (uint32_t k = 0; k < hostFrames; ++k) {
      int64_t t = LightLoadPosition(k);
      if (t > last) t = last;
      const int64_t i = t / kPositionUnits - 1;
      const uint32_t within = static_cast<uint32_t>(t % kPositionUnits);
      // _mm_load_ps needs 16-byte alignment, which the bus buffer must provide. The carry frame is
      // a class member and is read with the unaligned load.
      const __m128 a = i < 0 ? _mm_loadu_ps(&m_carry[bus].left) : _mm_load_ps(lanes + 4 * i);
      __m128 value = a;
      // Besides saving work, the test keeps the load of frame i + 1 inside the buffer when t has
      // been clamped to the block's end.
      if (within != 0) {
        const __m128 b = _mm_load_ps(lanes + 4 * (i + 1));
        const __m128 f = _mm_set1_ps(static_cast<float>(within) / 32768.0f);
        value = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f));
      }
      StoreLeftRight(output + 2 * k, _mm_mul_ps(value, _mm_set1_ps(g)));
      g += s;
    }
    // Becomes the left neighbour of the next block's first frames, and is kept without gain.
    m_carry[bus] = frames[m_blockLength - 1];
    return;
  }
  const bool twice = GetHostRate() == 96000;
  const float step = m_gainStep[bus];
  float* out = output;
  for (uint32_t i = 0; i < m_blockLength; ++i) {
    const __m128 value = _mm_mul_ps(_mm_load_ps(lanes + 4 * i), _mm_set1_ps(g));
    StoreLeftRight(out, value);
    out += 2;
    if (twice) {
      StoreLeftRight(out, value);
      out += 2;
    }
    g += step;
  }
}

void COutputStage::UpdateMetersSse(uint32_t busMask, float peaks[4]) const {
  CFpStateGuard fpState;
  // _mm_set_epi32 takes the highest lane first, so the set bits cover lanes 0 and 1, left and
  // right.
  const __m128 leftRightOnly = _mm_castsi128_ps(_mm_set_epi32(0, 0, -1, -1));
  // Same lane order: the master gain scales left and right, while both sends are multiplied by 1.
  const __m128 master = _mm_set_ps(1.0f, 1.0f, m_masterGain, m_masterGain);
  __m128 peak = _mm_setzero_ps();
  for (uint32_t i = 0; i + 1 < m_blockLength; i += 2) {
    __m128 sum = _mm_setzero_ps();
    for (int bus = 0; bus < kBusCount; ++bus) {
      if ((busMask & (1u << bus)) == 0) continue;
      __m128 frame = _mm_load_ps(&Bus(bus)[i].left);
      // Clears the send lanes of buses 1 to 3, so only bus 0 counts towards the send peaks.
      if (bus != 0) frame = _mm_and_ps(frame, leftRightOnly);
      sum = _mm_add_ps(sum, frame);
    }
    peak = _mm_max_ps(peak, _mm_mul_ps(sum, master));
  }
  // The unaligned store makes no demand on the caller's array; the lanes land as left, right,
  // reverb send, chorus send.
  _mm_storeu_ps(peaks, peak);
}
