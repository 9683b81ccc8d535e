#include "engine/StreamRendererBase.h"

#include <xmmintrin.h>

#include <bit>
#include <cstring>
#include <new>

#include "common/ErrorBox.h"
#include "engine/WaveMemory.h"
#include "platform/AlignedMemory.h"

namespace {

constexpr float kOutputScale = 1.0f / 2147483648.0f;  // 2^-31: an accumulator of 2^31 is full scale
constexpr uint32_t kPhaseMask = (1u << 25) - 1;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

// Which outputs of the state-variable filter a filter type hears, and the
// mode of a packet whose lanes all hear just those. An unknown type plays
// its input unfiltered, like type 0.
struct Selection {
  uint32_t input, low, band, high;
  FilterMode mode;
};
Selection SelectionOf(uint32_t filterType) {
  switch (filterType) {
    case 1:
    case 5:
    case 6: return {0, kAllOnes, 0, 0, FilterMode::kLow};
    case 2: return {0, 0, kAllOnes, 0, FilterMode::kBand};
    case 3: return {0, 0, 0, kAllOnes, FilterMode::kHigh};
    case 4: return {0, kAllOnes, 0, kAllOnes, FilterMode::kLowHigh};
    default: return {kAllOnes, 0, 0, 0, FilterMode::kOff};
  }
}

// A lane's plan bits: one bit per filter mode its selection allows (an
// unfiltered lane allows kOff only while its frequency is held at 0, and
// every lane allows kMixed), then one per kind of value that moves. A packet
// may take a mode all its lanes allow, and ramps what any lane moves.
constexpr uint32_t ModeBit(FilterMode mode) { return 1u << static_cast<uint32_t>(mode); }
constexpr uint32_t kRampFilterBit = 1u << 8;
constexpr uint32_t kRampAmplitudeBit = 1u << 9;
constexpr uint32_t kRampGainsBit = 1u << 10;
constexpr uint32_t kSteadyBit = 1u << 11;
constexpr uint32_t kModeBits = ModeBit(FilterMode::kMixed) - 1;  // the modes other than kMixed

// Whether any of the floats is other than +0 or -0 (a NaN counts as moving),
// on their bits: one or and one test instead of a compare per value.
template <typename... Floats>
bool AnyNonZero(Floats... values) {
  return ((std::bit_cast<uint32_t>(values) | ...) & 0x7FFFFFFFu) != 0;
}

uint32_t PlanBitsOf(const SampleStream& s, FilterMode mode) {
  uint32_t bits = ModeBit(FilterMode::kMixed);
  if (mode != FilterMode::kOff || !AnyNonZero(s.filterFreq, s.filterFreqDelta)) bits |= ModeBit(mode);
  if (AnyNonZero(s.filterFreqDelta, s.filterDampingDelta)) bits |= kRampFilterBit;
  if (AnyNonZero(s.amplitudeDelta)) bits |= kRampAmplitudeBit;
  if (AnyNonZero(s.leftGainDelta, s.rightGainDelta, s.reverbSendDelta, s.chorusSendDelta)) bits |= kRampGainsBit;
  return bits;
}

}  // namespace

CStreamRendererBase::CStreamRendererBase(uint32_t laneWidth) : m_laneWidth(laneWidth) {
  for (CStreamList& group : m_groups) group.Reserve(kMaxLanes);
}

CStreamRendererBase::~CStreamRendererBase() { Free(); }

void CStreamRendererBase::Free() {
  AlignedFree(m_workArea);
  m_workArea = nullptr;
  m_workAreaBytes = 0;
  m_accumulators = nullptr;
  m_lanes = nullptr;
}

void CStreamRendererBase::CarveWorkArea() {
  auto* bytes = static_cast<uint8_t*>(m_workArea);
  m_accumulators = reinterpret_cast<float*>(bytes);
  bytes += AccumulatorBytes();
  m_lanes = new (bytes) StreamLanes;
}

bool CStreamRendererBase::InitCommon(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches,
                                     LevelMeters* meters, size_t alignment, bool reallocate,
                                     const char* allocationMessage) {
  if (waveMemory == nullptr) return false;
  if (waveMemory->GetFramesPerBlock() > kMaxFrames) return false;
  m_framesPerBlock = waveMemory->GetFramesPerBlock();
  if (waveMemory->GetStreamCount() > kMaxLanes) return false;
  m_streamCount = waveMemory->GetStreamCount();
  m_streams = waveMemory->Streams();
  m_decoderStates = waveMemory->DecoderStates();
  m_waveMemory = waveMemory;
  if (reallocate || m_workArea == nullptr) {
    Free();
    m_workAreaBytes = AccumulatorBytes() + sizeof(StreamLanes);
    // The lane arrays want 16 bytes whatever the build asks for.
    m_workArea = AlignedAlloc(m_workAreaBytes, alignment > alignof(StreamLanes) ? alignment : alignof(StreamLanes));
    if (m_workArea == nullptr) {
      m_workAreaBytes = 0;
      ShowErrorBox(allocationMessage);
      return false;
    }
    CarveWorkArea();
  }
  m_outputStage = outputStage;
  m_eqSwitches = eqSwitches;
  m_meters = meters;
  return true;
}

void CStreamRendererBase::BuildGroups(const StreamRenderTargets& targets) {
  for (uint32_t g = 0; g < kGroups; ++g) {
    m_groupUsed[g] = 0;
    m_groups[g].Clear();
    m_partRunCount[g] = 0;
  }
  for (uint32_t part = 0; part < kPartCount; ++part) {
    bool eqOn = m_eqSwitches != nullptr && m_eqSwitches[part] != 0;
    bool ownBus = targets.routingMode != 0 && targets.busOfPart[part] != 0;
    uint32_t group = eqOn || ownBus ? part : kSharedGroup;
    const CStreamList& list = m_waveMemory->PartList(part);
    if (list.Empty()) continue;
    m_groupUsed[group] = 1;
    m_groups[group].AppendAll(list);
    m_partRuns[group][m_partRunCount[group]++] = {static_cast<uint8_t>(part),
                                                  static_cast<uint16_t>(m_groups[group].Count())};
  }
}

namespace {

// One stream's per-frame fields into lane i of its packet, and its plan bits.
void PackLane(LanePacket& p, uint32_t i, const SampleStream& s, float* ring, uint32_t filterType, uint32_t frames) {
  p.ring[i] = ring;
  p.phase[i] = s.phase & kPhaseMask;
  p.incrementA[i] = s.incrementA;
  p.incrementB[i] = s.incrementB;
  p.countdown[i] = s.countdown;
  p.freq[i] = s.filterFreq;
  p.damping[i] = s.filterDamping;
  p.freqDelta[i] = s.filterFreqDelta;
  p.dampingDelta[i] = s.filterDampingDelta;
  p.band[i] = s.bandState;
  p.low[i] = s.lowState;
  const Selection selection = SelectionOf(filterType);
  p.hearInput[i] = selection.input;
  p.hearLow[i] = selection.low;
  p.hearBand[i] = selection.band;
  p.hearHigh[i] = selection.high;
  p.amplitude[i] = s.amplitude;
  p.amplitudeDelta[i] = s.amplitudeDelta;
  p.left[i] = s.leftGain;
  p.leftDelta[i] = s.leftGainDelta;
  p.right[i] = s.rightGain;
  p.rightDelta[i] = s.rightGainDelta;
  p.reverb[i] = s.reverbSend;
  p.reverbDelta[i] = s.reverbSendDelta;
  p.chorus[i] = s.chorusSend;
  p.chorusDelta[i] = s.chorusSendDelta;
  uint32_t bits = PlanBitsOf(s, selection.mode);
  if (SteadyStep(s.countdown, s.incrementA, s.incrementB, frames, &p.step[i])) bits |= kSteadyBit;
  p.planBits[i] = bits;
}

}  // namespace

uint32_t CStreamRendererBase::PackLanes(uint32_t group) {
  const CStreamList& streams = m_groups[group];
  const uint32_t count = streams.Count();
  const uint32_t lanes = (count + m_laneWidth - 1) / m_laneWidth * m_laneWidth;
  const PartRun* run = m_partRuns[group];
  for (uint32_t lane = 0; lane < lanes; ++lane) {
    // The spare's output is its unfiltered input, whatever its record says.
    const bool spare = lane >= count;
    const uint32_t index = spare ? m_streamCount : static_cast<uint32_t>(streams.At(lane) - m_streams);
    const SampleStream& s = m_streams[index];
    m_laneStreams[lane] = static_cast<uint16_t>(index);
    while (!spare && lane >= run->end) ++run;
    m_lanePart[lane] = spare ? 0 : run->part;
    PackLane(m_lanes->PacketOf(lane), lane % LanePacket::kWidth, s, m_decoderStates[index].ring,
             spare ? 0 : s.filterType, m_framesPerBlock);
  }
  return lanes;
}

void CStreamRendererBase::WriteBackLane(uint32_t lane) {
  const LanePacket& p = m_lanes->PacketOf(lane);
  const uint32_t i = lane % LanePacket::kWidth;
  SampleStream& s = m_streams[m_laneStreams[lane]];
  // The countdown fell by every step the block took, increment A or B
  // (modulo 2^32): the samples it consumed.
  s.consumed += (static_cast<uint32_t>(s.countdown) - static_cast<uint32_t>(p.countdown[i])) / 32768;
  s.phase = p.phase[i];
  s.countdown = p.countdown[i];
  s.bandState = p.band[i];
  s.lowState = p.low[i];
  s.filterFreq = s.filterFreqTarget;
  s.filterDamping = s.filterDampingTarget;
  s.amplitude = s.amplitudeTarget;
  s.leftGain = s.leftGainTarget;
  s.rightGain = s.rightGainTarget;
  s.reverbSend = s.reverbSendTarget;
  s.chorusSend = s.chorusSendTarget;
}

void CStreamRendererBase::EndIfFinished(uint32_t lane) {
  if (m_laneStreams[lane] == m_streamCount) return;  // the spare is in no list
  SampleStream& s = m_streams[m_laneStreams[lane]];
  bool oneShotDone = s.oneShotLength != 0 && s.oneShotLength < s.consumed;
  bool faded = s.ending == 1 && s.amplitude == 0.0f;
  if (!oneShotDone && !faded) return;
  s.active = 0;
  if (m_waveMemory->RemoveFromPartList(m_lanePart[lane], &s)) ++m_waveMemory->m_stopped;
}

void CStreamRendererBase::WriteGroup(uint32_t group, EffectFrame* destination) const {
  const float* acc = Accumulator(group);
  if (m_laneWidth == 4) {
    // Four lanes per send: a transpose puts each send's lanes side by side,
    // added lane by lane in order, so the sums are those of the plain loop below.
    const __m128 scale = _mm_set1_ps(kOutputScale);
    for (uint32_t f = 0; f < m_framesPerBlock; ++f) {
      const float* frame = acc + f * 16;
      __m128 left = _mm_load_ps(frame), right = _mm_load_ps(frame + 4);
      __m128 reverb = _mm_load_ps(frame + 8), chorus = _mm_load_ps(frame + 12);
      _MM_TRANSPOSE4_PS(left, right, reverb, chorus);
      __m128 sums = _mm_add_ps(_mm_add_ps(_mm_add_ps(left, right), reverb), chorus);
      _mm_storeu_ps(&destination[f].left, _mm_mul_ps(sums, scale));
    }
    return;
  }
  const uint32_t stride = kSends * m_laneWidth;
  for (uint32_t f = 0; f < m_framesPerBlock; ++f) {
    const float* frame = acc + f * stride;
    float sums[kSends];
    for (uint32_t send = 0; send < kSends; ++send) {
      const float* lanes = frame + send * m_laneWidth;
      float sum = lanes[0];
      for (uint32_t lane = 1; lane < m_laneWidth; ++lane) sum += lanes[lane];
      sums[send] = sum * kOutputScale;
    }
    destination[f] = EffectFrame{sums[0], sums[1], sums[2], sums[3]};
  }
}

void CStreamRendererBase::RaiseSharedGroupLevels(uint32_t laneCount) {
  float leftSum[kPartCount] = {};
  float rightSum[kPartCount] = {};
  for (uint32_t lane = 0; lane < laneCount; ++lane) {
    const LanePacket& p = m_lanes->PacketOf(lane);
    const uint32_t i = lane % LanePacket::kWidth;
    leftSum[m_lanePart[lane]] += p.peak[i] * p.left[i];
    rightSum[m_lanePart[lane]] += p.peak[i] * p.right[i];
  }
  for (uint32_t part = 0; part < kPartCount; ++part) {
    float larger = leftSum[part] > rightSum[part] ? leftSum[part] : rightSum[part];
    m_sharedPartLevel[part] = larger * kOutputScale;
  }
}

bool SteadyStep(int32_t countdown, uint32_t incrementA, uint32_t incrementB, uint32_t frames, uint32_t* step) {
  const int64_t lastTest = static_cast<int64_t>(frames) - 1;
  if (countdown > 0) {
    *step = incrementA;
    return countdown - lastTest * incrementA > 0;
  }
  *step = incrementB;
  return countdown - lastTest * incrementB >= INT32_MIN;
}

void AdvanceSteadily(StreamLanes& lanes, uint32_t first, uint32_t count, uint32_t frames) {
  for (uint32_t lane = first; lane < first + count; ++lane) {
    LanePacket& p = lanes.PacketOf(lane);
    const uint32_t i = lane % LanePacket::kWidth;
    const uint32_t moved = p.step[i] * frames;
    p.phase[i] = (p.phase[i] + moved) & kPhaseMask;
    p.countdown[i] = static_cast<int32_t>(static_cast<uint32_t>(p.countdown[i]) - moved);
  }
}

void CStreamRendererBase::PlansOf(uint32_t first, uint32_t width, uint32_t packets, PacketPlan* plans) const {
  for (uint32_t k = 0; k < packets; ++k, first += width) {
    PacketPlan& plan = plans[k];
    plan = PacketPlan{};
    if (m_plainLoops) continue;
    uint32_t all = ~0u;
    uint32_t any = 0;
    for (uint32_t lane = first; lane < first + width; ++lane) {
      const uint32_t bits = m_lanes->PacketOf(lane).planBits[lane % LanePacket::kWidth];
      all &= bits;
      any |= bits;
    }
    // A lane allows one mode besides kMixed, so all lanes share at most one.
    const uint32_t modes = all & kModeBits;
    if (modes != 0) plan.filter = static_cast<FilterMode>(std::bit_width(modes) - 1);
    plan.rampFilter = (any & kRampFilterBit) != 0;
    plan.rampAmplitude = (any & kRampAmplitudeBit) != 0;
    plan.rampGains = (any & kRampGainsBit) != 0;
    plan.steadySteps = (all & kSteadyBit) != 0;
  }
}

void CStreamRendererBase::RenderBlockInto(const StreamRenderTargets& targets) {
  if (m_workArea == nullptr || m_waveMemory == nullptr) return;
  for (float& level : m_sharedPartLevel) level = 0.0f;
  BuildGroups(targets);
  for (uint32_t g = 0; g < kGroups; ++g) {
    m_lastLaneCount[g] = 0;
    if (m_groups[g].Empty()) continue;
    // MixLanes writes the group's accumulator onto 0 with its first packets
    // and adds the others; groups without streams are not written out.
    uint32_t lanes = PackLanes(g);
    m_lastLaneCount[g] = lanes;
    MixLanes(lanes, g);
    // Lane by lane: ending a stream changes only its part's list.
    for (uint32_t lane = 0; lane < lanes; ++lane) {
      WriteBackLane(lane);
      EndIfFinished(lane);
    }
  }
  // The shared group, when it has streams, writes every frame of bus 0.
  if (targets.bus0 != nullptr && m_groups[kSharedGroup].Empty()) {
    std::memset(targets.bus0, 0, m_framesPerBlock * sizeof(EffectFrame));
  }
  for (uint32_t g = 0; g < kGroups; ++g) {
    if (m_groups[g].Empty()) continue;
    EffectFrame* destination =
        g == kSharedGroup ? targets.bus0
                          : (targets.partBuffers != nullptr ? targets.partBuffers + g * m_framesPerBlock : nullptr);
    if (destination != nullptr) WriteGroup(g, destination);
  }
}
