#include "engine/StreamRendererSse.h"

#include <cstring>

#include "engine/OutputStage.h"

bool CStreamRendererSse::Init(CWaveMemory* /*waveMemory*/, COutputStage* outputStage, const uint8_t* /*eqSwitches*/,
                              LevelMeters* /*meters*/) {
  m_outputStage = outputStage;
  return outputStage != nullptr;
}

void CStreamRendererSse::RenderBlock() {
  // Not yet rendering streams: bus 0 starts every block silent.
  if (m_outputStage == nullptr || m_outputStage->GetBusBuffer() == nullptr) return;
  std::memset(m_outputStage->Bus(0), 0, sizeof(EffectFrame) * m_outputStage->GetBlockLength());
}
