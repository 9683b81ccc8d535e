#pragma once
#include <cstdint>

#include "engine/LevelMeters.h"

class COutputStage;
class CWaveMemory;

// The Sse build of stream decoding and the group mix. Not yet built: it
// writes silence into bus 0 and reports no part group used.
class CStreamRendererSse {
 public:
  CStreamRendererSse() = default;
  ~CStreamRendererSse() = default;
  CStreamRendererSse(const CStreamRendererSse&) = delete;
  CStreamRendererSse& operator=(const CStreamRendererSse&) = delete;

  bool Init(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches, LevelMeters* meters);
  void Free() {}
  void DecodeStreams() {}
  void RenderBlock();

  // Per part (0..15) and the main group (16): streams were mixed there this block.
  const uint8_t* GroupUsedFlags() const { return m_groupUsed; }

 private:
  COutputStage* m_outputStage = nullptr;
  uint8_t m_groupUsed[17] = {};
};
