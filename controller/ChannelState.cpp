/*
 * Resets a channel's MIDI state and derives its bend in cents. Range and value may arrive in
 * either order, because each setter recomputes the cents from both. The bend's reset writes
 * matching derived values directly.
 */
#include "controller/ChannelState.h"

#include <algorithm>
#include <cstring>

#include "common/MidiNumbers.h"

void CNoteCounter::Clear() { std::memset(m_counts, 0, sizeof m_counts); }

void CControllerValues::Reset() {
  std::memset(m_values, 0, sizeof m_values);
  m_values[MidiCc::kBreath] = 20;
  m_values[MidiCc::kVolume] = 127;
  m_values[MidiCc::kPan] = 64;
  m_values[MidiCc::kExpression] = 127;
}

void CPitchBendState::Reset() {
  m_rangeSemitones = 2;
  m_rangeFine = 0;
  m_value = MidiValue::kCentre14;
  m_rangeCents = 200.0f;
  m_currentCents = 0.0f;
}

void CPitchBendState::SetRange(int32_t semitones, int32_t fine) {
  m_rangeSemitones = semitones;
  m_rangeFine = fine;
  Recompute();
}

void CPitchBendState::SetValue(int32_t value) {
  m_value = std::clamp(value, 0, MidiValue::kMax14);
  Recompute();
}

// 8191 steps above the centre and 8192 at and below it, so that both ends
// reach the full range.
void CPitchBendState::Recompute() {
  // 0.0078125 is 1/128: 2 semitones with fine 64 give 200 + 50 = 250 cents.
  m_rangeCents = static_cast<float>(m_rangeSemitones) * 100.0f + static_cast<float>(m_rangeFine) * 100.0f * 0.0078125f;
  const int32_t offset = m_value - MidiValue::kCentre14;
  // With a 200-cent range, value 16383 gives 200 * 8191 / 8191 = 200 and value 0 gives -200.
  const float divisor = offset >= 1 ? 8191.0f : 8192.0f;
  m_currentCents = m_rangeCents * static_cast<float>(offset) / divisor;
}

void CChannelState::Reset() {
  m_noteCounter.Clear();
  m_controllers.Reset();
  m_bend.Reset();
  m_channelPressure = 0;
}
