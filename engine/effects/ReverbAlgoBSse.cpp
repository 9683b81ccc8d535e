// The SSE build of reverb algorithm B: the network runs on single floats; the
// left and right tap sums, the high cut and the mix into the bus run in two
// lanes of one register.
#include <xmmintrin.h>

#include "engine/effects/ReverbAlgoBNetwork.h"
#include "platform/FpStateGuard.h"

void CReverbAlgoB::ProcessSse() {
  CFpStateGuard fpState;
  float* lanes = &m_bus[0].left;
  const __m128 cutIn = _mm_set_ps(0.0f, 0.0f, m_cutIn, m_cutIn);
  const __m128 cutFeedback = _mm_set_ps(0.0f, 0.0f, m_cutFeedback, m_cutFeedback);
  __m128 cut = _mm_set_ps(0.0f, 0.0f, m_cutRight, m_cutLeft);
  float in = m_inputRamp.current, out = m_outputRamp.current;
  uint32_t w = m_writePos;
  for (uint32_t i = 0; i < m_framesPerBlock; ++i) {
    const Ring m{m_memory, w};
    float* frame = lanes + 4 * i;
    float yA, yB;
    RunNetwork(m, frame[2] * in, yA, yB);

    // Each side hears the other side's input diffuser among its taps.
    __m128 sum = _mm_setzero_ps();
    for (int t = 0; t < kTapsPerSide; ++t) {
      const __m128 taps = _mm_set_ps(0.0f, 0.0f, Tap(m, t, 1, yA), Tap(m, t, 0, yB));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_load_ps(m_tapGains[t]), taps));
    }
    cut = _mm_add_ps(_mm_mul_ps(cutIn, sum), _mm_mul_ps(cutFeedback, cut));
    _mm_store_ps(frame, _mm_add_ps(_mm_load_ps(frame), _mm_mul_ps(cut, _mm_set1_ps(out))));
    in += m_inputRamp.step;
    out += m_outputRamp.step;
    --w;
  }
  alignas(16) float state[4];
  _mm_store_ps(state, cut);
  m_cutLeft = state[0];
  m_cutRight = state[1];
  m_writePos = w;
}
