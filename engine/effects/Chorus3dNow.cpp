// The 3DNow! build of the chorus and delay loops: the frame as two pairs of
// floats (left/right, reverb send/chorus send); tap positions are converted by
// truncation, which floors the non-negative positions just the same.
#include <cmath>

#include "engine/effects/Chorus.h"

namespace {
constexpr uint32_t kMask = CChorus::kRingSize - 1;

inline float Tap(const float* memory, uint32_t w, float position) {
  const int32_t n = static_cast<int32_t>(position);
  const float f = position - static_cast<float>(n);
  const uint32_t k = (w + static_cast<uint32_t>(n)) & kMask;
  return memory[k] + (memory[k + 1] - memory[k]) * f;
}

// Adds (a x ga, b x gb) to a pair of lanes.
inline void AddPair(float* lanes, float a, float b, float ga, float gb) {
  lanes[0] = lanes[0] + a * ga;
  lanes[1] = lanes[1] + b * gb;
}
}  // namespace

void CChorus::RenderChorus3dNow() {
  float* lanes = &m_bus[0].left;
  float p = m_lfoPhase;
  float level = m_levelRamp.current, fade = m_fadeRamp.current, send = m_sendRamp.current;
  float x1 = m_filterX1, y1 = m_filterY1;
  uint32_t w = m_writePos;
  for (uint32_t i = 0; i < m_framesPerBlock; ++i) {
    float* frame = lanes + 4 * i;
    const float a = std::fabs(p) * m_depth + m_preDelay;
    float q = p + m_phaseOffset;
    if (q > 1.0f) q = q - 2.0f;
    const float b = std::fabs(q) * m_depth + m_preDelay;
    const float first = Tap(m_memory, w, a);
    const float second = Tap(m_memory, w, b);
    const float chorusSend = frame[3];
    AddPair(frame, first, second, level, level);
    AddPair(frame + 2, first + second, 0.0f, send, 0.0f);
    const float x = (first * m_chorusFeedback + chorusSend) * fade;
    const float y = m_filterB0 * x + m_filterB1 * x1 + m_filterA1 * y1;
    x1 = x;
    y1 = y;
    const uint32_t slot = w & kMask;
    m_memory[slot] = y;
    if (slot == 0) m_memory[kRingSize] = y;
    level += m_levelRamp.step;
    fade += m_fadeRamp.step;
    send += m_sendRamp.step;
    p = p + m_lfoStep;
    if (p > 1.0f) p = p - 2.0f;
    --w;
  }
  m_lfoPhase = p;
  m_filterX1 = x1;
  m_filterY1 = y1;
  m_writePos = w;
  // The multimedia state clear of the original instruction set has nothing to do here.
}

void CChorus::RenderDelay3dNow() {
  float* lanes = &m_bus[0].left;
  float level = m_levelRamp.current, fade = m_fadeRamp.current, send = m_sendRamp.current;
  float x1 = m_dampX1, y1 = m_dampY1;
  uint32_t w = m_writePos;
  for (uint32_t i = 0; i < m_framesPerBlock; ++i) {
    float* frame = lanes + 4 * i;
    const float c = m_memory[(w + m_centreTap) & kMask] * m_centreLevel;
    const float left = m_memory[(w + m_leftTap) & kMask] * m_leftLevel + c;
    const float right = m_memory[(w + m_rightTap) & kMask] * m_rightLevel + c;
    const float chorusSend = frame[3];
    AddPair(frame, left, right, level, level);
    AddPair(frame + 2, left + right, 0.0f, send, 0.0f);
    const float y = m_dampB0 * c + m_dampB1 * x1 + m_dampA1 * y1;
    x1 = c;
    y1 = y;
    const uint32_t slot = w & kMask;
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
