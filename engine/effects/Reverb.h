#pragma once
#include <cstdint>

#include "common/RelaxedValue.h"
#include "engine/effects/ReverbAlgoA.h"
#include "engine/effects/ReverbAlgoB.h"
#include "engine/effects/ReverbAlgoC.h"
#include "platform/CriticalSection.h"

class COutputStage;

// The reverb on bus 0: the reverb-send lane goes through the algorithm of the
// current type (1 A, 2 and 3 C with bank 0 or 1, 4 B) into the left and right
// lanes. A change of type or switch fades out, clears and fades in.
class CReverb {
 public:
  static constexpr int kParamCount = 20;

  CReverb();
  virtual ~CReverb();
  CReverb(const CReverb&) = delete;
  CReverb& operator=(const CReverb&) = delete;

  // With a stage: initialises the algorithms on bus 0; with null: restores the defaults.
  bool Open(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void SetLevel(uint32_t value);
  void SetType(uint32_t type);
  void SetSwitch(uint8_t on);
  void ApplyParams(const uint16_t* block, uint32_t mask, bool apply, bool noEdit);
  const uint16_t* GetParams() const;
  // That block copied under the unit's lock, for readers on another thread
  // than its setters (the audio thread sets it for bound controllers); false,
  // with zeros, for a type without one.
  bool CopyParams(uint16_t out[kParamCount]) const;
  void SetParamsDeferred(const uint16_t* block, uint32_t mask);
  void Process();

  uint32_t GetSampleRate() const { return m_sampleRate; }
  uint32_t GetLevel() const { return m_level; }
  uint8_t GetSwitch() const { return m_requestedSwitch; }
  uint32_t GetType() const { return m_requestedType; }
  uint32_t GetFadeState() const { return m_fadeState; }

  // Read and written by the preset bank.
  CRelaxedValue<uint32_t> m_presetIndex = 0;
  CRelaxedValue<uint32_t> m_edited = 0;

 private:
  void RampOutput(float target);
  void RampInput(float target);
  void ClearStep();
  void RenderCurrent();

  float m_levelGain = 0.0f;
  CRelaxedValue<uint8_t> m_level = 0;
  CRelaxedValue<uint8_t> m_requestedSwitch = 1;
  uint8_t m_currentSwitch = 1;
  CRelaxedValue<uint32_t> m_fadeState = 0;
  CRelaxedValue<uint32_t> m_requestedType = 2;
  uint32_t m_currentType = 2;
  CReverbAlgoC m_algoC;
  CReverbAlgoB m_algoB;
  CReverbAlgoA m_algoA;
  uint8_t m_deferredPending = 0;
  uint16_t m_deferredBlock[kParamCount] = {};
  uint16_t m_deferredMask = 0;
  uint8_t m_reinitPending = 0;
  uint32_t m_sampleRate = 44100;
  mutable CCriticalSection m_lock;
};
