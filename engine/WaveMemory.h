#pragma once
#include <cstdint>

// The sample streams, decoder states and wave ROM data the generators play.
// Not yet built: this holds only the counts and the step limit the engine
// reads; Load allocates nothing and reads no ROM.
class CWaveMemory {
 public:
  CWaveMemory() = default;
  ~CWaveMemory() { Free(); }
  CWaveMemory(const CWaveMemory&) = delete;
  CWaveMemory& operator=(const CWaveMemory&) = delete;

  bool Load(uint32_t streamCount, uint32_t framesPerBlock, const char* registryKey);
  void Free() {}

  uint32_t GetStreamCount() const { return m_streamCount; }
  uint32_t GetFramesPerBlock() const { return m_framesPerBlock; }

  // The largest pitch ratio a stream may use: 1013 / frames per block.
  float m_maxStreamStep = 0.0f;
  int32_t m_streamsInUse = 0;
  int32_t m_peakStreams = 0;
  int32_t m_started = 0;
  int32_t m_stopped = 0;

 private:
  uint32_t m_streamCount = 0;
  uint32_t m_framesPerBlock = 0;
};
