#include "engine/StreamRendererBase.h"

// The renderer's link to the engine's output stage and meters.
#if __has_include("engine/OutputStage.h")
#include "engine/LevelMeters.h"
#include "engine/OutputStage.h"
#define BELVANTINE_HAVE_OUTPUT_STAGE 1
#endif

StreamRenderTargets CStreamRendererBase::TargetsFromOutputStage() const {
  StreamRenderTargets targets;
#ifdef BELVANTINE_HAVE_OUTPUT_STAGE
  if (m_outputStage == nullptr) return targets;
  targets.bus0 = m_outputStage->Bus(0);
  targets.partBuffers = m_outputStage->GetPartBuffers();
  targets.routingMode = m_outputStage->m_routingMode.load(std::memory_order_relaxed);
  for (uint32_t part = 0; part < kPartCount; ++part) {
    targets.busOfPart[part] = m_outputStage->m_busOfPart[part].load(std::memory_order_relaxed);
  }
#endif
  return targets;
}

void CStreamRendererBase::RaiseMeters() const {
#ifdef BELVANTINE_HAVE_OUTPUT_STAGE
  if (m_meters == nullptr) return;
  for (uint32_t part = 0; part < kPartCount; ++part) UpdatePeak(m_meters, part, m_sharedPartLevel[part]);
#endif
}

#ifdef BELVANTINE_HAVE_OUTPUT_STAGE
void UpdatePeak(LevelMeters* meters, uint32_t part, float value) {
  if (meters == nullptr || part >= kPartCount) return;
  RaisePeak(meters->part[part], value);
}
#endif
