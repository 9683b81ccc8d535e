#pragma once
#include <cstdint>

class CWaveMemory;
class IEngineClient;

// One sample generator (a voice's waves, envelopes, LFOs and filter).
// Not yet built: it keeps its rate and index and never sounds.
class CGenerator {
 public:
  CGenerator() = default;
  ~CGenerator() = default;
  CGenerator(const CGenerator&) = delete;
  CGenerator& operator=(const CGenerator&) = delete;

  bool Init(CWaveMemory* waveMemory, uint32_t index, uint32_t rate, uint32_t block, IEngineClient* controller);
  bool SetSampleRate(uint32_t rate);
  bool PostCommand(int32_t code, uint32_t argument);
  void UpdateBlock() {}

  uint16_t GetStatusFlags() const { return 0; }
  float GetPeakLevel() const { return 0.0f; }
  int32_t GetVoiceCount() const { return 0; }
  uint32_t GetSampleRate() const { return m_rate; }

  float m_maxStep = 9.0f;

 private:
  CWaveMemory* m_waveMemory = nullptr;
  IEngineClient* m_controller = nullptr;
  uint32_t m_index = 0;
  uint32_t m_rate = 0;
  uint32_t m_block = 0;
};
