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

// The per-frame fields of four lanes side by side (a structure of arrays
// within the packet), so one vector instruction serves the packet's four
// lanes (SSE) or two of them (3DNow!). Packets follow one another, so the
// fields of one lane lie together in a few cache lines: as arrays of all the
// lanes, each 4 KiB long, every field of a lane would fall in one cache set.
struct LanePacket {
  static constexpr uint32_t kWidth = 4;
  const float* ring[kWidth];
  alignas(16) uint32_t phase[kWidth];
  alignas(16) uint32_t incrementA[kWidth];
  alignas(16) uint32_t incrementB[kWidth];
  alignas(16) int32_t countdown[kWidth];
  // The step of a lane whose countdown stays on one side of 0 for the whole
  // block (its plan bits say so), which it may then keep for every frame.
  alignas(16) uint32_t step[kWidth];
  // What PlansOf combines: which values move, which outputs are heard.
  alignas(16) uint32_t planBits[kWidth];
  alignas(16) float freq[kWidth];
  alignas(16) float damping[kWidth];
  alignas(16) float freqDelta[kWidth];
  alignas(16) float dampingDelta[kWidth];
  alignas(16) float band[kWidth];
  alignas(16) float low[kWidth];
  // Output selection of the filter type: all ones where an output is heard.
  alignas(16) uint32_t hearInput[kWidth];
  alignas(16) uint32_t hearLow[kWidth];
  alignas(16) uint32_t hearBand[kWidth];
  alignas(16) uint32_t hearHigh[kWidth];
  alignas(16) float amplitude[kWidth];
  alignas(16) float amplitudeDelta[kWidth];
  alignas(16) float peak[kWidth];
  alignas(16) float left[kWidth];
  alignas(16) float right[kWidth];
  alignas(16) float reverb[kWidth];
  alignas(16) float chorus[kWidth];
  alignas(16) float leftDelta[kWidth];
  alignas(16) float rightDelta[kWidth];
  alignas(16) float reverbDelta[kWidth];
  alignas(16) float chorusDelta[kWidth];
};

// Every lane of the group being mixed, packet by packet. It lives in the
// work area, 16-byte aligned.
struct StreamLanes {
  static constexpr uint32_t kLanes = 1024;
  LanePacket packets[kLanes / LanePacket::kWidth];

  // The packet that holds lane `lane`, which is its lane lane % 4.
  LanePacket& PacketOf(uint32_t lane) { return packets[lane / LanePacket::kWidth]; }
  const LanePacket& PacketOf(uint32_t lane) const { return packets[lane / LanePacket::kWidth]; }
};

// What the lanes of one packet hear of the state-variable filter. Known
// before the frames run, so a packet whose lanes all hear the same output
// takes a loop without the selection, and one whose lanes are all unfiltered
// (type 0 with a frequency held at 0, which leaves the filter's states as
// they are) a loop without the recurrence.
enum class FilterMode : uint8_t { kOff, kLow, kBand, kHigh, kLowHigh, kMixed };

// Which per-frame values of a packet move during the block; a value whose
// delta is 0 in every lane keeps its value, so its ramp can be left out.
struct PacketPlan {
  FilterMode filter = FilterMode::kMixed;
  bool rampFilter = true;  // frequency or damping
  bool rampAmplitude = true;
  bool rampGains = true;     // left, right, reverb send or chorus send
  bool steadySteps = false;  // every lane keeps its one step (LanePacket::step)
};

// A lane keeps one increment for the whole block when its countdown stays on
// one side of 0 from the first frame's test to the last's (a countdown that
// has run out keeps falling until it would wrap); step is then that increment.
bool SteadyStep(int32_t countdown, uint32_t incrementA, uint32_t incrementB, uint32_t frames, uint32_t* step);
// The phases and countdowns after the block of lanes [first, first + count), which keep their steps.
void AdvanceSteadily(StreamLanes& lanes, uint32_t first, uint32_t count, uint32_t frames);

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

  // The per-frame loop over the packed lanes of one group; its first
  // packets write the group's accumulator (onto 0), the others add to it.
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
  // Test seam: every packet takes the loops that select outputs by mask,
  // ramp every value and choose each frame's step, whatever its plan allows.
  void UsePlainLoops(bool plain) { m_plainLoops = plain; }

 protected:
  explicit CStreamRendererBase(uint32_t laneWidth);

  // Init steps both builds share; reallocate says whether an existing work
  // area is replaced (SSE) or kept (3DNow!).
  bool InitCommon(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches, LevelMeters* meters,
                  size_t alignment, bool reallocate, const char* allocationMessage);

  StreamRenderTargets TargetsFromOutputStage() const;
  void RaiseMeters() const;

  // Decoder pass over every part list, with the build's conversion and group decoder.
  template <typename Build>
  void DecodeAll();

  size_t AccumulatorBytes() const {
    return static_cast<size_t>(kGroups) * kMaxFrames * kSends * m_laneWidth * sizeof(float);
  }
  float* Accumulator(uint32_t group) const {
    return m_accumulators + static_cast<size_t>(group) * kMaxFrames * kSends * m_laneWidth;
  }
  // The sums of the shared group's lanes as part levels (called by MixLanes).
  void RaiseSharedGroupLevels(uint32_t laneCount);
  // The plans of `packets` packets of `width` packed lanes each from lane `first` on.
  void PlansOf(uint32_t first, uint32_t width, uint32_t packets, PacketPlan* plans) const;

  StreamLanes* m_lanes = nullptr;

 private:
  void BuildGroups(const StreamRenderTargets& targets);
  uint32_t PackLanes(uint32_t group);
  void WriteBackLane(uint32_t lane);
  void EndIfFinished(uint32_t lane);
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
  // A group's streams part by part (parts in order): each part and the
  // group's stream count once its streams are in.
  struct PartRun {
    uint8_t part;
    uint16_t end;
  };
  PartRun m_partRuns[kGroups][kPartCount] = {};
  uint8_t m_partRunCount[kGroups] = {};
  void* m_workArea = nullptr;
  size_t m_workAreaBytes = 0;
  float* m_accumulators = nullptr;
  COutputStage* m_outputStage = nullptr;
  uint8_t m_groupUsed[kGroups] = {};
  const uint8_t* m_eqSwitches = nullptr;
  CStreamList m_groups[kGroups];
  uint32_t m_lastLaneCount[kGroups] = {};
  float m_sharedPartLevel[kPartCount] = {};
  bool m_plainLoops = false;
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
      const uint32_t largestStep = stream->incrementA > stream->incrementB ? stream->incrementA : stream->incrementB;
      stream_decoder::RefillRing<Build>(state, stream->phase, m_waveMemory->RomData(state.romIndex),
                                        m_waveMemory->RomSize(state.romIndex), largestStep);
    }
  }
}
