#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/SampleStream.h"
#include "engine/StreamList.h"

// The engine's store of sample playback state: every stream record with its
// decoder state and ring, the sixteen per-part lists of active streams and the
// usage counts behind the polyphony display. The wave ROMs themselves are
// loaded once per process and shared by every instance.
class CWaveMemory {
 public:
  static constexpr uint32_t kPartLists = 16;
  static constexpr uint32_t kMaxRoms = 5;
  // The most streams the renderers take (128 generators of 8 streams).
  static constexpr uint32_t kMaxStreams = 1024;

  CWaveMemory();
  ~CWaveMemory();
  CWaveMemory(const CWaveMemory&) = delete;
  CWaveMemory& operator=(const CWaveMemory&) = delete;

  // Allocates n + 1 streams, decoder states and rings and binds the wave ROMs,
  // loading them from the registry's ROM files or the base data file when no
  // other instance has. The engine passes 1024, 128 and the plug-in's key.
  bool Load(uint32_t streamCount, uint32_t framesPerBlock, const std::string& registryKey);
  // Releases this instance's arrays; the shared ROMs stay.
  void Free();

  // Test seam: the arrays of Load with these images bound as ROMs 0..count-1
  // instead of the shared ROMs, so a test feeds the decoder a known signal.
  bool LoadWithRomImages(uint32_t streamCount, uint32_t framesPerBlock, const uint8_t* const* images,
                         const uint32_t* sizes, uint32_t count);

  // Part lists: a stream is listed at most once, in activation order.
  // AddToPartList is true when the stream was added (not listed before).
  bool AddToPartList(uint32_t part, SampleStream* stream);
  bool RemoveFromPartList(uint32_t part, SampleStream* stream);
  const CStreamList& PartList(uint32_t part) const { return m_partLists[part & (kPartLists - 1)]; }

  uint32_t GetStreamCount() const { return m_streamCount; }
  uint32_t GetFramesPerBlock() const { return m_framesPerBlock; }
  SampleStream* Streams() const { return m_streams; }
  StreamDecoderState* DecoderStates() const { return m_decoderStates; }
  float* Rings() const { return m_rings; }
  // The bound image of ROM r (nullptr and 0 when none).
  const uint8_t* RomData(uint32_t rom) const { return rom < kMaxRoms ? m_romData[rom] : nullptr; }
  uint32_t RomSize(uint32_t rom) const { return rom < kMaxRoms ? m_romSize[rom] : 0; }

  // Block counts the engine keeps: started and stopped are cleared at the start
  // of every block render, in use and the peak follow them at its end.
  void ClearBlockCounts() {
    m_started = 0;
    m_stopped = 0;
  }
  void UpdateUsage();
  // The model's read-and-clear of the peak (user-interface thread, no lock).
  int32_t TakePeakStreams() { return m_peakStreams.exchange(0, std::memory_order_relaxed); }

  // Process-wide: how many ROMs are loaded, and wave memories alive.
  static uint32_t SharedRomCount();
  static int32_t InstanceCount();

  int32_t m_streamsInUse = 0;
  std::atomic<int32_t> m_peakStreams{0};
  int32_t m_started = 0;
  int32_t m_stopped = 0;
  float m_maxStreamStep = 0.0f;

 private:
  bool AllocateArrays(uint32_t streamCount, uint32_t framesPerBlock);
  bool LoadSharedRoms(const std::string& registryKey);
  bool BindSharedRoms();

  CStreamList m_partLists[kPartLists];
  uint32_t m_streamCount = 0;
  uint32_t m_framesPerBlock = 0;
  const uint8_t* m_romData[kMaxRoms] = {};
  uint32_t m_romSize[kMaxRoms] = {};
  SampleStream* m_streams = nullptr;
  StreamDecoderState* m_decoderStates = nullptr;
  float* m_rings = nullptr;
};
