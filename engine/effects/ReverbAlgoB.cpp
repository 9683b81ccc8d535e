#include "engine/effects/ReverbAlgoB.h"

#include <cstring>

#include "common/ErrorBox.h"
#include "engine/OutputStage.h"
#include "engine/effects/EffectTables.h"
#include "engine/effects/ReverbParamRanges.h"
#include "platform/AlignedMemory.h"

namespace {
constexpr uint16_t kDefaults[10] = {10, 64, 7, 19, 127, 127, 19, 36, 0, 36};
}  // namespace

CReverbAlgoB::CReverbAlgoB() { m_saveArea = AlignedAlloc(512, 16); }

CReverbAlgoB::~CReverbAlgoB() { AlignedFree(m_saveArea); }

bool CReverbAlgoB::Init(COutputStage* outputStage) {
  if (m_saveArea == nullptr) {
    ShowErrorBox("Can not allocate memory. {0B2DE203-27F2-460e-AE25-80FD9535AF6C}");
    return false;
  }
  if (outputStage != nullptr) {
    const uint32_t rate = outputStage->IsLightLoad() ? 32000u : outputStage->GetHostRate();
    if (EffectRateRow(rate) < 0) return false;
    m_framesPerBlock = outputStage->GetBlockLength();
    m_sampleRate = rate;
    m_bus = outputStage->Bus(0);
  }
  std::memset(m_params, 0, sizeof(m_params));
  std::memcpy(m_params, kDefaults, sizeof(kDefaults));
  m_inputRamp.Reset();
  m_outputRamp.Reset();
  return true;
}

bool CReverbAlgoB::SetSampleRate(uint32_t rate) {
  if (EffectRateRow(rate) < 0) return false;
  m_sampleRate = rate;
  return true;
}

void CReverbAlgoB::ApplyParams(const uint16_t* block, uint32_t mask, bool /*apply*/) {
  for (int n = 0; n < 10; ++n) {
    if ((mask & (1u << n)) != 0 && block[n] <= kReverbParamMax[n]) m_params[n] = block[n];
  }
}

void CReverbAlgoB::Process() {
  m_inputRamp.Finish();
  m_outputRamp.Finish();
}
