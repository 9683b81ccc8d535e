#include "engine/effects/Reverb.h"

#include "common/ScopedLock.h"
#include "engine/OutputStage.h"

namespace {
bool IsInternalRate(uint32_t rate) { return rate == 32000 || rate == 44100 || rate == 48000; }
}  // namespace

bool CReverb::Open(COutputStage* outputStage) {
  CScopedLock lock(m_lock);
  if (outputStage == nullptr) return true;
  m_outputStage = outputStage;
  m_rate = outputStage->IsLightLoad() ? 32000 : outputStage->GetHostRate();
  return true;
}

bool CReverb::SetSampleRate(uint32_t rate) {
  if (!IsInternalRate(rate)) return false;
  CScopedLock lock(m_lock);
  m_rate = rate;
  return true;
}
