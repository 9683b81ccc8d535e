#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "common/RelaxedValue.h"
#include "engine/effects/BlockRamp.h"
#include "engine/effects/EffectSetup.h"
#include "platform/CriticalSection.h"

class COutputStage;

// The chorus/delay on bus 0: its chorus-send lane goes through a stereo chorus
// (type 1) or a three-tap delay (type 2) into the left and right lanes and,
// scaled by the send, into the reverb-send lane. A change of type or switch
// fades out over one block, clears the memory in the next and fades in.
class CChorus {
 public:
  static constexpr uint32_t kRingSize = 65536;
  static constexpr int kParamCount = 20;

  CChorus();
  ~CChorus();
  CChorus(const CChorus&) = delete;
  CChorus& operator=(const CChorus&) = delete;

  // With a stage: binds bus 0 and the rate; with null: restores the defaults.
  bool Open(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void SetSwitch(uint8_t on);
  void SetType(uint32_t type);
  void SetLevel(uint32_t value);
  void SetSendToReverb(uint32_t value);
  void ApplyParams(const uint16_t* block, uint32_t mask, bool noEdit);
  void SetParamBlock(const uint16_t* block);
  void Process();

  uint32_t GetSampleRate() const { return m_sampleRate; }
  uint8_t GetSwitch() const { return m_requestedSwitch; }
  uint32_t GetType() const { return m_requestedType; }
  uint32_t GetLevel() const { return m_level; }
  uint32_t GetSendToReverb() const { return m_send; }
  int32_t GetFadeState() const { return m_fadeState; }
  // The requested type's block (null for a type other than 1 and 2).
  const uint16_t* GetParams() const { return m_requestedType <= 2 ? m_params[m_requestedType] : nullptr; }
  // The block of a type (0 to 2) copied under the unit's lock, for readers on
  // another thread than its setters (the audio thread sets it for bound
  // controllers); false, with zeros, for a type without one.
  bool CopyParams(uint32_t type, uint16_t out[kParamCount]) const;

  // Read and written by the preset bank; read by the model without the lock.
  uint16_t m_params[3][kParamCount] = {};
  CRelaxedValue<uint32_t> m_presetIndex = 0;
  CRelaxedValue<uint32_t> m_edited = 0;

 private:
  void Render(uint32_t type);
  void RenderChorusSse();
  void RenderDelaySse();
  void RenderChorus3dNow();
  void RenderDelay3dNow();
  void FinishRamps();
  void RampFade(float target) { m_fadeRamp.Start(target, m_framesPerBlock); }
  void RampLevel(float target) { m_levelRamp.Start(target, m_framesPerBlock); }
  void RampSend(float target) { m_sendRamp.Start(target, m_framesPerBlock); }
  void ClearMemory();
  void SetDefaults();
  void ApplyEntry(uint32_t type, int index, uint16_t value);

  void SetChorusRate(uint16_t v);
  void SetChorusDepth(uint16_t v);
  void SetChorusFeedback(uint16_t v);
  void SetChorusPhase(uint16_t v);
  void SetChorusPreDelay(uint16_t v);
  void CalcChorusFilter(uint16_t filterType, uint16_t cutoff);
  void SetDelayTap(uint16_t ms, uint32_t& tap);
  void SetDelayHfDamp(uint16_t v);
  void SetDelayFeedback(uint16_t v);
  void SetDelayLevel(uint16_t v, float& level);

  CRelaxedValue<int32_t> m_fadeState = 0;
  CRelaxedValue<uint32_t> m_requestedType = 1;
  uint32_t m_currentType = 1;
  CRelaxedValue<uint8_t> m_requestedSwitch = 1;
  uint8_t m_currentSwitch = 1;
  CRelaxedValue<uint32_t> m_send = 0;
  float m_sendGain = 0.0f;
  CRelaxedValue<uint32_t> m_level = 0;
  float m_levelGain = 0.0f;
  CEffectSaveArea m_saveArea;
  uint32_t m_cpuFlags = 0;
  alignas(16) float m_memory[kRingSize + 1];  // the ring and its guard element
  uint32_t m_writePos = 0;
  uint32_t m_framesPerBlock = kEngineBlock;
  uint32_t m_sampleRate = 44100;
  EffectFrame* m_bus = nullptr;

  float m_lfoPhase = 0.0f;
  float m_lfoStep = 0.0f;
  float m_phaseOffset = 0.0f;
  float m_depth = 0.0f;
  float m_preDelay = 0.0f;
  float m_chorusFeedback = 0.0f;
  float m_filterB0 = 1.0f, m_filterB1 = 0.0f, m_filterA1 = 0.0f;
  float m_filterX1 = 0.0f, m_filterY1 = 0.0f;

  uint32_t m_centreTap = 1, m_leftTap = 1, m_rightTap = 1;
  float m_centreLevel = 0.0f, m_leftLevel = 0.0f, m_rightLevel = 0.0f;
  float m_dampB0 = 1.0f, m_dampB1 = 0.0f, m_dampA1 = 0.0f;
  float m_dampX1 = 0.0f, m_dampY1 = 0.0f;
  float m_delayFeedback = 0.0f;

  BlockRamp m_sendRamp;
  BlockRamp m_fadeRamp;
  BlockRamp m_levelRamp;
  mutable CCriticalSection m_lock;
};
