#include "engine/StreamRendererBase.h"

#include <xmmintrin.h>

#include <cstring>

#include "common/ErrorBox.h"
#include "engine/WaveMemory.h"
#include "platform/AlignedMemory.h"

namespace {

constexpr float kOutputScale = 1.0f / 2147483648.0f;  // 2^-31: an accumulator of 2^31 is full scale
constexpr uint32_t kPhaseMask = (1u << 25) - 1;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

// Which outputs of the state-variable filter a filter type hears. An unknown
// type plays its input unfiltered, like type 0.
struct Selection {
  uint32_t input, low, band, high;
};
Selection SelectionOf(uint32_t filterType) {
  switch (filterType) {
    case 1:
    case 5:
    case 6:
      return {0, kAllOnes, 0, 0};
    case 2:
      return {0, 0, kAllOnes, 0};
    case 3:
      return {0, 0, 0, kAllOnes};
    case 4:
      return {0, kAllOnes, 0, kAllOnes};
    default:
      return {kAllOnes, 0, 0, 0};
  }
}

// Lane fields: one pointer array, then this many 32-bit arrays of kMaxLanes.
constexpr size_t kLaneWordFields = 25;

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
  m_lanes = StreamLanes{};
}

void CStreamRendererBase::CarveWorkArea() {
  auto* bytes = static_cast<uint8_t*>(m_workArea);
  m_accumulators = reinterpret_cast<float*>(bytes);
  bytes += static_cast<size_t>(kGroups) * kMaxFrames * kSends * m_laneWidth * sizeof(float);
  m_lanes.ring = reinterpret_cast<const float**>(bytes);
  bytes += kMaxLanes * sizeof(const float*);
  auto next = [&bytes]() {
    uint8_t* at = bytes;
    bytes += kMaxLanes * sizeof(uint32_t);
    return at;
  };
  m_lanes.phase = reinterpret_cast<uint32_t*>(next());
  m_lanes.incrementA = reinterpret_cast<uint32_t*>(next());
  m_lanes.incrementB = reinterpret_cast<uint32_t*>(next());
  m_lanes.countdown = reinterpret_cast<int32_t*>(next());
  float** floats[] = {&m_lanes.freq, &m_lanes.damping, &m_lanes.freqDelta, &m_lanes.dampingDelta, &m_lanes.band,
                      &m_lanes.low};
  for (float** field : floats) *field = reinterpret_cast<float*>(next());
  uint32_t** masks[] = {&m_lanes.hearInput, &m_lanes.hearLow, &m_lanes.hearBand, &m_lanes.hearHigh};
  for (uint32_t** field : masks) *field = reinterpret_cast<uint32_t*>(next());
  float** gains[] = {&m_lanes.amplitude, &m_lanes.amplitudeDelta, &m_lanes.left,   &m_lanes.leftDelta,
                     &m_lanes.right,     &m_lanes.rightDelta,     &m_lanes.reverb, &m_lanes.reverbDelta,
                     &m_lanes.chorus,    &m_lanes.chorusDelta,    &m_lanes.peak};
  for (float** field : gains) *field = reinterpret_cast<float*>(next());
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
    m_workAreaBytes = static_cast<size_t>(kGroups) * kMaxFrames * kSends * m_laneWidth * sizeof(float) +
                      kMaxLanes * sizeof(const float*) + kLaneWordFields * kMaxLanes * sizeof(uint32_t);
    m_workArea = AlignedAlloc(m_workAreaBytes, alignment);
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
  }
  for (uint32_t part = 0; part < kPartCount; ++part) {
    bool eqOn = m_eqSwitches != nullptr && m_eqSwitches[part] != 0;
    bool ownBus = targets.routingMode != 0 && targets.busOfPart[part] != 0;
    uint32_t group = eqOn || ownBus ? part : kSharedGroup;
    const CStreamList& list = m_waveMemory->PartList(part);
    if (list.Empty()) continue;
    m_groupUsed[group] = 1;
    for (uint32_t k = 0; k < list.Count(); ++k) {
      SampleStream* stream = list.At(k);
      m_listPartOf[stream - m_streams] = static_cast<uint8_t>(part);
      m_groups[group].Append(stream);
    }
  }
}

uint32_t CStreamRendererBase::PackLanes(uint32_t group) {
  const CStreamList& streams = m_groups[group];
  uint32_t count = streams.Count();
  uint32_t lanes = (count + m_laneWidth - 1) / m_laneWidth * m_laneWidth;
  for (uint32_t lane = 0; lane < lanes; ++lane) {
    bool spare = lane >= count;
    const SampleStream& s = spare ? m_streams[m_streamCount] : *streams.At(lane);
    uint32_t index = spare ? m_streamCount : static_cast<uint32_t>(&s - m_streams);
    m_laneStreams[lane] = static_cast<uint16_t>(index);
    m_lanePart[lane] = spare ? 0 : m_listPartOf[index];
    m_lanes.ring[lane] = m_decoderStates[index].ring;
    m_lanes.phase[lane] = s.phase & kPhaseMask;
    m_lanes.incrementA[lane] = s.incrementA;
    m_lanes.incrementB[lane] = s.incrementB;
    m_lanes.countdown[lane] = s.countdown;
    m_lanes.freq[lane] = s.filterFreq;
    m_lanes.damping[lane] = s.filterDamping;
    m_lanes.freqDelta[lane] = s.filterFreqDelta;
    m_lanes.dampingDelta[lane] = s.filterDampingDelta;
    m_lanes.band[lane] = s.bandState;
    m_lanes.low[lane] = s.lowState;
    // The spare's output is its unfiltered input, whatever its record says.
    Selection selection = SelectionOf(spare ? 0 : s.filterType);
    m_lanes.hearInput[lane] = selection.input;
    m_lanes.hearLow[lane] = selection.low;
    m_lanes.hearBand[lane] = selection.band;
    m_lanes.hearHigh[lane] = selection.high;
    m_lanes.amplitude[lane] = s.amplitude;
    m_lanes.amplitudeDelta[lane] = s.amplitudeDelta;
    m_lanes.left[lane] = s.leftGain;
    m_lanes.leftDelta[lane] = s.leftGainDelta;
    m_lanes.right[lane] = s.rightGain;
    m_lanes.rightDelta[lane] = s.rightGainDelta;
    m_lanes.reverb[lane] = s.reverbSend;
    m_lanes.reverbDelta[lane] = s.reverbSendDelta;
    m_lanes.chorus[lane] = s.chorusSend;
    m_lanes.chorusDelta[lane] = s.chorusSendDelta;
    m_lanes.peak[lane] = 0.0f;
  }
  return lanes;
}

void CStreamRendererBase::WriteBackLanes(uint32_t laneCount) {
  for (uint32_t lane = 0; lane < laneCount; ++lane) {
    SampleStream& s = m_streams[m_laneStreams[lane]];
    s.phase = m_lanes.phase[lane];
    s.countdown = m_lanes.countdown[lane];
    s.bandState = m_lanes.band[lane];
    s.lowState = m_lanes.low[lane];
    s.filterFreq = s.filterFreqTarget;
    s.filterDamping = s.filterDampingTarget;
    s.amplitude = s.amplitudeTarget;
    s.leftGain = s.leftGainTarget;
    s.rightGain = s.rightGainTarget;
    s.reverbSend = s.reverbSendTarget;
    s.chorusSend = s.chorusSendTarget;
  }
}

void CStreamRendererBase::EndFinishedStreams(uint32_t laneCount) {
  for (uint32_t lane = 0; lane < laneCount; ++lane) {
    if (m_laneStreams[lane] == m_streamCount) continue;  // the spare is in no list
    SampleStream& s = m_streams[m_laneStreams[lane]];
    s.consumed += s.incrementA * m_framesPerBlock / 32768;
    bool oneShotDone = s.oneShotLength != 0 && s.oneShotLength < s.consumed;
    bool faded = s.ending == 1 && s.amplitude == 0.0f;
    if (!oneShotDone && !faded) continue;
    s.active = 0;
    if (m_waveMemory->RemoveFromPartList(m_lanePart[lane], &s)) ++m_waveMemory->m_stopped;
  }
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
    leftSum[m_lanePart[lane]] += m_lanes.peak[lane] * m_lanes.left[lane];
    rightSum[m_lanePart[lane]] += m_lanes.peak[lane] * m_lanes.right[lane];
  }
  for (uint32_t part = 0; part < kPartCount; ++part) {
    float larger = leftSum[part] > rightSum[part] ? leftSum[part] : rightSum[part];
    m_sharedPartLevel[part] = larger * kOutputScale;
  }
}

void CStreamRendererBase::RenderBlockInto(const StreamRenderTargets& targets) {
  if (m_workArea == nullptr || m_waveMemory == nullptr) return;
  for (float& level : m_sharedPartLevel) level = 0.0f;
  BuildGroups(targets);
  size_t accumulatorFloats = static_cast<size_t>(kMaxFrames) * kSends * m_laneWidth;
  std::memset(Accumulator(kSharedGroup), 0, accumulatorFloats * sizeof(float));
  for (uint32_t g = 0; g < kGroups; ++g) {
    m_lastLaneCount[g] = 0;
    if (m_groups[g].Empty()) continue;
    // The shared group's accumulator was cleared above.
    if (g != kSharedGroup) std::memset(Accumulator(g), 0, accumulatorFloats * sizeof(float));
    uint32_t lanes = PackLanes(g);
    m_lastLaneCount[g] = lanes;
    MixLanes(lanes, g);
    WriteBackLanes(lanes);
    EndFinishedStreams(lanes);
  }
  if (targets.bus0 != nullptr) std::memset(targets.bus0, 0, m_framesPerBlock * sizeof(EffectFrame));
  for (uint32_t g = 0; g < kGroups; ++g) {
    if (m_groups[g].Empty()) continue;
    EffectFrame* destination =
        g == kSharedGroup ? targets.bus0
                          : (targets.partBuffers != nullptr ? targets.partBuffers + g * m_framesPerBlock : nullptr);
    if (destination != nullptr) WriteGroup(g, destination);
  }
}
