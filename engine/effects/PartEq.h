#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/LevelMeters.h"
#include "platform/CriticalSection.h"

class COutputStage;

// Filter states and coefficients of one part, each held four times (one per
// lane of a frame: left, right, reverb send, chorus send).
struct alignas(16) PartEqFilterBlock {
  float x1[4];  // previous input
  float y1[4];  // previous low-shelf output
  float y2[4];  // previous high-shelf output
  float s3[4];  // middle band integrators
  float s4[4];
  float lowA[4], lowB[4], lowP[4];
  float highA[4], highB[4], highP[4];
  float midM[4], midM2[4], midF[4], midD[4], midE[4], midK[4], midG[4], midU[4];
};

// The three-band equaliser of each part (low shelf, high shelf, peaking middle
// band) and the mix of every part that has a group of its own into its bus.
class CPartEq {
 public:
  CPartEq();
  virtual ~CPartEq();
  CPartEq(const CPartEq&) = delete;
  CPartEq& operator=(const CPartEq&) = delete;

  bool Open(uint32_t rate, uint32_t block, const uint8_t* groupUsed, COutputStage* outputStage, LevelMeters* meters);
  bool SetSampleRate(uint32_t rate);
  void SetSwitch(int part, uint8_t on);
  void SetLowGain(int part, uint32_t gain);
  void SetHighGain(int part, uint32_t gain);
  void SetMidGain(int part, uint32_t gain);
  void SetMidFrequency(int part, uint32_t index);
  void SetMidQ(int part, uint32_t index);
  void Process();

  // The stream renderer gives a part with its switch on a group of its own.
  const uint8_t* Switches() const { return m_switch; }
  uint32_t GetSampleRate() const { return m_rate; }
  uint32_t GetLowGain(int part) const { return m_lowGain[part]; }
  uint32_t GetHighGain(int part) const { return m_highGain[part]; }
  uint32_t GetMidGain(int part) const { return m_midGain[part]; }
  uint32_t GetMidFrequency(int part) const { return m_midFrequency[part]; }
  uint32_t GetMidQ(int part) const { return m_midQ[part]; }
  const PartEqFilterBlock& FilterBlock(int part) const { return m_filters[part]; }

 private:
  static constexpr uint32_t kMaxGain = 30;
  static constexpr uint32_t kFlat = 15;

  void CalcLowShelf(int part, uint32_t gain);
  void CalcHighShelf(int part, uint32_t gain);
  void CalcMid(int part, uint32_t frequency, uint32_t gain, uint32_t q);
  void CalcAll();
  void ClearBuses();
  void MixParts(bool sse, bool routed);

  // Adds one part's block to its destination, through the filter when `filter`.
  // Returns the largest left or right value added (at least 0).
  float MixPartSse(int part, EffectFrame* destination, bool filter);
  float MixPart3dNow(int part, EffectFrame* destination, bool filter);

  uint32_t m_block = kEngineBlock;
  uint32_t m_rate = 0;
  COutputStage* m_outputStage = nullptr;
  void* m_saveArea = nullptr;
  const uint8_t* m_groupUsed = nullptr;
  uint8_t m_switch[kPartCount] = {};
  uint8_t m_previousSwitch[kPartCount] = {};
  PartEqFilterBlock* m_filters = nullptr;
  uint32_t m_lowGain[kPartCount] = {};
  uint32_t m_highGain[kPartCount] = {};
  uint32_t m_midFrequency[kPartCount] = {};
  uint32_t m_midGain[kPartCount] = {};
  uint32_t m_midQ[kPartCount] = {};
  LevelMeters* m_meters = nullptr;
  uint32_t m_cpuFlags = 0;
  CCriticalSection m_lock;
};
