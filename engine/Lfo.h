#pragma once
#include <array>
#include <cstdint>

#include "engine/GeneratorParams.h"

// Block-rate LFO of a partial: eleven waveforms, a static offset, a delay and
// fade that starts at the key-on or the key-off, and a phase that restarts at
// every note or follows a shared clock.
class CLfo {
 public:
  CLfo() = default;
  ~CLfo() {}

  void SetTiming(float rate, float block) {
    m_rate = rate;
    m_block = block;
  }
  void SetSampleRate(float rate) { m_rate = rate; }

  void Init(LfoParams* params);
  void KeyTrigger();
  void CopyFrom(LfoParams* ownParams, const CLfo& other);
  void Tick();
  static uint32_t NextRandom(uint32_t seed);

  // Read as fields by the generator.
  float m_output = 0.0f;  // value x fade factor
  float m_value = 0.0f;   // waveform value + offset

  // Running state, for tests.
  uint32_t GetPhase() const { return m_phase; }
  uint32_t GetFadeCounter() const { return m_fadeCounter; }
  uint16_t GetRandom() const { return m_random; }
  uint32_t GetCycles() const { return m_cycles; }

 private:
  void DrawRandom();
  float WaveformValue(uint32_t h) const;
  float FadeFactor() const;
  void AdvanceFade();
  uint32_t PhaseIncrement();

  float m_rate = 0.0f;
  float m_block = 0.0f;
  LfoParams* m_params = nullptr;
  uint32_t m_phase = 0;
  uint8_t m_fadeRunning = 0;
  uint32_t m_fadeCounter = 0;
  uint16_t m_random = 0;
  uint16_t m_previousRandom = 0;
  uint32_t m_previousPhase = 0;
  uint32_t m_cycles = 0;
  // The phase increment of a block and what it was worked out from: a
  // division a block that the same period, rate and block length repeat.
  float m_incrementPeriod = 0.0f, m_incrementRate = 0.0f, m_incrementBlock = 0.0f;
  uint32_t m_increment = 0;
  bool m_incrementKnown = false;
};

// 0.5 x sin(2 pi i / 256), i = 0..256.
extern const std::array<float, 257> kLfoSine;
