#pragma once
#include "engine/StreamRendererBase.h"

// The stream renderer's 3DNow! build: two lanes at a time, as pairs of floats.
class CStreamRenderer3dNow : public CStreamRendererBase {
 public:
  CStreamRenderer3dNow() : CStreamRendererBase(2) {}

  bool Init(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches, LevelMeters* meters);
  bool DecodeStreams();
  void RenderBlock();
  void MixLanes(uint32_t laneCount, uint32_t group) override;
};
