#include "engine/StreamRenderer3dNow.h"

#include <bit>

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
  static uint32_t DecodeGroup(const uint8_t* bytes, uint32_t shift, uint32_t accumulator, float* out) {
    return stream_decoder::DecodeGroupScalar(bytes, shift, accumulator, out);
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

void CStreamRenderer3dNow::MixLanes(uint32_t laneCount, uint32_t group) {
  float* acc = Accumulator(group);
  const uint32_t frames = FramesPerBlock();
  for (uint32_t q = 0; q < laneCount; q += 2) {
    const float* ring[2] = {m_lanes.ring[q], m_lanes.ring[q + 1]};
    PairU phase = {{m_lanes.phase[q], m_lanes.phase[q + 1]}};
    const PairU incA = {{m_lanes.incrementA[q], m_lanes.incrementA[q + 1]}};
    const PairU incB = {{m_lanes.incrementB[q], m_lanes.incrementB[q + 1]}};
    int32_t countdown[2] = {m_lanes.countdown[q], m_lanes.countdown[q + 1]};
    Pair freq = {{m_lanes.freq[q], m_lanes.freq[q + 1]}};
    Pair damping = {{m_lanes.damping[q], m_lanes.damping[q + 1]}};
    const Pair freqDelta = {{m_lanes.freqDelta[q], m_lanes.freqDelta[q + 1]}};
    const Pair dampingDelta = {{m_lanes.dampingDelta[q], m_lanes.dampingDelta[q + 1]}};
    Pair band = {{m_lanes.band[q], m_lanes.band[q + 1]}};
    Pair low = {{m_lanes.low[q], m_lanes.low[q + 1]}};
    const PairU hearInput = {{m_lanes.hearInput[q], m_lanes.hearInput[q + 1]}};
    const PairU hearLow = {{m_lanes.hearLow[q], m_lanes.hearLow[q + 1]}};
    const PairU hearBand = {{m_lanes.hearBand[q], m_lanes.hearBand[q + 1]}};
    const PairU hearHigh = {{m_lanes.hearHigh[q], m_lanes.hearHigh[q + 1]}};
    Pair amplitude = {{m_lanes.amplitude[q], m_lanes.amplitude[q + 1]}};
    const Pair amplitudeDelta = {{m_lanes.amplitudeDelta[q], m_lanes.amplitudeDelta[q + 1]}};
    Pair left = {{m_lanes.left[q], m_lanes.left[q + 1]}};
    const Pair leftDelta = {{m_lanes.leftDelta[q], m_lanes.leftDelta[q + 1]}};
    Pair right = {{m_lanes.right[q], m_lanes.right[q + 1]}};
    const Pair rightDelta = {{m_lanes.rightDelta[q], m_lanes.rightDelta[q + 1]}};
    Pair reverb = {{m_lanes.reverb[q], m_lanes.reverb[q + 1]}};
    const Pair reverbDelta = {{m_lanes.reverbDelta[q], m_lanes.reverbDelta[q + 1]}};
    Pair chorus = {{m_lanes.chorus[q], m_lanes.chorus[q + 1]}};
    const Pair chorusDelta = {{m_lanes.chorusDelta[q], m_lanes.chorusDelta[q + 1]}};
    Pair peak = {{0.0f, 0.0f}};

    for (uint32_t f = 0; f < frames; ++f) {
      float* frame = acc + f * 8;
      for (int l = 0; l < 2; ++l) {
        const float* taps = ring[l] + (phase.v[l] >> 15);
        const float* k = kInterpolationKernel.row[(phase.v[l] >> 8) & 127];
        float x = taps[0] * k[0] + taps[1] * k[1] + taps[2] * k[2] + taps[3] * k[3];

        uint32_t step = countdown[l] > 0 ? incA.v[l] : incB.v[l];
        countdown[l] = static_cast<int32_t>(static_cast<uint32_t>(countdown[l]) - step);
        phase.v[l] = (phase.v[l] + step) & ((1u << 25) - 1);

        low.v[l] = low.v[l] + freq.v[l] * band.v[l];
        float high = x - (low.v[l] + damping.v[l] * band.v[l]);
        band.v[l] = band.v[l] + freq.v[l] * high;
        float y = Masked(x, hearInput.v[l]) + Masked(low.v[l], hearLow.v[l]) + Masked(band.v[l], hearBand.v[l]) +
                  Masked(high, hearHigh.v[l]);
        freq.v[l] = freq.v[l] + freqDelta.v[l];
        damping.v[l] = damping.v[l] + dampingDelta.v[l];

        y = y * amplitude.v[l];
        amplitude.v[l] = amplitude.v[l] + amplitudeDelta.v[l];

        frame[0 + l] = frame[0 + l] + y * left.v[l];
        left.v[l] = left.v[l] + leftDelta.v[l];
        frame[2 + l] = frame[2 + l] + y * right.v[l];
        right.v[l] = right.v[l] + rightDelta.v[l];
        frame[4 + l] = frame[4 + l] + y * reverb.v[l];
        reverb.v[l] = reverb.v[l] + reverbDelta.v[l];
        frame[6 + l] = frame[6 + l] + y * chorus.v[l];
        chorus.v[l] = chorus.v[l] + chorusDelta.v[l];

        peak.v[l] = y > peak.v[l] ? y : peak.v[l];
      }
    }

    for (int l = 0; l < 2; ++l) {
      m_lanes.phase[q + l] = phase.v[l];
      m_lanes.countdown[q + l] = countdown[l];
      m_lanes.band[q + l] = band.v[l];
      m_lanes.low[q + l] = low.v[l];
      m_lanes.left[q + l] = left.v[l];
      m_lanes.right[q + l] = right.v[l];
      m_lanes.peak[q + l] = peak.v[l];
    }
  }
  if (group == kSharedGroup) RaiseSharedGroupLevels(laneCount);
}
