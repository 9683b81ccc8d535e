// The SSE build of the part mix: one frame's four lanes at a time.
#include <xmmintrin.h>

#include "engine/OutputStage.h"
#include "engine/effects/PartEq.h"

namespace {
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
}  // namespace

// Works on a whole frame per step, so source and target must both start on a 16-byte boundary;
// each frame of four floats then stays aligned.
float CPartEq::MixPartSse(int part, EffectFrame* destination, bool filter) {
  const float* source = &m_outputStage->PartBuffer(part)[0].left;
  float* target = &destination[0].left;
  __m128 peak = _mm_setzero_ps();
  if (!filter) {
    for (uint32_t i = 0; i < m_block; ++i) {
      const __m128 x = _mm_load_ps(source + 4 * i);
      _mm_store_ps(target + 4 * i, Add(_mm_load_ps(target + 4 * i), x));
      // Tracks all four lanes, though only the first two are returned.
      peak = _mm_max_ps(peak, x);
    }
  } else {
    PartEqFilterBlock& f = m_filters[part];
    // Loaded once and written back after the loop, which keeps the filter continuous across
    // blocks.
    __m128 x1 = _mm_load_ps(f.x1);
    __m128 y1 = _mm_load_ps(f.y1);
    __m128 y2 = _mm_load_ps(f.y2);
    __m128 s3 = _mm_load_ps(f.s3);
    __m128 s4 = _mm_load_ps(f.s4);
    const __m128 lowA = _mm_load_ps(f.lowA), lowB = _mm_load_ps(f.lowB), lowP = _mm_load_ps(f.lowP);
    const __m128 highA = _mm_load_ps(f.highA), highB = _mm_load_ps(f.highB), highP = _mm_load_ps(f.highP);
    const __m128 m = _mm_load_ps(f.midM), m2 = _mm_load_ps(f.midM2), fr = _mm_load_ps(f.midF);
    const __m128 d = _mm_load_ps(f.midD), e = _mm_load_ps(f.midE), k = _mm_load_ps(f.midK);
    const __m128 g = _mm_load_ps(f.midG), u = _mm_load_ps(f.midU);
    for (uint32_t i = 0; i < m_block; ++i) {
      const __m128 x = _mm_load_ps(source + 4 * i);
      const __m128 low = Add(Add(Mul(lowA, x), Mul(lowB, x1)), Mul(lowP, y1));
      const __m128 high = Add(Add(Mul(highA, low), Mul(highB, y1)), Mul(highP, y2));
      // Uses s3 from the previous frame: with s3 at 0.5 and e at 0.1, s4 grows by 0.05 before s3
      // moves.
      s4 = Add(s4, Mul(e, s3));
      // y2 is still the previous frame's high-shelf output here, so the history updates must stay
      // below.
      const __m128 drive = Add(Add(Add(Mul(m, high), Mul(m2, y2)), Mul(d, s3)), Mul(k, s4));
      s3 = Add(s3, Mul(fr, drive));
      const __m128 out = Add(Mul(u, high), Mul(g, s3));
      x1 = x;
      y1 = low;
      y2 = high;
      _mm_store_ps(target + 4 * i, Add(_mm_load_ps(target + 4 * i), out));
      // Measures what this part adds, not the bus sum, so parts mixed earlier don't raise its
      // level.
      peak = _mm_max_ps(peak, out);
    }
    _mm_store_ps(f.x1, x1);
    _mm_store_ps(f.y1, y1);
    _mm_store_ps(f.y2, y2);
    _mm_store_ps(f.s3, s3);
    _mm_store_ps(f.s4, s4);
  }
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, peak);
  // Lanes 2 and 3 are the sends and stay out of the result.
  return lanes[0] > lanes[1] ? lanes[0] : lanes[1];
}
