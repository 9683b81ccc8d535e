#include "engine/Generator.h"

namespace {
bool IsInternalRate(uint32_t rate) { return rate == 32000 || rate == 44100 || rate == 48000; }
}  // namespace

bool CGenerator::Init(CWaveMemory* waveMemory, uint32_t index, uint32_t rate, uint32_t block,
                      IEngineClient* controller) {
  m_waveMemory = waveMemory;
  m_index = index;
  if (!IsInternalRate(rate)) return false;
  m_rate = rate;
  m_block = block;
  m_controller = controller;
  m_maxStep = 9.0f;
  return true;
}

bool CGenerator::SetSampleRate(uint32_t rate) {
  if (!IsInternalRate(rate)) return false;
  m_rate = rate;
  return true;
}

bool CGenerator::PostCommand(int32_t /*code*/, uint32_t /*argument*/) { return true; }
