#pragma once
#include <cstdint>

// Crossfade between the partial pairs of a patch: its value weights
// partials 2 and 3, its complement partials 0 and 1.
class CFadeRamp {
 public:
  CFadeRamp() {}
  ~CFadeRamp() {}

  enum : uint32_t { kUp = 0, kDown = 1 };

  int Init(float rate, float block);
  int SetSampleRate(float rate);
  float GetValue(int side) const;
  void SetTime(float seconds);
  void Start(uint32_t direction);
  void SetDirection(uint32_t direction);
  void SetPosition(uint32_t value);
  void SetEnable(uint32_t enable) { m_enable = enable; }
  void Tick();
  int CopyFrom(const CFadeRamp& other);

  uint32_t GetPosition() const { return m_position; }
  uint32_t GetStep() const { return m_step; }
  bool IsRunning() const { return m_running != 0; }

 private:
  float m_rate = 0.0f;
  float m_block = 0.0f;
  uint32_t m_enable = 0;
  uint32_t m_position = 0;
  uint32_t m_step = 0;
  uint32_t m_direction = kUp;
  uint32_t m_running = 0;
};
