#pragma once
#include "engine/StreamRendererBase.h"

// The stream renderer's SSE build: four lanes at a time.
class CStreamRendererSse : public CStreamRendererBase {
 public:
  CStreamRendererSse() : CStreamRendererBase(4) {}

  bool Init(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches, LevelMeters* meters);
  bool DecodeStreams();
  void RenderBlock();
  void MixLanes(uint32_t laneCount, uint32_t group) override;
};
