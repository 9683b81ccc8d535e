#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/effects/BlockRamp.h"
#include "engine/effects/EffectSetup.h"
#include "engine/effects/ReverbNetwork.h"

class COutputStage;

// Reverb types 2 and 3: a figure-of-eight network with two layouts of its
// lines (bank 0, and bank 1 with lines about twice as long), each bank with
// its own block of the ten parameters of algorithm B. Selecting a bank
// rebuilds the layout, clears the memory and converts that bank's block.
class CReverbAlgoC {
 public:
  static constexpr uint32_t kRingSize = 65536;
  static constexpr int kParamCount = 20;
  static constexpr uint32_t kBankInForce = 9999;

  // The lines of the network; each has a write offset and a read offset.
  enum Line : int {
    kInputL1,
    kInputL1Delay,
    kInputL2,
    kInputR1,
    kInputR1Delay,
    kInputR2,
    kRightAllPass1,
    kRightDelay1,
    kRightAllPass2,
    kRightDelay2,
    kRightAllPass3,
    kRightDelay3,
    kLeftAllPass1,
    kLeftDelay1,
    kLeftAllPass2,
    kLeftDelay2,
    kLeftAllPass3,
    kLeftDelay3,
    kLineCount
  };
  // Taps per side: eight on the left tank, then seven on the right tank.
  static constexpr int kTapsPerSide = 15;
  static constexpr int kLeftTankTaps = 8;

  CReverbAlgoC();
  virtual ~CReverbAlgoC();
  CReverbAlgoC(const CReverbAlgoC&) = delete;
  CReverbAlgoC& operator=(const CReverbAlgoC&) = delete;

  bool Init(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void SelectBank(uint32_t bank);
  void InitTopology();
  void ApplyParams(const uint16_t* block, uint32_t mask, uint32_t bank, bool apply);
  void Process();
  void RampInputGain(float target) { m_inputRamp.Start(target, m_framesPerBlock); }
  void RampOutputLevel(float target) { m_outputRamp.Start(target, m_framesPerBlock); }

  const uint16_t* GetParams(uint32_t bank) const { return m_params[bank & 1]; }
  uint32_t GetBank() const { return m_bank; }

  // The live network, for inspection.
  uint32_t WriteOffset(int line) const { return m_write[line]; }
  uint32_t ReadOffset(int line) const { return m_read[line]; }
  uint32_t PreDelayRead() const { return m_preDelayRead; }
  // Tap i of a side (0 left, 1 right), in the order of summation.
  uint32_t TapOffset(int side, int i) const { return m_tapOffsets[i][side]; }
  float TimeGain() const { return m_g; }
  const ReverbAllPass& InputGainA() const { return m_inputA; }
  const ReverbAllPass& InputGainC() const { return m_inputC; }
  const ReverbAllPass& TankGain13() const { return m_tank13; }
  const ReverbAllPass& TankGain21() const { return m_tank21; }
  const ReverbTankFilters& TankFilters() const { return m_filters; }
  float HighCutInput() const { return m_cutIn; }
  float HighCutFeedback() const { return m_cutFeedback; }

 private:
  using Ring = ReverbRing<kRingSize>;

  void Convert(int entry, uint16_t v);
  void SetPreDelay(uint16_t v);
  void SetTime(uint16_t v);
  void SetSize(uint16_t v);
  void SetHighCut(uint16_t v);
  void SetDensity(uint16_t v);
  void SetDiffusion(uint16_t v, int32_t timeGain);
  void SetLowShelf(uint16_t freq, uint16_t gain);
  void SetHighShelf(uint16_t freq, uint16_t gain);
  void ClearStates();
  // One frame of the network up to the output taps; gives the outputs of
  // the two input diffusers.
  inline void RunNetwork(const Ring& m, float input, float& yL, float& yR);
  void ProcessSse();
  void Process3dNow();

  uint16_t m_params[2][kParamCount] = {};
  uint32_t m_framesPerBlock = kEngineBlock;
  uint32_t m_sampleRate = 44100;
  EffectFrame* m_bus = nullptr;
  uint32_t m_bank = 0;
  alignas(16) float m_memory[kRingSize];
  uint32_t m_writePos = 0;
  CEffectSaveArea m_saveArea;
  uint32_t m_cpuFlags = 0;

  uint32_t m_write[kLineCount] = {};
  uint32_t m_read[kLineCount] = {};
  uint32_t m_preDelayRead = 1;
  uint32_t m_tapOffsets[kTapsPerSide][2] = {};
  alignas(16) float m_tapGains[kTapsPerSide][4] = {};  // left, right, 0, 0
  float m_crossGain = 0.0f;                            // of the other side's input diffuser output

  ReverbAllPass m_inputA, m_inputC;  // input all-passes 1 and 2 of each side
  ReverbAllPass m_tank13, m_tank21;  // tank all-pass 1, and all-passes 2 and 3
  float m_g = 0.0f, m_negG = 0.0f, m_bassGain = 0.0f;
  ReverbTankFilters m_filters;
  float m_bassB = 0.0f, m_bassA = 0.0f;
  float m_cutIn = 1.0f, m_cutFeedback = 0.0f;

  ReverbTankState m_leftTank, m_rightTank;
  float m_bassState = 0.0f;
  float m_cutLeft = 0.0f, m_cutRight = 0.0f;

  BlockRamp m_inputRamp;
  BlockRamp m_outputRamp;
};
