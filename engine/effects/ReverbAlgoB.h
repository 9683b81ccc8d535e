#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/effects/BlockRamp.h"

class COutputStage;

// Reverb type 4, the plate-like figure-of-eight network. Its parameters are
// kept, checked and stored; the network itself is not built yet, so the type
// adds nothing to the mix.
class CReverbAlgoB {
 public:
  static constexpr int kParamCount = 20;

  CReverbAlgoB();
  virtual ~CReverbAlgoB();
  CReverbAlgoB(const CReverbAlgoB&) = delete;
  CReverbAlgoB& operator=(const CReverbAlgoB&) = delete;

  bool Init(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void ApplyParams(const uint16_t* block, uint32_t mask, bool apply);
  void Clear() {}
  void Process();
  void RampInputGain(float target) { m_inputRamp.Start(target, m_framesPerBlock); }
  void RampOutputLevel(float target) { m_outputRamp.Start(target, m_framesPerBlock); }

  const uint16_t* GetParams() const { return m_params; }

 private:
  void* m_saveArea = nullptr;
  uint16_t m_params[kParamCount] = {};
  uint32_t m_framesPerBlock = kEngineBlock;
  uint32_t m_sampleRate = 44100;
  EffectFrame* m_bus = nullptr;
  BlockRamp m_inputRamp;
  BlockRamp m_outputRamp;
};
