#pragma once
#include <cstdint>

#include "platform/CriticalSection.h"

class COutputStage;

// The reverb unit on bus 0. Not yet built: it adds nothing to the mix.
class CReverb {
 public:
  CReverb() = default;
  ~CReverb() = default;
  CReverb(const CReverb&) = delete;
  CReverb& operator=(const CReverb&) = delete;

  // With a stage: binds bus 0 and the rate; without one: restores the defaults.
  bool Open(COutputStage* outputStage);
  bool SetSampleRate(uint32_t rate);
  void Process() {}

  uint32_t GetSampleRate() const { return m_rate; }

 private:
  CCriticalSection m_lock;
  COutputStage* m_outputStage = nullptr;
  uint32_t m_rate = 0;
};
