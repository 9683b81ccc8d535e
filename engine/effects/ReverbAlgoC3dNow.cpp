// The 3DNow! build of reverb algorithm C: the network on single floats, the
// left and right tap sums, the high cut and the mix as pairs of floats.
#include "engine/effects/FloatPair.h"
#include "engine/effects/ReverbAlgoCNetwork.h"

namespace {
using Pair = FloatPair;
}  // namespace

void CReverbAlgoC::Process3dNow() {
  float* lanes = &m_bus[0].left;
  const Pair cross{m_crossGain, m_crossGain};
  const Pair cutIn{m_cutIn, m_cutIn};
  const Pair cutFeedback{m_cutFeedback, m_cutFeedback};
  Pair cut{m_cutLeft, m_cutRight};
  float in = m_inputRamp.current, out = m_outputRamp.current;
  uint32_t w = m_writePos;
  for (uint32_t i = 0; i < m_framesPerBlock; ++i) {
    const Ring m{m_memory, w};
    float* frame = lanes + 4 * i;
    float yL, yR;
    RunNetwork(m, frame[2] * in, yL, yR);

    Pair leftTank{0.0f, 0.0f};
    for (int t = 0; t < kLeftTankTaps; ++t) {
      const Pair gains{m_tapGains[t][0], m_tapGains[t][1]};
      leftTank = leftTank + gains * Pair{m[m_tapOffsets[t][0]], m[m_tapOffsets[t][1]]};
    }
    Pair rightTank{0.0f, 0.0f};
    for (int t = kLeftTankTaps; t < kTapsPerSide; ++t) {
      const Pair gains{m_tapGains[t][0], m_tapGains[t][1]};
      rightTank = rightTank + gains * Pair{m[m_tapOffsets[t][0]], m[m_tapOffsets[t][1]]};
    }
    const Pair sum = (leftTank + rightTank) + cross * Pair{yR, yL};
    cut = cutIn * sum + cutFeedback * cut;
    const Pair mixed = cut * Pair{out, out};
    frame[0] = frame[0] + mixed.l;
    frame[1] = frame[1] + mixed.r;
    in += m_inputRamp.step;
    out += m_outputRamp.step;
    --w;
  }
  m_cutLeft = cut.l;
  m_cutRight = cut.r;
  m_writePos = w;
  // The multimedia state clear of the original instruction set has nothing to do here.
}
