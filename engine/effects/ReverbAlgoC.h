#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/effects/BlockRamp.h"

class COutputStage;

// Reverb types 2 and 3, a figure-of-eight network with two layouts (banks 0
// and 1), each with its own parameter block. The blocks are kept, checked and
// stored; the network itself is not built yet, so these types add nothing.
class CReverbAlgoC {
 public:
  static constexpr int kParamCount = 20;
  static constexpr uint32_t kBankInForce = 9999;

  CReverbAlgoC();
  virtual ~CReverbAlgoC();
  CReverbAlgoC(const CReverbAlgoC&) = delete;
  CReverbAlgoC& operator=(const CReverbAlgoC&) = delete;

  bool Init(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void SelectBank(uint32_t bank);
  void ApplyParams(const uint16_t* block, uint32_t mask, uint32_t bank, bool apply);
  void Process();
  void RampInputGain(float target) { m_inputRamp.Start(target, m_framesPerBlock); }
  void RampOutputLevel(float target) { m_outputRamp.Start(target, m_framesPerBlock); }

  const uint16_t* GetParams(uint32_t bank) const { return m_params[bank & 1]; }
  uint32_t GetBank() const { return m_bank; }

 private:
  void* m_saveArea = nullptr;
  uint16_t m_params[2][kParamCount] = {};
  uint32_t m_framesPerBlock = kEngineBlock;
  uint32_t m_sampleRate = 44100;
  EffectFrame* m_bus = nullptr;
  uint32_t m_bank = 0;
  BlockRamp m_inputRamp;
  BlockRamp m_outputRamp;
};
