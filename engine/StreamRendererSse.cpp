#include "engine/StreamRendererSse.h"

#include <emmintrin.h>

#include <array>
#include <utility>

#include "engine/InterpolationKernel.h"
#include "platform/FpStateGuard.h"

bool CStreamRendererSse::Init(CWaveMemory* waveMemory, COutputStage* outputStage, const uint8_t* eqSwitches,
                              LevelMeters* meters) {
  return InitCommon(waveMemory, outputStage, eqSwitches, meters, 16, true,
                    "Can not allocate memory. {D515A188-7165-4419-9A3E-2EF04D10D8F4}");
}

namespace {

struct DecoderSse {
  static float ToFloat(int32_t value) { return _mm_cvtss_f32(_mm_cvtsi32_ss(_mm_setzero_ps(), value)); }

  // Shifts whose deltas are d x 2^(14 + shift) with 14 + shift at least 16.
  static bool Scaled(uint32_t shift) { return shift - 2 <= 8; }

  // The running sums of sixteen samples of a shift from 2 to 10 (Scaled), in
  // four quarters of four lanes before the accumulator is added. The bytes
  // are interleaved with those eight on so that the 16-bit lane pair k holds
  // samples k and k + 8 (in `low`, and 4 + k and 12 + k in `high`): two
  // prefix steps then give the running sums of four samples side by side
  // (they fit in 16 bits). Shifted up by 14 + shift (at least 16) the low sum
  // of a pair is its part of the accumulator modulo 2^32 while the high one
  // falls off the top; the high one takes an arithmetic shift down first.
  // Each quarter's sums start at its first sample: the accumulator carries on
  // from the last lane of the one before.
  static void ScaledQuarters(const uint8_t* bytes, uint32_t shift, __m128i* quarters) {
    const __m128i pairs = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 8)));
    __m128i low = _mm_srai_epi16(_mm_unpacklo_epi8(pairs, pairs), 8);
    __m128i high = _mm_srai_epi16(_mm_unpackhi_epi8(pairs, pairs), 8);
    low = _mm_add_epi16(low, _mm_slli_si128(low, 4));
    high = _mm_add_epi16(high, _mm_slli_si128(high, 4));
    low = _mm_add_epi16(low, _mm_slli_si128(low, 8));
    high = _mm_add_epi16(high, _mm_slli_si128(high, 8));
    const __m128i up = _mm_cvtsi32_si128(static_cast<int32_t>(14 + shift));
    quarters[0] = _mm_sll_epi32(low, up);
    quarters[1] = _mm_sll_epi32(high, up);
    quarters[2] = _mm_sll_epi32(_mm_srai_epi32(low, 16), up);
    quarters[3] = _mm_sll_epi32(_mm_srai_epi32(high, 16), up);
  }

  // A quarter's samples from its running sums and the accumulator before it.
  static __m128i Quarter(__m128i sums, __m128i carry, float* out) {
    const __m128i values = _mm_add_epi32(sums, carry);
    _mm_storeu_ps(out, _mm_cvtepi32_ps(values));
    return _mm_shuffle_epi32(values, 0xFF);
  }

  static __m128i DecodeScaledGroup(const uint8_t* bytes, uint32_t shift, __m128i carry, float* out) {
    __m128i quarters[4];
    ScaledQuarters(bytes, shift, quarters);
    for (int k = 0; k < 4; ++k) carry = Quarter(quarters[k], carry, out + 4 * k);
    return carry;
  }

  // Up to 15 samples of one shift. From 8 samples of a Scaled shift on (with
  // all sixteen bytes of a group inside the image) the group's sums are taken
  // whole, and only `count` of them kept: the sums of the bytes past the run
  // come after those of the run.
  static uint32_t DecodeOneShift(const uint8_t* bytes, uint32_t shift, uint32_t count, uint32_t accumulator, float* out,
                                 uint32_t readable) {
    if (count < 8 || !Scaled(shift) || readable < 16) {
      return stream_decoder::DecodeOneShift<DecoderSse>(bytes, shift, count, accumulator, out);
    }
    __m128i quarters[4];
    ScaledQuarters(bytes, shift, quarters);
    __m128i carry = _mm_set1_epi32(static_cast<int32_t>(accumulator));
    carry = Quarter(quarters[0], carry, out);
    carry = Quarter(quarters[1], carry, out + 4);
    uint32_t rest = count - 8;
    const __m128i* quarter = quarters + 2;
    out += 8;
    if (rest >= 4) {
      carry = Quarter(*quarter++, carry, out);
      out += 4;
      rest -= 4;
    }
    if (rest == 0) return static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
    // The first `rest` lanes of the last quarter.
    const __m128i values = _mm_add_epi32(*quarter, carry);
    const __m128 samples = _mm_cvtepi32_ps(values);
    if (rest == 1) {
      _mm_store_ss(out, samples);
      return static_cast<uint32_t>(_mm_cvtsi128_si32(values));
    }
    _mm_storel_pi(reinterpret_cast<__m64*>(out), samples);
    if (rest == 2) return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(values, 0x55)));
    _mm_store_ss(out + 2, _mm_movehl_ps(samples, samples));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(values, 0xAA)));
  }

  // Sixteen samples of any other shift (above 10 each delta is shifted down
  // on its own, so their sum is not the shifted sum): unpacking each byte
  // under three zero bytes gives delta x 2^24 in a 32-bit lane, one
  // arithmetic shift serves all, and a prefix sum adds them onto the
  // accumulator.
  static __m128i DecodeShiftedGroup(__m128i codes, uint32_t shift, __m128i carry, float* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i count = _mm_cvtsi32_si128(static_cast<int32_t>((10 - shift) & 31));
    const __m128i low = _mm_unpacklo_epi8(zero, codes);
    const __m128i high = _mm_unpackhi_epi8(zero, codes);
    const __m128i quarters[4] = {_mm_unpacklo_epi16(zero, low), _mm_unpackhi_epi16(zero, low),
                                 _mm_unpacklo_epi16(zero, high), _mm_unpackhi_epi16(zero, high)};
    for (int k = 0; k < 4; ++k) {
      __m128i v = _mm_sra_epi32(quarters[k], count);
      v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
      v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
      v = _mm_add_epi32(v, carry);
      _mm_storeu_ps(out + 4 * k, _mm_cvtepi32_ps(v));
      carry = _mm_shuffle_epi32(v, 0xFF);
    }
    return carry;
  }

  static __m128i DecodeGroup(const uint8_t* bytes, uint32_t shift, __m128i carry, float* out) {
    if (Scaled(shift)) return DecodeScaledGroup(bytes, shift, carry, out);
    return DecodeShiftedGroup(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), shift, carry, out);
  }

  // Whole groups of sixteen samples of one shift each; the accumulator stays
  // in a register from group to group. Groups from a 32-sample boundary on
  // go in pairs, one shift byte each (low nibble, then high).
  static uint32_t DecodeGroups(const uint8_t* bytes, const uint8_t* shifts, uint32_t high, uint32_t groups,
                               uint32_t accumulator, float* out) {
    __m128i carry = _mm_set1_epi32(static_cast<int32_t>(accumulator));
    if (groups > 0 && high != 0) {
      carry = DecodeGroup(bytes, *shifts++ >> 4, carry, out);
      bytes += 16;
      out += 16;
      --groups;
    }
    for (const uint8_t* last = shifts + groups / 2; shifts != last; ++shifts, bytes += 32, out += 32) {
      carry = DecodeGroup(bytes, *shifts & 15, carry, out);
      carry = DecodeGroup(bytes + 16, *shifts >> 4, carry, out + 16);
    }
    if ((groups & 1) != 0) carry = DecodeGroup(bytes, *shifts & 15, carry, out);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
  }
};

}  // namespace

bool CStreamRendererSse::DecodeStreams() {
  DecodeAll<DecoderSse>();
  return true;
}

void CStreamRendererSse::RenderBlock() {
  CFpStateGuard flushToZero;
  RenderBlockInto(TargetsFromOutputStage());
  RaiseMeters();
}

namespace {

constexpr uint32_t kFrames = CStreamRendererBase::kMaxFrames;
constexpr uint32_t kPhaseMask = (1u << 25) - 1;
// Packets mixed together: their signals for the whole block sit one after
// another, kSignalFloats apart.
constexpr uint32_t kChunkPackets = 8;
constexpr uint32_t kSignalFloats = kFrames * 4;

// Where each frame of one packet reads: the four lanes' ring slots at 8f, the
// byte offsets of their kernel rows at 8f + 4.
struct PacketReads {
  alignas(16) uint32_t at[kFrames * 8];
};

inline __m128i LoadInts(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
inline void StoreInts(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
inline __m128 Load(const float* lanes) { return _mm_load_ps(lanes); }
inline __m128 LoadMask(const uint32_t* lanes) { return _mm_load_ps(reinterpret_cast<const float*>(lanes)); }

// The reads of lanes whose countdown runs out (or wraps) within the block:
// the step is chosen frame by frame.
void PlanCountdownReads(LanePacket& p, uint32_t frames, PacketReads& reads) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i phaseMask = _mm_set1_epi32(static_cast<int32_t>(kPhaseMask));
  const __m128i rowMask = _mm_set1_epi32(127 << 4);
  __m128i phase = LoadInts(p.phase);
  __m128i countdown = LoadInts(p.countdown);
  const __m128i incB = LoadInts(p.incrementB);
  // The step is incB plus (incA - incB) where the countdown is positive
  // (modulo 2^32, so exactly incA).
  const __m128i incAOverB = _mm_sub_epi32(LoadInts(p.incrementA), incB);
  uint32_t* at = reads.at;
  for (uint32_t f = 0; f < frames; ++f, at += 8) {
    StoreInts(at, _mm_srli_epi32(phase, 15));
    StoreInts(at + 4, _mm_and_si128(_mm_srli_epi32(phase, 4), rowMask));
    const __m128i extra = _mm_and_si128(_mm_cmpgt_epi32(countdown, zero), incAOverB);
    countdown = _mm_sub_epi32(_mm_sub_epi32(countdown, incB), extra);
    phase = _mm_and_si128(_mm_add_epi32(_mm_add_epi32(phase, incB), extra), phaseMask);
  }
  StoreInts(p.phase, phase);
  StoreInts(p.countdown, countdown);
}

// The kernel row at a byte offset (a multiple of 16) into the table.
inline __m128 KernelRow(uint32_t byteOffset) {
  return _mm_load_ps(
      reinterpret_cast<const float*>(reinterpret_cast<const char*>(kInterpolationKernel.row) + byteOffset));
}

// The four products of a frame, one row per lane, summed per lane as
// (tap 0 + tap 2) + (tap 1 + tap 3): interleaving each pair of rows by
// halves and adding puts both partial sums of two lanes in one register, and
// the two registers' halves then add to all four lanes' sums (12
// instructions where summing tap by tap through a transpose takes 15).
inline __m128 PairSums(__m128 first, __m128 second) {
  return _mm_add_ps(_mm_unpacklo_ps(first, second), _mm_unpackhi_ps(first, second));
}
inline __m128 SumTaps(__m128 lane0, __m128 lane1, __m128 lane2, __m128 lane3) {
  const __m128 sums01 = PairSums(lane0, lane1);
  const __m128 sums23 = PairSums(lane2, lane3);
  return _mm_add_ps(_mm_movelh_ps(sums01, sums23), _mm_movehl_ps(sums23, sums01));
}

// The four-tap reads of one frame.
inline __m128 InterpolateFrame(const float* const* ring, const uint32_t* at) {
  return SumTaps(_mm_mul_ps(_mm_loadu_ps(ring[0] + at[0]), KernelRow(at[4])),
                 _mm_mul_ps(_mm_loadu_ps(ring[1] + at[1]), KernelRow(at[5])),
                 _mm_mul_ps(_mm_loadu_ps(ring[2] + at[2]), KernelRow(at[6])),
                 _mm_mul_ps(_mm_loadu_ps(ring[3] + at[3]), KernelRow(at[7])));
}

// How an interpolated frame leaves the loop: as it is, for the filter pass,
// or (for an unfiltered packet, whose filter pass would only scale it) times
// the amplitude, ramped or not, with the lanes' peaks, as that pass would.
enum class Scaling { kNone, kHeld, kRamped };

template <Scaling kScaling>
struct ScaledOutput {
  __m128 amplitude, amplitudeDelta, peak = _mm_setzero_ps();
  explicit ScaledOutput(const LanePacket& p) : amplitude(Load(p.amplitude)), amplitudeDelta(Load(p.amplitudeDelta)) {}

  // y first: a lane whose output is not a number keeps its peak.
  __m128 Of(__m128 x) {
    if constexpr (kScaling == Scaling::kNone) {
      return x;
    } else {
      const __m128 y = _mm_mul_ps(x, amplitude);
      if constexpr (kScaling == Scaling::kRamped) amplitude = _mm_add_ps(amplitude, amplitudeDelta);
      peak = _mm_max_ps(y, peak);
      return y;
    }
  }
  void Store(LanePacket& p) const {
    if constexpr (kScaling != Scaling::kNone) _mm_store_ps(p.peak, peak);
  }
};

// The input of lanes with one step each. The phase is held shifted up by
// one bit, so the ring slot is its high 16 bits (one extract each) once it is
// kept modulo 2^26; the kernel row's offset comes from one shift and mask.
template <Scaling kScaling>
void InterpolateSteady(LanePacket& p, uint32_t frames, float* input) {
  const __m128i rowMask = _mm_set1_epi32(127 << 4);
  const __m128i phaseMask = _mm_set1_epi32(static_cast<int32_t>(kPhaseMask << 1 | 1));
  const __m128i step = _mm_slli_epi32(LoadInts(p.step), 1);
  __m128i phase = _mm_slli_epi32(LoadInts(p.phase), 1);
  const float* const ring[4] = {p.ring[0], p.ring[1], p.ring[2], p.ring[3]};
  ScaledOutput<kScaling> output(p);
#pragma GCC unroll 4
  for (float* out = input; out != input + frames * 4; out += 4) {
    const __m128i rows = _mm_and_si128(_mm_srli_epi32(phase, 5), rowMask);
    const __m128 sum =
        SumTaps(_mm_mul_ps(_mm_loadu_ps(ring[0] + _mm_extract_epi16(phase, 1)), KernelRow(_mm_extract_epi16(rows, 0))),
                _mm_mul_ps(_mm_loadu_ps(ring[1] + _mm_extract_epi16(phase, 3)), KernelRow(_mm_extract_epi16(rows, 2))),
                _mm_mul_ps(_mm_loadu_ps(ring[2] + _mm_extract_epi16(phase, 5)), KernelRow(_mm_extract_epi16(rows, 4))),
                _mm_mul_ps(_mm_loadu_ps(ring[3] + _mm_extract_epi16(phase, 7)), KernelRow(_mm_extract_epi16(rows, 6))));
    phase = _mm_and_si128(_mm_add_epi32(phase, step), phaseMask);
    _mm_store_ps(out, output.Of(sum));
  }
  output.Store(p);
  // After the block: the phase is the loop's; the countdown fell by frames
  // steps (modulo 2^32, products of even and odd lanes interleaved again).
  StoreInts(p.phase, _mm_srli_epi32(phase, 1));
  const __m128i count = _mm_set1_epi32(static_cast<int32_t>(frames));
  const __m128i steps = LoadInts(p.step);
  const __m128i even = _mm_mul_epu32(steps, count);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(steps, 32), count);
  const __m128i moved = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 2, 0)),
                                           _mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 2, 0)));
  StoreInts(p.countdown, _mm_sub_epi32(LoadInts(p.countdown), moved));
}

// The interpolated input of one packet for the whole block, ahead of the
// filter: no value here depends on the filter, so the loads of many frames
// are in flight together instead of waiting behind its recurrence.
// Returns whether the packet's output is complete (scaled by its amplitude).
bool InterpolatePacket(LanePacket& p, uint32_t frames, const PacketPlan& plan, float* input) {
  if (plan.steadySteps) {
    if (plan.filter != FilterMode::kOff) {
      InterpolateSteady<Scaling::kNone>(p, frames, input);
      return false;
    }
    plan.rampAmplitude ? InterpolateSteady<Scaling::kRamped>(p, frames, input)
                       : InterpolateSteady<Scaling::kHeld>(p, frames, input);
    return true;
  }
  PacketReads reads;
  PlanCountdownReads(p, frames, reads);
  const float* const ring[4] = {p.ring[0], p.ring[1], p.ring[2], p.ring[3]};
  const uint32_t* at = reads.at;
#pragma GCC unroll 2
  for (float* out = input; out != input + frames * 4; out += 4, at += 8) {
    _mm_store_ps(out, InterpolateFrame(ring, at));
  }
  return false;
}

// The filter, the output selection and the amplitude of one packet of four
// lanes: a recurrence from frame to frame. Values the plan says hold still
// are read where they lie instead of taking a register, and are not ramped;
// an unfiltered packet skips the recurrence, whose states would not move.
template <FilterMode kMode, bool kRampFilter, bool kRampAmplitude>
struct FilterLanes {
  __m128 freq, damping, band, low, amplitude, peak;

  explicit FilterLanes(const LanePacket& p)
      : freq(Load(p.freq)),
        damping(Load(p.damping)),
        band(Load(p.band)),
        low(Load(p.low)),
        amplitude(Load(p.amplitude)),
        peak(_mm_setzero_ps()) {}

  // Reading through the packet (one of those side by side, a fixed distance
  // apart) keeps one base register for all of them.
  __m128 Freq(const LanePacket& p) const { return kRampFilter ? freq : Load(p.freq); }
  __m128 Damping(const LanePacket& p) const { return kRampFilter ? damping : Load(p.damping); }
  __m128 Amplitude(const LanePacket& p) const { return kRampAmplitude ? amplitude : Load(p.amplitude); }

  __m128 Filtered(const LanePacket& p, __m128 x) {
    if constexpr (kMode == FilterMode::kOff) {
      return x;
    } else {
      low = _mm_add_ps(low, _mm_mul_ps(Freq(p), band));
      const __m128 high = _mm_sub_ps(x, _mm_add_ps(low, _mm_mul_ps(Damping(p), band)));
      band = _mm_add_ps(band, _mm_mul_ps(Freq(p), high));
      if constexpr (kRampFilter) {
        freq = _mm_add_ps(freq, Load(p.freqDelta));
        damping = _mm_add_ps(damping, Load(p.dampingDelta));
      }
      if constexpr (kMode == FilterMode::kLow) return low;
      if constexpr (kMode == FilterMode::kBand) return band;
      if constexpr (kMode == FilterMode::kHigh) return high;
      if constexpr (kMode == FilterMode::kLowHigh) return _mm_add_ps(low, high);
      return _mm_add_ps(
          _mm_add_ps(_mm_add_ps(_mm_and_ps(x, LoadMask(p.hearInput)), _mm_and_ps(low, LoadMask(p.hearLow))),
                     _mm_and_ps(band, LoadMask(p.hearBand))),
          _mm_and_ps(high, LoadMask(p.hearHigh)));
    }
  }

  // In place: the frame's input at io becomes its output.
  __m128 Output(const LanePacket& p, float* io) {
    const __m128 y = _mm_mul_ps(Filtered(p, _mm_load_ps(io)), Amplitude(p));
    if constexpr (kRampAmplitude) amplitude = _mm_add_ps(amplitude, Load(p.amplitudeDelta));
    _mm_store_ps(io, y);
    return y;
  }

  // y first: a lane whose output is not a number keeps its peak.
  void Step(const LanePacket& p, float* io) { peak = _mm_max_ps(Output(p, io), peak); }

  // Two frames; the peak between them is a value of its own, so the second
  // frame's output can take the register the peak leaves.
  void Step2(const LanePacket& p, float* io) {
    const __m128 between = _mm_max_ps(Output(p, io), peak);
    peak = _mm_max_ps(Output(p, io + 4), between);
  }

  void Store(LanePacket& p) const {
    _mm_store_ps(p.band, band);
    _mm_store_ps(p.low, low);
    _mm_store_ps(p.peak, peak);
  }
};

template <typename Lanes, size_t... kPacket>
std::array<Lanes, sizeof...(kPacket)> FiltersOf(const LanePacket* packets, std::index_sequence<kPacket...>) {
  return {Lanes(packets[kPacket])...};
}

// kCount consecutive packets side by side, in place over their signals
// (kSignalFloats apart): while one packet's recurrence waits on its latency
// the others' run.
template <uint32_t kCount, FilterMode kMode, bool kRampFilter, bool kRampAmplitude>
void FilterPackets(LanePacket* packets, uint32_t frames, float* signal) {
  using Lanes = FilterLanes<kMode, kRampFilter, kRampAmplitude>;
  std::array<Lanes, kCount> filter = FiltersOf<Lanes>(packets, std::make_index_sequence<kCount>());
  float* io = signal;
  for (; io + 8 <= signal + frames * 4; io += 8) {
    for (uint32_t k = 0; k < kCount; ++k) filter[k].Step2(packets[k], io + k * kSignalFloats);
  }
  for (; io != signal + frames * 4; io += 4) {
    for (uint32_t k = 0; k < kCount; ++k) filter[k].Step(packets[k], io + k * kSignalFloats);
  }
  for (uint32_t k = 0; k < kCount; ++k) filter[k].Store(packets[k]);
}

using FilterRun = void (*)(LanePacket*, uint32_t, float*);

// Every filter loop by its plan: [packets 1 to 4][mode][ramp filter][ramp amplitude].
template <uint32_t kCount, FilterMode kMode>
constexpr std::array<std::array<FilterRun, 2>, 2> FilterRunsOf() {
  return {{{&FilterPackets<kCount, kMode, false, false>, &FilterPackets<kCount, kMode, false, true>},
           {&FilterPackets<kCount, kMode, true, false>, &FilterPackets<kCount, kMode, true, true>}}};
}
template <uint32_t kCount>
constexpr std::array<std::array<std::array<FilterRun, 2>, 2>, 6> FilterRunTable() {
  return {FilterRunsOf<kCount, FilterMode::kOff>(),     FilterRunsOf<kCount, FilterMode::kLow>(),
          FilterRunsOf<kCount, FilterMode::kBand>(),    FilterRunsOf<kCount, FilterMode::kHigh>(),
          FilterRunsOf<kCount, FilterMode::kLowHigh>(), FilterRunsOf<kCount, FilterMode::kMixed>()};
}
constexpr std::array<std::array<std::array<std::array<FilterRun, 2>, 2>, 6>, 4> kFilterRuns = {
    FilterRunTable<1>(), FilterRunTable<2>(), FilterRunTable<3>(), FilterRunTable<4>()};

// The plan packets share: a mode they differ in falls back to the selection
// by mask, which serves every mode.
PacketPlan Joined(const PacketPlan* plans, uint32_t count) {
  PacketPlan joined = plans[0];
  for (uint32_t k = 1; k < count; ++k) {
    if (plans[k].filter != joined.filter) joined.filter = FilterMode::kMixed;
    joined.rampFilter = joined.rampFilter || plans[k].rampFilter;
    joined.rampAmplitude = joined.rampAmplitude || plans[k].rampAmplitude;
  }
  return joined;
}

// 1 to 4 packets side by side with their joined plan. They go together even
// when their modes differ (then selecting by mask): more recurrences in
// flight at once are quicker than fewer in cheaper modes of their own.
void RunFilter(LanePacket* packets, uint32_t frames, const PacketPlan* plans, uint32_t count, float* signal) {
  const PacketPlan plan = Joined(plans, count);
  kFilterRuns[count - 1][static_cast<size_t>(plan.filter)][plan.rampFilter][plan.rampAmplitude](packets, frames,
                                                                                                signal);
}

// The packets whose output is not complete yet, runs of up to four side by side.
void FilterChunk(LanePacket* packets, uint32_t frames, const PacketPlan* plans, const bool* complete, uint32_t count,
                 float* signal) {
  for (uint32_t k = 0; k < count;) {
    if (complete[k]) {
      ++k;
      continue;
    }
    uint32_t run = 1;
    while (run < 4 && k + run < count && !complete[k + run]) ++run;
    RunFilter(packets + k, frames, plans + k, run, signal + k * kSignalFloats);
    k += run;
  }
}

// An accumulator frame as the packets before left it, or cleared for the
// first packets of the group (which write the accumulator instead of
// reading it first).
template <bool kFirst>
inline __m128 Accumulated(const float* frame) {
  return kFirst ? _mm_setzero_ps() : _mm_load_ps(frame);
}

// The four sends of one packet whose gains ramp into the group's accumulator.
template <bool kFirst>
void AccumulateRamping(LanePacket& p, uint32_t frames, const float* signal, float* acc) {
  __m128 left = Load(p.left);
  const __m128 leftDelta = Load(p.leftDelta);
  __m128 right = Load(p.right);
  const __m128 rightDelta = Load(p.rightDelta);
  __m128 reverb = Load(p.reverb);
  const __m128 reverbDelta = Load(p.reverbDelta);
  __m128 chorus = Load(p.chorus);
  const __m128 chorusDelta = Load(p.chorusDelta);
  const float* in = signal;
  for (float* frame = acc; frame != acc + frames * 16; frame += 16, in += 4) {
    const __m128 y = _mm_load_ps(in);
    _mm_store_ps(frame + 0, _mm_add_ps(Accumulated<kFirst>(frame + 0), _mm_mul_ps(y, left)));
    left = _mm_add_ps(left, leftDelta);
    _mm_store_ps(frame + 4, _mm_add_ps(Accumulated<kFirst>(frame + 4), _mm_mul_ps(y, right)));
    right = _mm_add_ps(right, rightDelta);
    _mm_store_ps(frame + 8, _mm_add_ps(Accumulated<kFirst>(frame + 8), _mm_mul_ps(y, reverb)));
    reverb = _mm_add_ps(reverb, reverbDelta);
    _mm_store_ps(frame + 12, _mm_add_ps(Accumulated<kFirst>(frame + 12), _mm_mul_ps(y, chorus)));
    chorus = _mm_add_ps(chorus, chorusDelta);
  }
  _mm_store_ps(p.left, left);
  _mm_store_ps(p.right, right);
}

// The sends of kCount consecutive packets whose gains hold still: each
// accumulator frame is read and written once for all of them, the products
// added in packet order as one packet at a time would add them.
template <uint32_t kCount, bool kFirst>
void AccumulateSteady(const LanePacket* packets, uint32_t frames, const float* signal, float* acc) {
  // Each send's gains in the packet, in the accumulator's order.
  using Gains = const float(LanePacket::*)[LanePacket::kWidth];
  static constexpr Gains kGains[4] = {&LanePacket::left, &LanePacket::right, &LanePacket::reverb, &LanePacket::chorus};
  const float* in = signal;
  for (float* frame = acc; frame != acc + frames * 16; frame += 16, in += 4) {
    __m128 y[kCount];
    for (uint32_t k = 0; k < kCount; ++k) y[k] = _mm_load_ps(in + k * kSignalFloats);
    for (uint32_t send = 0; send < 4; ++send) {
      __m128 sum = _mm_add_ps(Accumulated<kFirst>(frame + 4 * send), _mm_mul_ps(y[0], Load(packets[0].*kGains[send])));
      for (uint32_t k = 1; k < kCount; ++k) sum = _mm_add_ps(sum, _mm_mul_ps(y[k], Load(packets[k].*kGains[send])));
      _mm_store_ps(frame + 4 * send, sum);
    }
  }
}

template <bool kFirst>
void AccumulateSteadyRun(const LanePacket* packets, uint32_t count, uint32_t frames, const float* signal, float* acc) {
  switch (count) {
    case 1: return AccumulateSteady<1, kFirst>(packets, frames, signal, acc);
    case 2: return AccumulateSteady<2, kFirst>(packets, frames, signal, acc);
    case 3: return AccumulateSteady<3, kFirst>(packets, frames, signal, acc);
    case 4: return AccumulateSteady<4, kFirst>(packets, frames, signal, acc);
    case 5: return AccumulateSteady<5, kFirst>(packets, frames, signal, acc);
    case 6: return AccumulateSteady<6, kFirst>(packets, frames, signal, acc);
    case 7: return AccumulateSteady<7, kFirst>(packets, frames, signal, acc);
    default: return AccumulateSteady<8, kFirst>(packets, frames, signal, acc);
  }
}

// The sends of the chunk's packets in packet order, runs of packets with
// steady gains together; `first` when they are the group's first packets.
void AccumulateChunk(LanePacket* packets, uint32_t frames, const PacketPlan* plans, uint32_t count, const float* signal,
                     float* acc, bool first) {
  for (uint32_t k = 0; k < count; first = false) {
    if (plans[k].rampGains) {
      const float* in = signal + k * kSignalFloats;
      first ? AccumulateRamping<true>(packets[k], frames, in, acc)
            : AccumulateRamping<false>(packets[k], frames, in, acc);
      ++k;
      continue;
    }
    uint32_t run = 1;
    while (k + run < count && !plans[k + run].rampGains) ++run;
    const float* in = signal + k * kSignalFloats;
    first ? AccumulateSteadyRun<true>(packets + k, run, frames, in, acc)
          : AccumulateSteadyRun<false>(packets + k, run, frames, in, acc);
    k += run;
  }
}

}  // namespace

void CStreamRendererSse::MixLanes(uint32_t laneCount, uint32_t group) {
  float* acc = Accumulator(group);
  const uint32_t frames = FramesPerBlock();
  // Up to four packets' signals for the whole block, one after another: the
  // interpolated input, then in place the filtered and scaled output.
  alignas(16) float signal[kChunkPackets * kSignalFloats];
  for (uint32_t q = 0; q < laneCount; q += 4 * kChunkPackets) {
    const uint32_t packets = laneCount - q >= 4 * kChunkPackets ? kChunkPackets : (laneCount - q) / 4;
    PacketPlan plans[kChunkPackets];
    PlansOf(q, 4, packets, plans);
    LanePacket* chunk = &m_lanes->PacketOf(q);
    bool complete[kChunkPackets];
    for (uint32_t k = 0; k < packets; ++k) {
      complete[k] = InterpolatePacket(chunk[k], frames, plans[k], signal + k * kSignalFloats);
    }
    FilterChunk(chunk, frames, plans, complete, packets, signal);
    AccumulateChunk(chunk, frames, plans, packets, signal, acc, q == 0);
  }
  if (group == kSharedGroup) RaiseSharedGroupLevels(laneCount);
}
