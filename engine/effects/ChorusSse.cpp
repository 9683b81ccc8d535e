// The SSE build of the chorus and delay loops: the frame's four lanes are one
// register. Tap positions are never negative, so the truncating conversion
// floors them; the control register keeps rounding to nearest, since a
// rounding-down mode would also round every sum and product of the loop and
// part it from the 3DNow! build.
#include <xmmintrin.h>

#include <cmath>

#include "engine/effects/Chorus.h"
#include "platform/FpStateGuard.h"

namespace {
// The ring size is a power of two, so the mask wraps positions, even after the unsigned write
// position has passed below zero.
constexpr uint32_t kMask = CChorus::kRingSize - 1;

// Interpolates between two neighbouring samples: position 10.25 takes three quarters of the sample
// 10 frames back and one quarter of the one 11 back. At k = 65535 the neighbour is the guard
// element.
inline float Tap(const float* memory, uint32_t w, float position) {
  const int32_t n = _mm_cvttss_si32(_mm_set_ss(position));
  const float f = position - static_cast<float>(n);
  const uint32_t k = (w + static_cast<uint32_t>(n)) & kMask;
  return memory[k] + (memory[k + 1] - memory[k]) * f;
}
}  // namespace

void CChorus::RenderChorusSse() {
  CFpStateGuard fpState;
  float* lanes = &m_bus[0].left;
  float p = m_lfoPhase;
  float level = m_levelRamp.current, fade = m_fadeRamp.current, send = m_sendRamp.current;
  float x1 = m_filterX1, y1 = m_filterY1;
  uint32_t w = m_writePos;
  for (uint32_t i = 0; i < m_framesPerBlock; ++i) {
    // The absolute value turns the sawtooth phase into a triangle between 0 and 1, so the delay
    // sweeps from m_preDelay to m_preDelay + m_depth and back.
    const float a = std::fabs(p) * m_depth + m_preDelay;
    float q = p + m_phaseOffset;
    // Phase 0.8 with an offset of 0.5 gives 1.3 and wraps to -0.7.
    if (q > 1.0f) q = q - 2.0f;
    const float b = std::fabs(q) * m_depth + m_preDelay;
    const float first = Tap(m_memory, w, a);
    const float second = Tap(m_memory, w, b);
    // The aligned load and store need the bus on a 16-byte boundary.
    __m128 frame = _mm_load_ps(lanes + 4 * i);
    const float chorusSend = _mm_cvtss_f32(_mm_shuffle_ps(frame, frame, _MM_SHUFFLE(3, 3, 3, 3)));
    // Arguments run from lane 3 down to lane 0; the zeros leave the chorus-send lane unchanged.
    const __m128 taps = _mm_set_ps(0.0f, first + second, second, first);
    const __m128 gains = _mm_set_ps(0.0f, send, level, level);
    frame = _mm_add_ps(frame, _mm_mul_ps(taps, gains));
    _mm_store_ps(lanes + 4 * i, frame);
    // The fade scales what enters the ring, while level and send scale what leaves it.
    const float x = (first * m_chorusFeedback + chorusSend) * fade;
    const float y = m_filterB0 * x + m_filterB1 * x1 + m_filterA1 * y1;
    x1 = x;
    y1 = y;
    const uint32_t slot = w & kMask;
    m_memory[slot] = y;
    // Keeps the guard equal to slot 0 for Tap.
    if (slot == 0) m_memory[kRingSize] = y;
    level += m_levelRamp.step;
    fade += m_fadeRamp.step;
    send += m_sendRamp.step;
    p = p + m_lfoStep;
    if (p > 1.0f) p = p - 2.0f;
    // Writing downwards makes w + n the sample written n frames ago.
    --w;
  }
  m_lfoPhase = p;
  m_filterX1 = x1;
  m_filterY1 = y1;
  m_writePos = w;
}

void CChorus::RenderDelaySse() {
  CFpStateGuard fpState;
  float* lanes = &m_bus[0].left;
  float level = m_levelRamp.current, fade = m_fadeRamp.current, send = m_sendRamp.current;
  float x1 = m_dampX1, y1 = m_dampY1;
  uint32_t w = m_writePos;
  for (uint32_t i = 0; i < m_framesPerBlock; ++i) {
    const float c = m_memory[(w + m_centreTap) & kMask] * m_centreLevel;
    const float left = m_memory[(w + m_leftTap) & kMask] * m_leftLevel + c;
    const float right = m_memory[(w + m_rightTap) & kMask] * m_rightLevel + c;
    __m128 frame = _mm_load_ps(lanes + 4 * i);
    const float chorusSend = _mm_cvtss_f32(_mm_shuffle_ps(frame, frame, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128 outs = _mm_set_ps(0.0f, left + right, right, left);
    const __m128 gains = _mm_set_ps(0.0f, send, level, level);
    frame = _mm_add_ps(frame, _mm_mul_ps(outs, gains));
    _mm_store_ps(lanes + 4 * i, frame);
    // Only the centre tap, already scaled by its level, is damped and fed back.
    const float y = m_dampB0 * c + m_dampB1 * x1 + m_dampA1 * y1;
    x1 = c;
    y1 = y;
    const uint32_t slot = w & kMask;
    // The guard is not updated, since these taps are whole frames; a change to the chorus clears
    // it first.
    m_memory[slot] = (y * m_delayFeedback + chorusSend) * fade;
    level += m_levelRamp.step;
    fade += m_fadeRamp.step;
    send += m_sendRamp.step;
    --w;
  }
  m_dampX1 = x1;
  m_dampY1 = y1;
  m_writePos = w;
}
