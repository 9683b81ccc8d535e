#include "engine/StreamRenderer3dNow.h"

#include <array>
#include <bit>
#include <utility>

#include "engine/InterpolationKernel.h"
#include "platform/FpStateGuard.h"

namespace {

// Two lanes side by side, the register shape of the 3DNow! instruction set.
struct Pair {
  float v[2];
};
struct PairU {
  uint32_t v[2];
};

inline float Masked(float value, uint32_t mask) { return std::bit_cast<float>(std::bit_cast<uint32_t>(value) & mask); }

}  // namespace

bool CStreamRenderer3dNow::Init(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches,
                                LevelMeters* meters) {
  return InitCommon(waveMemory, outputStage, eqSwitches, meters, 8, false,
                    "Can not allocate memory. {AA63511C-A847-419a-A281-7E26B598557B}");
}

namespace {
// The x87 integer load gives the same value as any exact conversion.
struct Decoder3dNow {
  static float ToFloat(int32_t value) { return static_cast<float>(value); }
  static uint32_t DecodeGroups(const uint8_t* bytes, const uint8_t* shifts, uint32_t high, uint32_t groups,
                               uint32_t accumulator, float* out) {
    return stream_decoder::DecodeGroupsScalar(bytes, shifts, high, groups, accumulator, out);
  }
  static uint32_t DecodeOneShift(const uint8_t* bytes, uint32_t shift, uint32_t count, uint32_t accumulator, float* out,
                                 uint32_t /*readable*/) {
    return stream_decoder::DecodeOneShift<Decoder3dNow>(bytes, shift, count, accumulator, out);
  }
};
}  // namespace

bool CStreamRenderer3dNow::DecodeStreams() {
  DecodeAll<Decoder3dNow>();
  return true;
}

void CStreamRenderer3dNow::RenderBlock() {
  // 3DNow! arithmetic has no denormals; the portable pairs get the same by
  // running with flush-to-zero, which also keeps them fast.
  CFpStateGuard flushToZero;
  RenderBlockInto(TargetsFromOutputStage());
  RaiseMeters();
}

namespace {

constexpr uint32_t kFrames = CStreamRendererBase::kMaxFrames;
constexpr uint32_t kPhaseMask = (1u << 25) - 1;

inline float Tap(const float* ring, uint32_t phase) {
  const float* taps = ring + (phase >> 15);
  const float* k = kInterpolationKernel.row[(phase >> 8) & 127];
  // In the SSE build's order, so both builds give the same sums.
  return (taps[0] * k[0] + taps[2] * k[2]) + (taps[1] * k[1] + taps[3] * k[3]);
}

// The interpolated input of one pair for the whole block, ahead of the
// filter. Lanes whose countdown stays on one side of 0 keep one step.
void InterpolatePair(StreamLanes& lanes, uint32_t q, uint32_t frames, const PacketPlan& plan, Pair* input) {
  // The pair's two lanes i and i + 1 of their packet.
  LanePacket& p = lanes.PacketOf(q);
  const uint32_t i = q % LanePacket::kWidth;
  const float* ring[2] = {p.ring[i], p.ring[i + 1]};
  PairU phase = {{p.phase[i], p.phase[i + 1]}};
  if (plan.steadySteps) {
    const PairU steps = {{p.step[i], p.step[i + 1]}};
    for (uint32_t f = 0; f < frames; ++f) {
      for (int l = 0; l < 2; ++l) {
        input[f].v[l] = Tap(ring[l], phase.v[l]);
        phase.v[l] = (phase.v[l] + steps.v[l]) & kPhaseMask;
      }
    }
    AdvanceSteadily(lanes, q, 2, frames);
    return;
  }
  const PairU incA = {{p.incrementA[i], p.incrementA[i + 1]}};
  const PairU incB = {{p.incrementB[i], p.incrementB[i + 1]}};
  int32_t countdown[2] = {p.countdown[i], p.countdown[i + 1]};
  for (uint32_t f = 0; f < frames; ++f) {
    for (int l = 0; l < 2; ++l) {
      input[f].v[l] = Tap(ring[l], phase.v[l]);
      const uint32_t step = countdown[l] > 0 ? incA.v[l] : incB.v[l];
      countdown[l] = static_cast<int32_t>(static_cast<uint32_t>(countdown[l]) - step);
      phase.v[l] = (phase.v[l] + step) & kPhaseMask;
    }
  }
  for (uint32_t l = 0; l < 2; ++l) {
    p.phase[i + l] = phase.v[l];
    p.countdown[i + l] = countdown[l];
  }
}

// The filter, output selection and amplitude of one lane, in place: as the
// SSE build, the plan leaves out what holds still and an unfiltered lane
// skips the recurrence.
template <FilterMode kMode, bool kRampFilter, bool kRampAmplitude>
struct FilterLane {
  float freq, damping, band, low, amplitude, peak = 0.0f;
  float freqDelta, dampingDelta, amplitudeDelta;
  uint32_t hear[4];

  FilterLane(const StreamLanes& lanes, uint32_t lane) : FilterLane(lanes.PacketOf(lane), lane % LanePacket::kWidth) {}
  FilterLane(const LanePacket& p, uint32_t i)
      : freq(p.freq[i]),
        damping(p.damping[i]),
        band(p.band[i]),
        low(p.low[i]),
        amplitude(p.amplitude[i]),
        freqDelta(p.freqDelta[i]),
        dampingDelta(p.dampingDelta[i]),
        amplitudeDelta(p.amplitudeDelta[i]),
        hear{p.hearInput[i], p.hearLow[i], p.hearBand[i], p.hearHigh[i]} {}

  float Output(float x) {
    float y = x;
    if constexpr (kMode != FilterMode::kOff) {
      low = low + freq * band;
      const float high = x - (low + damping * band);
      band = band + freq * high;
      if constexpr (kMode == FilterMode::kLow) y = low;
      if constexpr (kMode == FilterMode::kBand) y = band;
      if constexpr (kMode == FilterMode::kHigh) y = high;
      if constexpr (kMode == FilterMode::kLowHigh) y = low + high;
      if constexpr (kMode == FilterMode::kMixed) {
        y = Masked(x, hear[0]) + Masked(low, hear[1]) + Masked(band, hear[2]) + Masked(high, hear[3]);
      }
      if constexpr (kRampFilter) {
        freq = freq + freqDelta;
        damping = damping + dampingDelta;
      }
    }
    y = y * amplitude;
    if constexpr (kRampAmplitude) amplitude = amplitude + amplitudeDelta;
    return y;
  }

  // y first: a lane whose output is not a number keeps its peak.
  void Step(float& io) {
    io = Output(io);
    peak = io > peak ? io : peak;
  }

  // Two frames; the peak between them is a value of its own (no copy back).
  void Step2(float& first, float& second) {
    first = Output(first);
    const float between = first > peak ? first : peak;
    second = Output(second);
    peak = second > between ? second : between;
  }

  void Store(StreamLanes& lanes, uint32_t lane) const {
    LanePacket& p = lanes.PacketOf(lane);
    const uint32_t i = lane % LanePacket::kWidth;
    p.band[i] = band;
    p.low[i] = low;
    p.peak[i] = peak;
  }
};

// kCount consecutive pairs side by side, frame by frame, over their signals
// (kFrames apart): a lane's recurrence waits on its latency while the
// others' run, as in the SSE build's packets.
template <uint32_t kCount, FilterMode kMode, bool kRampFilter, bool kRampAmplitude>
void FilterPairs(StreamLanes& lanes, uint32_t q, uint32_t frames, Pair* signal) {
  using Lane = FilterLane<kMode, kRampFilter, kRampAmplitude>;
  constexpr uint32_t kLanes = 2 * kCount;
  std::array<Lane, kLanes> lane = [&]<size_t... kLane>(std::index_sequence<kLane...>) {
    return std::array<Lane, kLanes>{Lane(lanes, q + kLane)...};
  }
  (std::make_index_sequence<kLanes>());
  uint32_t f = 0;
  for (; f + 2 <= frames; f += 2) {
    for (uint32_t k = 0; k < kLanes; ++k) {
      Pair* pair = signal + (k / 2) * kFrames;
      lane[k].Step2(pair[f].v[k % 2], pair[f + 1].v[k % 2]);
    }
  }
  if (f < frames) {
    for (uint32_t k = 0; k < kLanes; ++k) lane[k].Step(signal[(k / 2) * kFrames + f].v[k % 2]);
  }
  for (uint32_t k = 0; k < kLanes; ++k) lane[k].Store(lanes, q + k);
}

using FilterRun = void (*)(StreamLanes&, uint32_t, uint32_t, Pair*);

template <uint32_t kCount, FilterMode kMode>
constexpr std::array<std::array<FilterRun, 2>, 2> FilterRunsOf() {
  return {{{&FilterPairs<kCount, kMode, false, false>, &FilterPairs<kCount, kMode, false, true>},
           {&FilterPairs<kCount, kMode, true, false>, &FilterPairs<kCount, kMode, true, true>}}};
}
template <uint32_t kCount>
constexpr std::array<std::array<std::array<FilterRun, 2>, 2>, 6> FilterRunTable() {
  return {FilterRunsOf<kCount, FilterMode::kOff>(),     FilterRunsOf<kCount, FilterMode::kLow>(),
          FilterRunsOf<kCount, FilterMode::kBand>(),    FilterRunsOf<kCount, FilterMode::kHigh>(),
          FilterRunsOf<kCount, FilterMode::kLowHigh>(), FilterRunsOf<kCount, FilterMode::kMixed>()};
}
// [pairs 1, 2][mode][ramp filter][ramp amplitude]
constexpr std::array<std::array<std::array<std::array<FilterRun, 2>, 2>, 6>, 2> kFilterRuns = {FilterRunTable<1>(),
                                                                                               FilterRunTable<2>()};

// Pairs filtered side by side: two when they share a mode, with the ramps
// either of them needs (a ramp by 0 leaves a value as it is).
void FilterChunk(StreamLanes& lanes, uint32_t q, uint32_t frames, const PacketPlan* plans, uint32_t pairs,
                 Pair* signal) {
  if (pairs == 2 && plans[0].filter == plans[1].filter) {
    const bool rampFilter = plans[0].rampFilter || plans[1].rampFilter;
    const bool rampAmplitude = plans[0].rampAmplitude || plans[1].rampAmplitude;
    kFilterRuns[1][static_cast<size_t>(plans[0].filter)][rampFilter][rampAmplitude](lanes, q, frames, signal);
    return;
  }
  for (uint32_t k = 0; k < pairs; ++k) {
    const PacketPlan& plan = plans[k];
    kFilterRuns[0][static_cast<size_t>(plan.filter)][plan.rampFilter][plan.rampAmplitude](lanes, q + 2 * k, frames,
                                                                                          signal + k * kFrames);
  }
}

// The four sends of one pair into the group's accumulator; gains that hold
// still are not ramped. The group's first pair writes the accumulator
// (onto 0) instead of reading it first.
template <bool kRampGains, bool kFirst>
void AccumulatePair(StreamLanes& lanes, uint32_t q, uint32_t frames, const Pair* signal, float* acc) {
  LanePacket& p = lanes.PacketOf(q);
  for (int l = 0; l < 2; ++l) {
    const uint32_t i = q % LanePacket::kWidth + l;
    float gains[4] = {p.left[i], p.right[i], p.reverb[i], p.chorus[i]};
    const float deltas[4] = {p.leftDelta[i], p.rightDelta[i], p.reverbDelta[i], p.chorusDelta[i]};
    for (uint32_t f = 0; f < frames; ++f) {
      float* frame = acc + f * 8;
      const float y = signal[f].v[l];
      for (int send = 0; send < 4; ++send) {
        frame[2 * send + l] = (kFirst ? 0.0f : frame[2 * send + l]) + y * gains[send];
        if constexpr (kRampGains) gains[send] = gains[send] + deltas[send];
      }
    }
    p.left[i] = gains[0];
    p.right[i] = gains[1];
  }
}

using AccumulateRun = void (*)(StreamLanes&, uint32_t, uint32_t, const Pair*, float*);
// [ramp gains][first pair of the group]
constexpr AccumulateRun kAccumulateRuns[2][2] = {{&AccumulatePair<false, false>, &AccumulatePair<false, true>},
                                                 {&AccumulatePair<true, false>, &AccumulatePair<true, true>}};

}  // namespace

void CStreamRenderer3dNow::MixLanes(uint32_t laneCount, uint32_t group) {
  float* acc = Accumulator(group);
  const uint32_t frames = FramesPerBlock();
  // Two pairs' signals for the whole block, one after the other.
  constexpr uint32_t kChunkPairs = 2;
  Pair signal[kChunkPairs * kFrames];
  for (uint32_t q = 0; q < laneCount; q += 2 * kChunkPairs) {
    const uint32_t pairs = laneCount - q >= 2 * kChunkPairs ? kChunkPairs : (laneCount - q) / 2;
    PacketPlan plans[kChunkPairs];
    PlansOf(q, 2, pairs, plans);
    for (uint32_t k = 0; k < pairs; ++k) InterpolatePair(*m_lanes, q + 2 * k, frames, plans[k], signal + k * kFrames);
    FilterChunk(*m_lanes, q, frames, plans, pairs, signal);
    for (uint32_t k = 0; k < pairs; ++k) {
      kAccumulateRuns[plans[k].rampGains][q + k == 0](*m_lanes, q + 2 * k, frames, signal + k * kFrames, acc);
    }
  }
  if (group == kSharedGroup) RaiseSharedGroupLevels(laneCount);
}
