#pragma once
#include <cstdint>

#include "common/EffectFrame.h"

class COutputStage;

// The 512-byte aligned save area every effect block holds for the
// multimedia state; allocated with the effect, freed with it.
class CEffectSaveArea {
 public:
  CEffectSaveArea();
  ~CEffectSaveArea();
  CEffectSaveArea(const CEffectSaveArea&) = delete;
  CEffectSaveArea& operator=(const CEffectSaveArea&) = delete;

  // False, after showing `errorText` in an error box, when the area could
  // not be allocated.
  bool Ready(const char* errorText) const;

 private:
  void* m_area = nullptr;
};

// Takes block length, rate (32000 Hz under light load) and bus 0 from the
// output stage; false, changing nothing, when the rate is not one the
// effect tables have. No stage leaves everything as it is.
bool TakeOutputStage(COutputStage* outputStage, uint32_t& framesPerBlock, uint32_t& sampleRate, EffectFrame*& bus);
