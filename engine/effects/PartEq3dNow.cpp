// The 3DNow! build of the part mix: the four lanes of a frame as two pairs of
// floats, the way that instruction set holds them.
#include "engine/OutputStage.h"
#include "engine/effects/PartEq.h"

namespace {
struct Pair {
  float v[2];
};
inline Pair Load(const float* p) { return {{p[0], p[1]}}; }
inline void Store(float* p, Pair a) {
  p[0] = a.v[0];
  p[1] = a.v[1];
}
inline Pair Mul(Pair a, Pair b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
inline Pair Add(Pair a, Pair b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
// On a tie or a NaN the second operand wins, as with _mm_max_ps, so both builds track the peak
// alike.
inline Pair Max(Pair a, Pair b) { return {{a.v[0] > b.v[0] ? a.v[0] : b.v[0], a.v[1] > b.v[1] ? a.v[1] : b.v[1]}}; }
}  // namespace

// Runs the whole block for left and right, then again for the two sends. The halves share no
// state, so their order doesn't matter. Frames are addressed as flat floats: frame 3, half 2
// starts at float 14.
float CPartEq::MixPart3dNow(int part, EffectFrame* destination, bool filter) {
  const float* source = &m_outputStage->PartBuffer(part)[0].left;
  float* target = &destination[0].left;
  // Starting from 0 means a block with only negative samples returns 0.
  Pair peak{{0.0f, 0.0f}};
  if (!filter) {
    for (uint32_t i = 0; i < m_block; ++i) {
      for (int half = 0; half < 4; half += 2) {
        const Pair x = Load(source + 4 * i + half);
        Store(target + 4 * i + half, Add(Load(target + 4 * i + half), x));
        if (half == 0) peak = Max(peak, x);
      }
    }
    return peak.v[0] > peak.v[1] ? peak.v[0] : peak.v[1];
  }
  PartEqFilterBlock& f = m_filters[part];
  for (int half = 0; half < 4; half += 2) {
    // The states work in locals during the loop and go back to the block afterwards, so the next
    // call continues where this one stopped.
    Pair x1 = Load(f.x1 + half), y1 = Load(f.y1 + half), y2 = Load(f.y2 + half);
    Pair s3 = Load(f.s3 + half), s4 = Load(f.s4 + half);
    const Pair lowA = Load(f.lowA + half), lowB = Load(f.lowB + half), lowP = Load(f.lowP + half);
    const Pair highA = Load(f.highA + half), highB = Load(f.highB + half), highP = Load(f.highP + half);
    const Pair m = Load(f.midM + half), m2 = Load(f.midM2 + half), fr = Load(f.midF + half);
    const Pair d = Load(f.midD + half), e = Load(f.midE + half), k = Load(f.midK + half);
    const Pair g = Load(f.midG + half), u = Load(f.midU + half);
    for (uint32_t i = 0; i < m_block; ++i) {
      const Pair x = Load(source + 4 * i + half);
      const Pair low = Add(Add(Mul(lowA, x), Mul(lowB, x1)), Mul(lowP, y1));
      // y1 serves twice: as the low shelf's previous output and as the high shelf's previous
      // input. It may therefore be replaced only after both lines have used it.
      const Pair high = Add(Add(Mul(highA, low), Mul(highB, y1)), Mul(highP, y2));
      // s4 takes in s3 before s3 is updated below; swapping the two steps would change the filter.
      s4 = Add(s4, Mul(e, s3));
      const Pair drive = Add(Add(Add(Mul(m, high), Mul(m2, y2)), Mul(d, s3)), Mul(k, s4));
      s3 = Add(s3, Mul(fr, drive));
      // The band is added to the shelved signal, so a zero midG leaves only the shelves.
      const Pair out = Add(Mul(u, high), Mul(g, s3));
      x1 = x;
      y1 = low;
      y2 = high;
      Store(target + 4 * i + half, Add(Load(target + 4 * i + half), out));
      if (half == 0) peak = Max(peak, out);
    }
    Store(f.x1 + half, x1);
    Store(f.y1 + half, y1);
    Store(f.y2 + half, y2);
    Store(f.s3 + half, s3);
    Store(f.s4 + half, s4);
  }
  // The multimedia state clear of the original instruction set has nothing to do here.
  return peak.v[0] > peak.v[1] ? peak.v[0] : peak.v[1];
}
