#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/effects/BlockRamp.h"
#include "engine/effects/EffectSetup.h"
#include "engine/effects/ReverbNetwork.h"

class COutputStage;

// Reverb type 4, a plate-like figure-of-eight network: a pre-delay, two input
// diffusers of three all-passes each and two tanks in a ring, each tank's tail
// feeding the other; sixteen weighted taps per side and a one-pole high cut.
class CReverbAlgoB {
 public:
  static constexpr uint32_t kRingSize = 32768;
  static constexpr int kParamCount = 20;

  // The lines of the network; each has a fixed write offset and a read
  // offset that follows the size.
  enum Line : int {
    kInputA1,
    kInputA2,
    kInputA3,
    kInputB1,
    kInputB2,
    kInputB3,
    kTank1AllPass1,
    kTank1Delay1,
    kTank1AllPass2,
    kTank1Delay2,
    kTank2AllPass1,
    kTank2Delay1,
    kTank2AllPass2,
    kTank2Delay2,
    kTank2AllPass3,
    kTank2Delay3,
    kLineCount
  };
  // Taps per side in the order of summation; one of them on each side is the
  // other side's input diffuser output.
  static constexpr int kTapsPerSide = 16;
  static constexpr int kLeftInputTap = 6;   // yB
  static constexpr int kRightInputTap = 0;  // yA

  CReverbAlgoB();
  virtual ~CReverbAlgoB();
  CReverbAlgoB(const CReverbAlgoB&) = delete;
  CReverbAlgoB& operator=(const CReverbAlgoB&) = delete;

  bool Init(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void ApplyParams(const uint16_t* block, uint32_t mask, bool apply);
  void Clear();
  void InitTopology();
  void Process();
  void RampInputGain(float target) { m_inputRamp.Start(target, m_framesPerBlock); }
  void RampOutputLevel(float target) { m_outputRamp.Start(target, m_framesPerBlock); }

  const uint16_t* GetParams() const { return m_params; }

  // The live network, for inspection.
  uint32_t WriteOffset(int line) const { return m_write[line]; }
  uint32_t ReadOffset(int line) const { return m_read[line]; }
  uint32_t PreDelayRead() const { return m_preDelayRead; }
  // Tap i of a side (0 left, 1 right), in the order of summation.
  uint32_t TapOffset(int side, int i) const { return m_tapOffsets[i][side]; }
  float TimeGain() const { return m_g; }
  const ReverbAllPass& InputGain(int line) const { return m_inputGains[line]; }
  const ReverbAllPass& TankGain() const { return m_tankGain; }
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
  // One frame of the network up to the output taps; gives the outputs of
  // the two input diffusers.
  inline void RunNetwork(const Ring& m, float input, float& yA, float& yB);
  inline float Tap(const Ring& m, int i, int side, float input) const {
    return m_tapIsInput[i][side] ? input : m[m_tapOffsets[i][side]];
  }
  void ProcessSse();
  void Process3dNow();

  uint16_t m_params[kParamCount] = {};
  uint32_t m_framesPerBlock = kEngineBlock;
  uint32_t m_sampleRate = 44100;
  EffectFrame* m_bus = nullptr;
  alignas(16) float m_memory[kRingSize];
  uint32_t m_writePos = 0;
  CEffectSaveArea m_saveArea;
  uint32_t m_cpuFlags = 0;

  uint32_t m_write[kLineCount] = {};
  uint32_t m_read[kLineCount] = {};
  uint32_t m_preDelayWrite = 0;
  uint32_t m_preDelayRead = 1;
  uint32_t m_tapOffsets[kTapsPerSide][2] = {};
  bool m_tapIsInput[kTapsPerSide][2] = {};
  alignas(16) float m_tapGains[kTapsPerSide][4] = {};  // left, right, 0, 0

  ReverbAllPass m_inputGains[kTank1AllPass1];  // A1..A3, B1..B3
  ReverbAllPass m_tankGain;
  float m_g = 0.0f, m_negG = 0.0f, m_bassGain = 0.0f;
  ReverbTankFilters m_filters;
  float m_bassB = 0.0f, m_bassA = 0.0f;
  float m_cutIn = 1.0f, m_cutFeedback = 0.0f;

  ReverbTankState m_tank1, m_tank2;
  float m_bassState = 0.0f;
  float m_cutLeft = 0.0f, m_cutRight = 0.0f;

  BlockRamp m_inputRamp;
  BlockRamp m_outputRamp;
};
