// The SSE build of reverb algorithm A: the network runs on single floats and
// the outputs are added to the frame's lanes in one register.
#include <xmmintrin.h>

#include "engine/effects/ReverbAlgoA.h"
#include "platform/FpStateGuard.h"

namespace {
constexpr uint32_t kMask = CReverbAlgoA::kRingSize - 1;

// As w moves down by one per sample, a value written at offset a is found at offset b after b - a
// samples: offsets 0 and 323 make a delay of 323.
struct Ring {
  float* memory;
  uint32_t w;
  float& operator[](uint32_t p) const { return memory[(w + p) & kMask]; }
};

// All-pass step: d = M[r]; v = u + ca d; M[w] = v; result = d + cb v.
inline float AllPass(const Ring& m, uint32_t pw, uint32_t pr, float ca, float cb, float u) {
  const float d = m[pr];
  // With -0.5 and 0.5 the result is 0.5 u + 0.75 d; with both zero it is just d.
  const float v = u + ca * d;
  m[pw] = v;
  return d + cb * v;
}
}  // namespace

void CReverbAlgoA::ProcessSse() {
  CFpStateGuard fpState;
  float* lanes = &m_bus[0].left;
  const uint32_t* p = m_positions;
  const float* c = m_coef;
  float in = m_inputRamp.current, out = m_outputRamp.current;
  float sIn = m_inState, s1 = m_tank1State, s2 = m_tank2State;
  uint32_t w = m_writePos;
  for (uint32_t i = 0; i < m_framesPerBlock; ++i) {
    const Ring m{m_memory, w};
    const float rs = lanes[4 * i + 2];
    // One-pole low-pass on the reverb send, lane 2 of the frame; its output is also its next
    // state.
    const float x = rs * in * m_inputScale * m_inB + m_inA * sIn;
    sIn = x;
    float u = AllPass(m, p[0], p[1], c[0], c[1], x);
    u = AllPass(m, p[2], p[3], c[2], c[3], u);
    u = AllPass(m, p[4], p[5], c[4], c[5], u);
    const float diffused = AllPass(m, p[6], p[7], c[6], c[7], u);
    const float f1 = m_dampB * m[p[19]] + m_dampA * s1;
    s1 = f1;
    // The same diffused input enters both tanks, and each tank feeds back only its own damped end.
    m[p[10]] = AllPass(m, p[8], p[9], c[8], c[9], m_feedback * f1 + diffused);
    m[p[16]] = AllPass(m, p[14], p[15], c[10], c[11], m[p[13]]);
    const float f2 = m_dampB * m[p[31]] + m_dampA * s2;
    s2 = f2;
    m[p[22]] = AllPass(m, p[20], p[21], c[12], c[13], m_feedback * f2 + diffused);
    m[p[28]] = AllPass(m, p[26], p[27], c[14], c[15], m[p[25]]);
    const float left = m[p[11]] + m[p[17]] + m[p[23]] + m[p[29]];
    const float right = m[p[12]] + m[p[18]] + m[p[24]] + m[p[30]];
    // The upper two lanes get zero added, so the sends pass unchanged. The load and store need
    // frames aligned to 16 bytes.
    const __m128 add = _mm_mul_ps(_mm_set_ps(0.0f, 0.0f, right, left), _mm_set1_ps(out));
    _mm_store_ps(lanes + 4 * i, _mm_add_ps(_mm_load_ps(lanes + 4 * i), add));
    in += m_inputRamp.step;
    out += m_outputRamp.step;
    // One step down per frame ages every stored sample by one offset.
    --w;
  }
  m_inState = sIn;
  m_tank1State = s1;
  m_tank2State = s2;
  m_writePos = w;
}
