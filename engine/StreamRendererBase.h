#pragma once
#include <cstddef>
#include <cstdint>

#include "common/EffectFrame.h"
#include "engine/SampleStream.h"
#include "engine/StreamList.h"

class CWaveMemory;
class COutputStage;
struct LevelMeters;

// Where one block of the stream renderer goes: bus 0, the sixteen part
// buffers, and the routing that decides which parts get a group of their own.
struct StreamRenderTargets {
  EffectFrame* bus0 = nullptr;         // one block
  EffectFrame* partBuffers = nullptr;  // part p's block at p x frames per block
  uint32_t routingMode = 0;
  uint32_t busOfPart[kPartCount] = {};
};

// The part's peak := the larger of the stored value and value.
void UpdatePeak(LevelMeters* meters, uint32_t part, float value);

// The per-frame fields of every lane of the group being mixed, lane by lane
// (structure of arrays), so one vector instruction serves four (SSE) or two
// (3DNow!) lanes side by side.
struct StreamLanes {
  const float** ring;
  uint32_t* phase;
  uint32_t* incrementA;
  uint32_t* incrementB;
  int32_t* countdown;
  float* freq;
  float* damping;
  float* freqDelta;
  float* dampingDelta;
  float* band;
  float* low;
  // Output selection of the filter type: all ones where an output is heard.
  uint32_t* hearInput;
  uint32_t* hearLow;
  uint32_t* hearBand;
  uint32_t* hearHigh;
  float* amplitude;
  float* amplitudeDelta;
  float* left;
  float* leftDelta;
  float* right;
  float* rightDelta;
  float* reverb;
  float* reverbDelta;
  float* chorus;
  float* chorusDelta;
  float* peak;
};

// What the SSE and 3DNow! stream renderers share: everything but the per-frame
// loop (MixLanes) and the integer-to-float conversion of the decoder.
class CStreamRendererBase {
 public:
  static constexpr uint32_t kGroups = 17;
  static constexpr uint32_t kSharedGroup = 16;
  static constexpr uint32_t kMaxFrames = 128;
  static constexpr uint32_t kMaxLanes = 1024;
  // Accumulator floats per frame and lane: left, right, reverb send, chorus send.
  static constexpr uint32_t kSends = 4;

  virtual ~CStreamRendererBase();
  CStreamRendererBase(const CStreamRendererBase&) = delete;
  CStreamRendererBase& operator=(const CStreamRendererBase&) = delete;

  void Free();

  // The per-frame loop over the packed lanes of one group.
  virtual void MixLanes(uint32_t laneCount, uint32_t group) = 0;

  // The block pass into explicit targets; RenderBlock passes the output stage's.
  void RenderBlockInto(const StreamRenderTargets& targets);

  // Group g had streams in this block (the part equaliser reads these).
  const uint8_t* GroupUsedFlags() const { return m_groupUsed; }
  uint32_t LaneWidth() const { return m_laneWidth; }
  uint32_t FramesPerBlock() const { return m_framesPerBlock; }
  // Lanes the last mix of group g used (test seam for the padding rule).
  uint32_t LastLaneCount(uint32_t group) const { return m_lastLaneCount[group]; }
  // Part levels (x 2^-31 scaled) raised by the shared group in the last block.
  float SharedGroupPartLevel(uint32_t part) const { return m_sharedPartLevel[part]; }

 protected:
  explicit CStreamRendererBase(uint32_t laneWidth);

  // Init steps both builds share; reallocate says whether an existing work
  // area is replaced (SSE) or kept (3DNow!).
  bool InitCommon(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches,
                  LevelMeters* meters, size_t alignment, bool reallocate, const char* allocationMessage);

  StreamRenderTargets TargetsFromOutputStage() const;
  void RaiseMeters() const;

  // Decoder pass over every part list, with the build's conversion and group decoder.
  template <typename Build>
  void DecodeAll();

  float* Accumulator(uint32_t group) const {
    return m_accumulators + static_cast<size_t>(group) * kMaxFrames * kSends * m_laneWidth;
  }
  // The sums of the shared group's lanes as part levels (called by MixLanes).
  void RaiseSharedGroupLevels(uint32_t laneCount);

  StreamLanes m_lanes{};

 private:
  void BuildGroups(const StreamRenderTargets& targets);
  uint32_t PackLanes(uint32_t group);
  void WriteBackLanes(uint32_t laneCount);
  void EndFinishedStreams(uint32_t laneCount);
  void WriteGroup(uint32_t group, EffectFrame* destination) const;
  void CarveWorkArea();

  uint32_t m_laneWidth;
  LevelMeters* m_meters = nullptr;
  uint32_t m_framesPerBlock = 0;
  uint32_t m_streamCount = 0;
  SampleStream* m_streams = nullptr;
  StreamDecoderState* m_decoderStates = nullptr;
  CWaveMemory* m_waveMemory = nullptr;
  uint16_t m_laneStreams[kMaxLanes] = {};
  uint8_t m_lanePart[kMaxLanes] = {};
  // The part list each stream of this block came from, by stream index.
  uint8_t m_listPartOf[kMaxLanes + 1] = {};
  void* m_workArea = nullptr;
  size_t m_workAreaBytes = 0;
  float* m_accumulators = nullptr;
  COutputStage* m_outputStage = nullptr;
  uint8_t m_groupUsed[kGroups] = {};
  const uint8_t* m_eqSwitches = nullptr;
  CStreamList m_groups[kGroups];
  uint32_t m_lastLaneCount[kGroups] = {};
  float m_sharedPartLevel[kPartCount] = {};
};

#include "engine/StreamDecoder.h"
#include "engine/WaveMemory.h"

template <typename Build>
void CStreamRendererBase::DecodeAll() {
  if (m_waveMemory == nullptr) return;
  // The decoder changes no list, so it walks the lists themselves.
  for (uint32_t part = 0; part < kPartCount; ++part) {
    const CStreamList& list = m_waveMemory->PartList(part);
    for (uint32_t k = 0; k < list.Count(); ++k) {
      SampleStream* stream = list.At(k);
      StreamDecoderState& state = m_decoderStates[stream - m_streams];
      stream_decoder::RefillRing<Build>(state, stream->phase, m_waveMemory->RomData(state.romIndex),
                                        m_waveMemory->RomSize(state.romIndex));
    }
  }
}
