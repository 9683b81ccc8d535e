#include "engine/LinearRamp.h"

#include "engine/FloatConvert.h"

void CLinearRamp::Reset() {
  m_active = 0;
  m_current = 0.0f;
}

void CLinearRamp::Start(float from, float to, float seconds) {
  m_from = from;
  m_to = to;
  m_phase = 0;
  m_current = 0.0f;
  if (seconds == 0.0f) {
    m_active = 0;
    return;
  }
  // A glide shorter than one block would wrap the increment to almost
  // nothing and glide for ages; it takes one block instead. Every glide
  // moves by at least one step per block, so it always ends.
  uint32_t increment =
      TruncToU32(static_cast<double>(m_block) / (static_cast<double>(seconds) * m_rate) * 4294967296.0);
  if (increment == 0) increment = 1;
  m_increment = increment;
  m_active = 1;
}

void CLinearRamp::Tick() {
  if (m_active == 0) return;
  const uint32_t next = m_phase + m_increment;
  if (next < m_phase) {
    m_phase = 0xFFFFFFFFu;
    m_current = m_to;
    m_active = 0;
    return;
  }
  m_current = m_from + (m_to - m_from) * (static_cast<float>(m_phase) * (1.0f / 4294967296.0f));
  m_phase = next;
}
