#pragma once
#include <atomic>
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/LevelMeters.h"

// Owns the engine's bus and part buffers, holds the part-to-bus routing, and
// turns each rendered engine block into host frames for one output pair at a
// time: a copy at 44100 and 48000 Hz, every frame twice at 96000 Hz, linear
// interpolation from 32000 Hz in light-load mode.
class COutputStage {
 public:
  COutputStage();
  virtual ~COutputStage();
  COutputStage(const COutputStage&) = delete;
  COutputStage& operator=(const COutputStage&) = delete;

  bool Open(uint32_t hostRate, uint32_t blockLength, LevelMeters* meters);
  void Free();
  bool SetHostSampleRate(uint32_t rate);

  uint32_t GetMaxHostFrames() const { return m_blockLength * 3 + 10; }
  // Host frames of the current block. The first query of a block applies a
  // resampler restart that a rate or light-load change asked for.
  uint32_t GetHostFrames();
  void AdvanceResampler();

  // Writes the host frames of one bus, interleaved left/right. The caller
  // says whether the audio preview plays (it keeps bus 0 in use).
  void WriteBus(float* output, int bus, bool previewPlaying);
  void UpdateMeters(bool previewPlaying);
  bool IsBusInUse(int bus, bool previewPlaying) const;

  // The master volume, from any thread: every bus ramps to the gain over its
  // next WriteBus. The audio thread takes it there, so a bus's target and
  // step always come from one reading, made in the block that uses them.
  void ApplyMasterGain(float gain) { m_requestedGain.store(gain, std::memory_order_relaxed); }

  // Light load is set by the engine; the fraction and the four carry frames
  // restart at the next block.
  void SetLightLoad(bool on);
  bool IsLightLoad() const { return m_lightLoad.load(std::memory_order_relaxed) != 0; }

  uint32_t GetHostRate() const { return m_hostRate.load(std::memory_order_relaxed); }
  uint32_t GetBlockLength() const { return m_blockLength; }
  uint32_t GetFraction() const { return m_fraction; }
  EffectFrame* GetBusBuffer() const { return m_busBuffer; }
  EffectFrame* GetPartBuffers() const { return m_partBuffers; }
  EffectFrame* Bus(int bus) const { return m_busBuffer + bus * m_blockLength; }
  EffectFrame* PartBuffer(int part) const { return m_partBuffers + part * m_blockLength; }

  // Routing, written directly by the model's output assignment (single
  // aligned stores, read once per block).
  std::atomic<uint32_t> m_busOfPart[kPartCount];
  std::atomic<int32_t> m_partsPerBus[kBusCount];
  std::atomic<uint32_t> m_routingMode{1};

 private:
  static constexpr uint32_t kEngineUnitsPer100Hz = 10485760;  // 320 x 32768
  static constexpr uint32_t kPositionUnits = 32768;

  // Position of host frame k of a light-load block, in 1/32768 of an engine
  // frame from the carry frame; never before the carry frame.
  int64_t LightLoadPosition(uint32_t k) const;
  uint32_t CountedBusMask(bool previewPlaying) const;

  void WriteBusSse(float* output, int bus, uint32_t hostFrames);
  void WriteBus3dNow(float* output, int bus, uint32_t hostFrames);
  void UpdateMetersSse(uint32_t busMask, float peaks[4]) const;
  void UpdateMeters3dNow(uint32_t busMask, float peaks[4]) const;

  void TakeMasterGain(int bus);

  std::atomic<float> m_requestedGain{1.0f};
  // The audio thread's own: the gain the meters scale by and each bus's ramp.
  float m_masterGain = 1.0f;
  float m_gainCurrent[kBusCount];
  float m_gainStep[kBusCount];
  float m_gainTarget[kBusCount];
  LevelMeters* m_meters = nullptr;
  uint32_t m_blockLength = kEngineBlock;
  std::atomic<uint32_t> m_hostRate{44100};
  EffectFrame* m_busBuffer = nullptr;
  EffectFrame* m_partBuffers = nullptr;
  uint32_t m_cpuFlags = 0;
  void* m_saveArea = nullptr;
  std::atomic<uint32_t> m_lightLoad{0};
  uint32_t m_fraction = 0;
  EffectFrame m_carry[kBusCount];
  std::atomic<bool> m_restartPending{false};
};
