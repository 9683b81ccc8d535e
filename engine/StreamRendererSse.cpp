#include "engine/StreamRendererSse.h"

#include <emmintrin.h>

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

  // Sixteen samples of one shift, four at a time: unpacking each byte under
  // three zero bytes gives delta x 2^24 in a 32-bit lane, the shift is one
  // arithmetic shift for all, and a prefix sum adds them onto the accumulator
  // (modulo 2^32, as one at a time).
  static uint32_t DecodeGroup(const uint8_t* bytes, uint32_t shift, uint32_t accumulator, float* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i count = _mm_cvtsi32_si128(static_cast<int32_t>((10 - shift) & 31));
    __m128i carry = _mm_set1_epi32(static_cast<int32_t>(accumulator));
    __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    __m128i low = _mm_unpacklo_epi8(zero, codes);
    __m128i high = _mm_unpackhi_epi8(zero, codes);
    __m128i quarters[4] = {_mm_unpacklo_epi16(zero, low), _mm_unpackhi_epi16(zero, low),
                           _mm_unpacklo_epi16(zero, high), _mm_unpackhi_epi16(zero, high)};
    for (int k = 0; k < 4; ++k) {
      __m128i v = _mm_sra_epi32(quarters[k], count);
      v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
      v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
      v = _mm_add_epi32(v, carry);
      _mm_storeu_ps(out + 4 * k, _mm_cvtepi32_ps(v));
      carry = _mm_shuffle_epi32(v, 0xFF);
    }
    return static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
  }
};

// The kernel row at a byte offset (a multiple of 16) into the table.
inline __m128 KernelRow(uint32_t byteOffset) {
  return _mm_load_ps(reinterpret_cast<const float*>(reinterpret_cast<const char*>(kInterpolationKernel.row) + byteOffset));
}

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

// The ring reads of one packet of four lanes for the whole block, ahead of
// the filter: no value here depends on the filter, so the loads of many
// frames are in flight together instead of waiting behind its recurrence.
void InterpolatePacket(const float* const* ring, uint32_t* phaseIo, uint32_t* countdownIo, const uint32_t* incrementA,
                       const uint32_t* incrementB, uint32_t frames, float* input) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i phaseMask = _mm_set1_epi32((1 << 25) - 1);
  // Bits 8-14 of the phase (the kernel row) as a byte offset of 16-byte rows.
  const __m128i rowMask = _mm_set1_epi32(127 << 4);
  const float* const ring0 = ring[0];
  const float* const ring1 = ring[1];
  const float* const ring2 = ring[2];
  const float* const ring3 = ring[3];
  __m128i phase = _mm_load_si128(reinterpret_cast<const __m128i*>(phaseIo));
  __m128i countdown = _mm_load_si128(reinterpret_cast<const __m128i*>(countdownIo));
  const __m128i incB = _mm_load_si128(reinterpret_cast<const __m128i*>(incrementB));
  // The step is incB plus (incA - incB) where the countdown is positive
  // (modulo 2^32, so exactly incA).
  const __m128i incAOverB = _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(incrementA)), incB);
  // Every frame's ring slot and kernel row offset first, in vectors only;
  // the gather below then reads them back long after they were stored.
  alignas(16) uint32_t slots[CStreamRendererBase::kMaxFrames * 4];
  alignas(16) uint32_t rows[CStreamRendererBase::kMaxFrames * 4];
  for (uint32_t f = 0; f < frames; ++f) {
    _mm_store_si128(reinterpret_cast<__m128i*>(slots + 4 * f), _mm_srli_epi32(phase, 15));
    _mm_store_si128(reinterpret_cast<__m128i*>(rows + 4 * f), _mm_and_si128(_mm_srli_epi32(phase, 4), rowMask));
    // countdown - incB runs beside the compare, which keeps the recurrence
    // from frame to frame three instructions long.
    __m128i extra = _mm_and_si128(_mm_cmpgt_epi32(countdown, zero), incAOverB);
    countdown = _mm_sub_epi32(_mm_sub_epi32(countdown, incB), extra);
    phase = _mm_and_si128(_mm_add_epi32(_mm_add_epi32(phase, incB), extra), phaseMask);
  }
  const uint32_t* slot = slots;
  const uint32_t* rowBytes = rows;
  for (float* out = input; out != input + frames * 4; out += 4, slot += 4, rowBytes += 4) {
    // One product row per lane, then a transpose turns them into tap rows,
    // added tap by tap in the order of the four-tap formula.
    __m128 p0 = _mm_mul_ps(_mm_loadu_ps(ring0 + slot[0]), KernelRow(rowBytes[0]));
    __m128 p1 = _mm_mul_ps(_mm_loadu_ps(ring1 + slot[1]), KernelRow(rowBytes[1]));
    __m128 p2 = _mm_mul_ps(_mm_loadu_ps(ring2 + slot[2]), KernelRow(rowBytes[2]));
    __m128 p3 = _mm_mul_ps(_mm_loadu_ps(ring3 + slot[3]), KernelRow(rowBytes[3]));
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    _mm_store_ps(out, _mm_add_ps(_mm_add_ps(_mm_add_ps(p0, p1), p2), p3));
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(phaseIo), phase);
  _mm_store_si128(reinterpret_cast<__m128i*>(countdownIo), countdown);
}

}  // namespace

namespace {

inline __m128 Load(const float* lanes) { return _mm_load_ps(lanes); }
inline __m128 LoadMask(const uint32_t* lanes) { return _mm_load_ps(reinterpret_cast<const float*>(lanes)); }

// The filter, the output selection and the amplitude of one packet of four
// lanes: a recurrence from frame to frame.
struct FilterLanes {
  __m128 freq, damping, band, low, amplitude, peak;
  const float* freqDelta;
  const float* dampingDelta;
  const float* amplitudeDelta;
  const uint32_t* hear[4];  // input, low, band, high

  FilterLanes(const StreamLanes& lanes, uint32_t q)
      : freq(Load(lanes.freq + q)),
        damping(Load(lanes.damping + q)),
        band(Load(lanes.band + q)),
        low(Load(lanes.low + q)),
        amplitude(Load(lanes.amplitude + q)),
        peak(_mm_setzero_ps()),
        freqDelta(lanes.freqDelta + q),
        dampingDelta(lanes.dampingDelta + q),
        amplitudeDelta(lanes.amplitudeDelta + q),
        hear{lanes.hearInput + q, lanes.hearLow + q, lanes.hearBand + q, lanes.hearHigh + q} {}

  __m128 Step(__m128 x) {
    low = _mm_add_ps(low, _mm_mul_ps(freq, band));
    const __m128 high = _mm_sub_ps(x, _mm_add_ps(low, _mm_mul_ps(damping, band)));
    band = _mm_add_ps(band, _mm_mul_ps(freq, high));
    __m128 y = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_and_ps(x, LoadMask(hear[0])), _mm_and_ps(low, LoadMask(hear[1]))),
                                     _mm_and_ps(band, LoadMask(hear[2]))),
                          _mm_and_ps(high, LoadMask(hear[3])));
    freq = _mm_add_ps(freq, Load(freqDelta));
    damping = _mm_add_ps(damping, Load(dampingDelta));
    y = _mm_mul_ps(y, amplitude);
    amplitude = _mm_add_ps(amplitude, Load(amplitudeDelta));
    // y first: a lane whose output is not a number keeps its peak.
    peak = _mm_max_ps(y, peak);
    return y;
  }

  void Store(const StreamLanes& lanes, uint32_t q) const {
    _mm_store_ps(lanes.band + q, band);
    _mm_store_ps(lanes.low + q, low);
    _mm_store_ps(lanes.peak + q, peak);
  }
};

// In place over the packet's input.
void FilterPacket(const StreamLanes& lanes, uint32_t q, uint32_t frames, float* signal) {
  FilterLanes filter(lanes, q);
  for (float* frame = signal; frame != signal + frames * 4; frame += 4) _mm_store_ps(frame, filter.Step(_mm_load_ps(frame)));
  filter.Store(lanes, q);
}

// Two packets side by side: the second's recurrence runs while the first's
// waits on its latency.
void FilterPacketPair(const StreamLanes& lanes, uint32_t q, uint32_t frames, float* first, float* second) {
  FilterLanes a(lanes, q);
  FilterLanes b(lanes, q + 4);
  for (uint32_t f = 0; f < frames * 4; f += 4) {
    _mm_store_ps(first + f, a.Step(_mm_load_ps(first + f)));
    _mm_store_ps(second + f, b.Step(_mm_load_ps(second + f)));
  }
  a.Store(lanes, q);
  b.Store(lanes, q + 4);
}

// The four sends of one packet into the group's accumulator.
void AccumulatePacket(const StreamLanes& lanes, uint32_t q, uint32_t frames, const float* signal, float* acc) {
  __m128 left = Load(lanes.left + q);
  const __m128 leftDelta = Load(lanes.leftDelta + q);
  __m128 right = Load(lanes.right + q);
  const __m128 rightDelta = Load(lanes.rightDelta + q);
  __m128 reverb = Load(lanes.reverb + q);
  const __m128 reverbDelta = Load(lanes.reverbDelta + q);
  __m128 chorus = Load(lanes.chorus + q);
  const __m128 chorusDelta = Load(lanes.chorusDelta + q);
  const float* in = signal;
  for (float* frame = acc; frame != acc + frames * 16; frame += 16, in += 4) {
    const __m128 y = _mm_load_ps(in);
    _mm_store_ps(frame + 0, _mm_add_ps(_mm_load_ps(frame + 0), _mm_mul_ps(y, left)));
    left = _mm_add_ps(left, leftDelta);
    _mm_store_ps(frame + 4, _mm_add_ps(_mm_load_ps(frame + 4), _mm_mul_ps(y, right)));
    right = _mm_add_ps(right, rightDelta);
    _mm_store_ps(frame + 8, _mm_add_ps(_mm_load_ps(frame + 8), _mm_mul_ps(y, reverb)));
    reverb = _mm_add_ps(reverb, reverbDelta);
    _mm_store_ps(frame + 12, _mm_add_ps(_mm_load_ps(frame + 12), _mm_mul_ps(y, chorus)));
    chorus = _mm_add_ps(chorus, chorusDelta);
  }
  _mm_store_ps(lanes.left + q, left);
  _mm_store_ps(lanes.right + q, right);
}

}  // namespace

void CStreamRendererSse::MixLanes(uint32_t laneCount, uint32_t group) {
  float* acc = Accumulator(group);
  const uint32_t frames = FramesPerBlock();
  // Two packets' signals for the whole block: the interpolated input, then
  // in place the filtered and scaled output.
  alignas(16) float signal[2][kMaxFrames * 4];
  uint32_t q = 0;
  for (; q + 8 <= laneCount; q += 8) {
    for (uint32_t k = 0; k < 2; ++k) {
      InterpolatePacket(m_lanes.ring + q + 4 * k, m_lanes.phase + q + 4 * k,
                        reinterpret_cast<uint32_t*>(m_lanes.countdown + q + 4 * k), m_lanes.incrementA + q + 4 * k,
                        m_lanes.incrementB + q + 4 * k, frames, signal[k]);
    }
    FilterPacketPair(m_lanes, q, frames, signal[0], signal[1]);
    AccumulatePacket(m_lanes, q, frames, signal[0], acc);
    AccumulatePacket(m_lanes, q + 4, frames, signal[1], acc);
  }
  if (q < laneCount) {
    InterpolatePacket(m_lanes.ring + q, m_lanes.phase + q, reinterpret_cast<uint32_t*>(m_lanes.countdown + q),
                      m_lanes.incrementA + q, m_lanes.incrementB + q, frames, signal[0]);
    FilterPacket(m_lanes, q, frames, signal[0]);
    AccumulatePacket(m_lanes, q, frames, signal[0], acc);
  }
  if (group == kSharedGroup) RaiseSharedGroupLevels(laneCount);
}
