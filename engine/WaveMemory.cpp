#include "engine/WaveMemory.h"

bool CWaveMemory::Load(uint32_t streamCount, uint32_t framesPerBlock, const char* /*registryKey*/) {
  // Not yet loading the wave ROMs: the engine runs with no sample data.
  if (framesPerBlock == 0) return false;
  m_streamCount = streamCount;
  m_framesPerBlock = framesPerBlock;
  m_maxStreamStep = 1013.0f / static_cast<float>(framesPerBlock);
  return true;
}
