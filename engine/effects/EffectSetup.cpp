/*
 * Gives effect blocks their common setup: an aligned save area, freed by its owner, and the stream
 * settings read from the output stage.
 */
#include "engine/effects/EffectSetup.h"

#include "common/ErrorBox.h"
#include "engine/OutputStage.h"
#include "engine/effects/EffectTables.h"
#include "platform/AlignedMemory.h"

namespace {
constexpr size_t kSaveAreaBytes = 512;
}  // namespace

CEffectSaveArea::CEffectSaveArea() : m_area(AlignedAlloc(kSaveAreaBytes, 16)) {}

CEffectSaveArea::~CEffectSaveArea() { AlignedFree(m_area); }

bool CEffectSaveArea::Ready(const char* errorText) const {
  if (m_area != nullptr) return true;
  ShowErrorBox(errorText);
  return false;
}

bool TakeOutputStage(COutputStage* outputStage, uint32_t& framesPerBlock, uint32_t& sampleRate, EffectFrame*& bus) {
  if (outputStage == nullptr) return true;
  // Light load overrides the host rate before the check, so a 96000 Hz host passes as 32000 then
  // and is refused otherwise.
  const uint32_t rate = outputStage->IsLightLoad() ? 32000u : outputStage->GetHostRate();
  if (EffectRateRow(rate) < 0) return false;
  framesPerBlock = outputStage->GetBlockLength();
  sampleRate = rate;
  bus = outputStage->Bus(0);
  return true;
}
