#include "engine/LevelMeters.h"
#include "engine/OutputStage.h"
#include "engine/StreamRendererBase.h"

// The renderer's link to the engine's output stage and meters.

StreamRenderTargets CStreamRendererBase::TargetsFromOutputStage() const {
  StreamRenderTargets targets;
  if (m_outputStage == nullptr || m_outputStage->GetBusBuffer() == nullptr) return targets;
  targets.bus0 = m_outputStage->Bus(0);
  targets.partBuffers = m_outputStage->GetPartBuffers();
  // The routing may change between blocks; a part's group is decided once here.
  targets.routingMode = m_outputStage->m_routingMode.load(std::memory_order_relaxed);
  for (uint32_t part = 0; part < kPartCount; ++part) {
    targets.busOfPart[part] = m_outputStage->m_busOfPart[part].load(std::memory_order_relaxed);
  }
  return targets;
}

void CStreamRendererBase::RaiseMeters() const {
  for (uint32_t part = 0; part < kPartCount; ++part) UpdatePeak(m_meters, part, m_sharedPartLevel[part]);
}

void UpdatePeak(LevelMeters* meters, uint32_t part, float value) {
  if (meters == nullptr || part >= kPartCount) return;
  RaisePeak(meters->part[part], value);
}
