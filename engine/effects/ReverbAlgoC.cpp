#include "engine/effects/ReverbAlgoC.h"

#include <cstring>

#include "common/ErrorBox.h"
#include "engine/OutputStage.h"
#include "engine/effects/EffectTables.h"
#include "engine/effects/ReverbParamRanges.h"
#include "platform/AlignedMemory.h"

namespace {
constexpr uint16_t kDefaults[2][10] = {{10, 74, 7, 20, 127, 127, 19, 36, 0, 36},
                                       {10, 80, 7, 19, 127, 127, 19, 36, 0, 36}};
}  // namespace

CReverbAlgoC::CReverbAlgoC() { m_saveArea = AlignedAlloc(512, 16); }

CReverbAlgoC::~CReverbAlgoC() { AlignedFree(m_saveArea); }

bool CReverbAlgoC::Init(COutputStage* outputStage) {
  if (m_saveArea == nullptr) {
    ShowErrorBox("Can not allocate memory. {5F2CECED-51DA-4a91-AEF0-2E470327B73B}");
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
  std::memcpy(m_params[0], kDefaults[0], sizeof(kDefaults[0]));
  std::memcpy(m_params[1], kDefaults[1], sizeof(kDefaults[1]));
  m_bank = 1;
  m_inputRamp.Reset();
  m_outputRamp.Reset();
  return true;
}

bool CReverbAlgoC::SetSampleRate(uint32_t rate) {
  if (EffectRateRow(rate) < 0) return false;
  m_sampleRate = rate;
  return true;
}

void CReverbAlgoC::SelectBank(uint32_t bank) { m_bank = bank & 1; }

void CReverbAlgoC::ApplyParams(const uint16_t* block, uint32_t mask, uint32_t bank, bool /*apply*/) {
  const uint32_t target = bank == kBankInForce ? m_bank : (bank & 1);
  for (int n = 0; n < 10; ++n) {
    if ((mask & (1u << n)) != 0 && block[n] <= kReverbParamMax[n]) m_params[target][n] = block[n];
  }
}

void CReverbAlgoC::Process() {
  m_inputRamp.Finish();
  m_outputRamp.Finish();
}
