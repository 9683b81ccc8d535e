/*
 * Holds the parameters, the derived coefficients and the delay ring of one reverb network. The
 * setters write the coefficients and offsets, and Process reads them for one block at a time,
 * adding its output to the bus taken in Init. The ring is part of the object and takes 128 KiB.
 */
#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/effects/BlockRamp.h"
#include "engine/effects/EffectSetup.h"

class COutputStage;

// Reverb type 1: eight characters on one network, an input low-pass, a chain
// of four diffuser stages and two feedback tanks; characters 0..5 are reverbs
// in three sizes, 6 and 7 feedback delays.
class CReverbAlgoA {
 public:
  // Has to stay a power of two, because positions are wrapped with a mask of size - 1.
  static constexpr uint32_t kRingSize = 32768;
  static constexpr int kParamCount = 20;

  CReverbAlgoA();
  ~CReverbAlgoA();
  CReverbAlgoA(const CReverbAlgoA&) = delete;
  CReverbAlgoA& operator=(const CReverbAlgoA&) = delete;

  bool Init(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void ApplyParams(const uint16_t* block, uint32_t mask, bool apply);
  void Clear();
  void Process();
  // The ramp reaches its target over one block.
  void RampInputGain(float target) { m_inputRamp.Start(target, m_framesPerBlock); }
  void RampOutputLevel(float target) { m_outputRamp.Start(target, m_framesPerBlock); }

  const uint16_t* GetParams() const { return m_params; }
  uint32_t Position(int index) const { return m_positions[index]; }
  float Feedback() const { return m_feedback; }

 private:
  void SetCharacter(uint16_t c);
  void SetTime(uint16_t v);
  void SetDamping(uint16_t v);
  void SetDelayFeedback(uint16_t v);
  void ApplyEntries(const uint16_t* block, uint32_t mask, bool apply);
  void ProcessSse();
  void Process3dNow();

  CEffectSaveArea m_saveArea;
  uint32_t m_cpuFlags = 0;
  uint16_t m_params[kParamCount] = {};
  alignas(16) float m_memory[kRingSize];
  // Counts down by one per sample and may wrap below zero; the mask brings it back into the ring.
  uint32_t m_writePos = 0;
  uint32_t m_framesPerBlock = kEngineBlock;
  uint32_t m_sampleRate = 44100;
  EffectFrame* m_bus = nullptr;
  float m_inputScale = 0.0f;
  float m_inB = 0.0f, m_inA = 0.0f, m_inState = 0.0f;
  float m_dampB = 0.0f, m_dampA = 0.0f, m_tank1State = 0.0f, m_tank2State = 0.0f;
  float m_feedback = 0.0f;
  float m_coef[16] = {};
  // Offsets from the write position; a larger one reaches older samples.
  uint32_t m_positions[32] = {};
  BlockRamp m_inputRamp;
  BlockRamp m_outputRamp;
};
