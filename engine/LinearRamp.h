#pragma once
#include <cstdint>

// The glide ramp of a partial: moves a pitch offset in cents from a start to
// an end value in a given time.
class CLinearRamp {
 public:
  void SetTiming(float rate, float block) {
    m_rate = rate;
    m_block = block;
  }
  void SetSampleRate(float rate) { m_rate = rate; }

  void Reset();
  void Start(float from, float to, float seconds);
  void Tick();

  float GetCurrent() const { return m_current; }
  bool IsActive() const { return m_active != 0; }

 private:
  float m_rate = 0.0f;
  float m_block = 0.0f;
  float m_from = 0.0f;
  float m_to = 0.0f;
  uint32_t m_phase = 0;
  uint32_t m_increment = 0;
  float m_current = 0.0f;
  uint8_t m_active = 0;
};
