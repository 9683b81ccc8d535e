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

void CStreamRendererSse::MixLanes(uint32_t laneCount, uint32_t group) {
  float* acc = Accumulator(group);
  const uint32_t frames = FramesPerBlock();
  const __m128i zero = _mm_setzero_si128();
  const __m128i phaseMask = _mm_set1_epi32((1 << 25) - 1);
  // Bits 8-14 of the phase (the kernel row) as a byte offset of 16-byte rows.
  const __m128i rowMask = _mm_set1_epi32(127 << 4);
  for (uint32_t q = 0; q < laneCount; q += 4) {
    const float* const* ring = m_lanes.ring + q;
    __m128i phase = _mm_load_si128(reinterpret_cast<const __m128i*>(m_lanes.phase + q));
    const __m128i incB = _mm_load_si128(reinterpret_cast<const __m128i*>(m_lanes.incrementB + q));
    // The step is incB plus (incA - incB) where the countdown is positive
    // (modulo 2^32, so exactly incA): one and and one add instead of a
    // three-instruction select.
    const __m128i incAOverB =
        _mm_sub_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(m_lanes.incrementA + q)), incB);
    __m128i countdown = _mm_load_si128(reinterpret_cast<const __m128i*>(m_lanes.countdown + q));
    __m128 freq = _mm_load_ps(m_lanes.freq + q);
    __m128 damping = _mm_load_ps(m_lanes.damping + q);
    const __m128 freqDelta = _mm_load_ps(m_lanes.freqDelta + q);
    const __m128 dampingDelta = _mm_load_ps(m_lanes.dampingDelta + q);
    __m128 band = _mm_load_ps(m_lanes.band + q);
    __m128 low = _mm_load_ps(m_lanes.low + q);
    const __m128 hearInput = _mm_load_ps(reinterpret_cast<const float*>(m_lanes.hearInput + q));
    const __m128 hearLow = _mm_load_ps(reinterpret_cast<const float*>(m_lanes.hearLow + q));
    const __m128 hearBand = _mm_load_ps(reinterpret_cast<const float*>(m_lanes.hearBand + q));
    const __m128 hearHigh = _mm_load_ps(reinterpret_cast<const float*>(m_lanes.hearHigh + q));
    __m128 amplitude = _mm_load_ps(m_lanes.amplitude + q);
    const __m128 amplitudeDelta = _mm_load_ps(m_lanes.amplitudeDelta + q);
    __m128 left = _mm_load_ps(m_lanes.left + q);
    const __m128 leftDelta = _mm_load_ps(m_lanes.leftDelta + q);
    __m128 right = _mm_load_ps(m_lanes.right + q);
    const __m128 rightDelta = _mm_load_ps(m_lanes.rightDelta + q);
    __m128 reverb = _mm_load_ps(m_lanes.reverb + q);
    const __m128 reverbDelta = _mm_load_ps(m_lanes.reverbDelta + q);
    __m128 chorus = _mm_load_ps(m_lanes.chorus + q);
    const __m128 chorusDelta = _mm_load_ps(m_lanes.chorusDelta + q);
    __m128 peak = _mm_setzero_ps();

    // The frame pointer walks the accumulator: no index arithmetic per frame.
    for (float* frame = acc; frame != acc + frames * 16; frame += 16) {
      // Ring slots and kernel row offsets (in bytes) of all four lanes at
      // once: two stores and plain loads cost less than taking each lane's
      // phase out of the vector and shifting it apart in scalar code.
      alignas(16) uint32_t slot[4];
      alignas(16) uint32_t rowBytes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(slot), _mm_srli_epi32(phase, 15));
      _mm_store_si128(reinterpret_cast<__m128i*>(rowBytes), _mm_and_si128(_mm_srli_epi32(phase, 4), rowMask));
      // Keeps the two arrays in memory: left to itself the compiler takes the
      // eight values out of the vectors one by one, which costs more.
      __asm__("" : "+m"(slot), "+m"(rowBytes));
      // One product row per lane, then a transpose turns them into tap rows,
      // added tap by tap in the order of the four-tap formula.
      __m128 p0 = _mm_mul_ps(_mm_loadu_ps(ring[0] + slot[0]), KernelRow(rowBytes[0]));
      __m128 p1 = _mm_mul_ps(_mm_loadu_ps(ring[1] + slot[1]), KernelRow(rowBytes[1]));
      __m128 p2 = _mm_mul_ps(_mm_loadu_ps(ring[2] + slot[2]), KernelRow(rowBytes[2]));
      __m128 p3 = _mm_mul_ps(_mm_loadu_ps(ring[3] + slot[3]), KernelRow(rowBytes[3]));
      _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
      __m128 x = _mm_add_ps(_mm_add_ps(_mm_add_ps(p0, p1), p2), p3);

      __m128i positive = _mm_cmpgt_epi32(countdown, zero);
      __m128i step = _mm_add_epi32(incB, _mm_and_si128(positive, incAOverB));
      countdown = _mm_sub_epi32(countdown, step);
      phase = _mm_and_si128(_mm_add_epi32(phase, step), phaseMask);

      low = _mm_add_ps(low, _mm_mul_ps(freq, band));
      __m128 high = _mm_sub_ps(x, _mm_add_ps(low, _mm_mul_ps(damping, band)));
      band = _mm_add_ps(band, _mm_mul_ps(freq, high));
      __m128 y = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_and_ps(x, hearInput), _mm_and_ps(low, hearLow)),
                                       _mm_and_ps(band, hearBand)),
                            _mm_and_ps(high, hearHigh));
      freq = _mm_add_ps(freq, freqDelta);
      damping = _mm_add_ps(damping, dampingDelta);

      y = _mm_mul_ps(y, amplitude);
      amplitude = _mm_add_ps(amplitude, amplitudeDelta);

      _mm_store_ps(frame + 0, _mm_add_ps(_mm_load_ps(frame + 0), _mm_mul_ps(y, left)));
      left = _mm_add_ps(left, leftDelta);
      _mm_store_ps(frame + 4, _mm_add_ps(_mm_load_ps(frame + 4), _mm_mul_ps(y, right)));
      right = _mm_add_ps(right, rightDelta);
      _mm_store_ps(frame + 8, _mm_add_ps(_mm_load_ps(frame + 8), _mm_mul_ps(y, reverb)));
      reverb = _mm_add_ps(reverb, reverbDelta);
      _mm_store_ps(frame + 12, _mm_add_ps(_mm_load_ps(frame + 12), _mm_mul_ps(y, chorus)));
      chorus = _mm_add_ps(chorus, chorusDelta);

      // y first: a lane whose output is not a number keeps its peak.
      peak = _mm_max_ps(y, peak);
    }

    _mm_store_si128(reinterpret_cast<__m128i*>(m_lanes.phase + q), phase);
    _mm_store_si128(reinterpret_cast<__m128i*>(m_lanes.countdown + q), countdown);
    _mm_store_ps(m_lanes.band + q, band);
    _mm_store_ps(m_lanes.low + q, low);
    _mm_store_ps(m_lanes.left + q, left);
    _mm_store_ps(m_lanes.right + q, right);
    _mm_store_ps(m_lanes.peak + q, peak);
  }
  if (group == kSharedGroup) RaiseSharedGroupLevels(laneCount);
}
