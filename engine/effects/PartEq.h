#pragma once
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/LevelMeters.h"
#include "platform/CriticalSection.h"

class COutputStage;

// The three-band equaliser of each part and the mix of the parts that have
// groups of their own into their buses. Not yet equalising: every such part
// is added to its bus unchanged.
class CPartEq {
 public:
  CPartEq() = default;
  ~CPartEq() = default;
  CPartEq(const CPartEq&) = delete;
  CPartEq& operator=(const CPartEq&) = delete;

  bool Open(uint32_t rate, uint32_t block, const uint8_t* groupUsed, COutputStage* outputStage, LevelMeters* meters);
  bool SetSampleRate(uint32_t rate);
  void SetSwitch(int part, uint8_t on);
  void Process();

  // The stream renderer gives a part with its switch on a group of its own.
  const uint8_t* Switches() const { return m_switch; }
  uint32_t GetSampleRate() const { return m_rate; }

 private:
  CCriticalSection m_lock;
  uint32_t m_rate = 0;
  uint32_t m_block = 0;
  const uint8_t* m_groupUsed = nullptr;
  COutputStage* m_outputStage = nullptr;
  LevelMeters* m_meters = nullptr;
  uint8_t m_switch[kPartCount] = {};
  uint8_t m_previousSwitch[kPartCount] = {};
};
