/*
 * Ramps a crossfade position from 0 to just under 2^31, one step per Tick, and stops it at either
 * end. GetValue turns the position into a weight for one side or its complement for the other.
 * Start sets the ramp moving, while setting a direction or a position halts it where it stands.
 */
#include "engine/FadeRamp.h"

#include "engine/FloatConvert.h"

namespace {
constexpr uint32_t kTop = 0x7FFFFFFFu;
constexpr float kScale = 1.0f / 2147483648.0f;
}  // namespace

int CFadeRamp::Init(float rate, float block) {
  m_rate = rate;
  m_block = block;
  m_enable = 0;
  m_step = 0;
  m_direction = kUp;
  m_running = 0;
  SetTime(0.1f);
  return 1;
}

int CFadeRamp::SetSampleRate(float rate) {
  m_rate = rate;
  return 1;
}

float CFadeRamp::GetValue(int side) const {
  if (m_enable == 0) return 1.0f;
  if (side == 1) return static_cast<float>(m_position) * kScale;
  return static_cast<float>(kTop - m_position) * kScale;
}

void CFadeRamp::SetTime(float seconds) {
  // With a rate of 32000, a block of 32 and 0.1 seconds the step is 0.01 of the range, so 100
  // ticks cross it; zero seconds saturate the step.
  m_step = TruncToU32(static_cast<double>(m_block) / (static_cast<double>(seconds) * m_rate) * 2147483648.0);
}

void CFadeRamp::Start(uint32_t direction) {
  m_running = 1;
  m_direction = direction;
}

void CFadeRamp::SetDirection(uint32_t direction) {
  m_running = 0;
  m_direction = direction;
}

void CFadeRamp::SetPosition(uint32_t value) {
  m_running = 0;
  m_position = (value % 256u) << 24;
  // A value of 128 or more would pass the top; the controller sends 0..127.
  if (m_position > kTop) m_position = kTop;
}

void CFadeRamp::Tick() {
  if (m_running == 0) return;
  if (m_direction == kDown) {
    const int64_t next = static_cast<int64_t>(m_position) - m_step;
    if (next < 0) {
      m_position = 0;
      m_running = 0;
      return;
    }
    m_position = static_cast<uint32_t>(next);
    return;
  }
  // The sum is 64-bit because a saturated step would wrap 32 bits and miss the top.
  const uint64_t next = static_cast<uint64_t>(m_position) + m_step;
  if (next > kTop) {
    m_position = kTop;
    m_running = 0;
    return;
  }
  m_position = static_cast<uint32_t>(next);
}

int CFadeRamp::CopyFrom(const CFadeRamp& other) {
  *this = other;
  return 1;
}
