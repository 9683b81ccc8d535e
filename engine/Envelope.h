#pragma once
#include <array>
#include <cstdint>

// Block-rate envelope: five levels, four stage times, one step per engine
// block. Amplitude envelopes (curves on) run their attack through a fixed
// attack curve and are read through an exponential output curve.
class CEnvelope {
 public:
  // Set by the owning generator; curves on for amplitude envelopes only.
  void SetTiming(float blockLength, float rate, bool curves);
  // Recomputes seconds per block; step counts already computed stay.
  void SetSampleRate(float rate);

  bool Init(const float levels[5], const float times[4], uint8_t mode);
  bool CopyFrom(const CEnvelope& other);
  bool NoteOff(float releaseTime, bool forced);
  bool Resume(float time);
  void Tick();
  float GetOutput() const;
  bool IsIdle() const { return m_active == 0; }
  bool IsReleasing() const { return m_stage == 3 && m_holding == 0; }

  // Raw state, for the generator's start values and for tests.
  float GetRawOutput() const { return m_output; }
  uint32_t GetStage() const { return m_stage; }
  bool IsHolding() const { return m_holding != 0; }

  enum : uint8_t { kModeSustain = 0, kModeOneShot = 1 };

 private:
  uint32_t StepsFor(float seconds) const;
  void EnterNextStage();

  float m_secondsPerBlock = 0.0f;
  float m_blockLength = 0.0f;
  uint8_t m_mode = kModeSustain;
  uint32_t m_step = 0;
  float m_levels[5] = {};
  uint8_t m_holding = 0;
  uint32_t m_stage = 4;
  uint32_t m_stepCounts[4] = {};
  float m_slopes[4] = {};
  float m_output = 0.0f;
  uint8_t m_active = 0;
  uint8_t m_curves = 0;
};

extern const uint16_t kEnvAttackCurve[257];
// Entries 0..128 of the output curve, entry 129 a guard copy of 1.0.
extern const std::array<float, 130> kEnvOutputCurve;
