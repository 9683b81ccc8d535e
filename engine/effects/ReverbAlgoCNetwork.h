#pragma once
// The network of reverb algorithm C up to its output taps, shared by both
// builds of the block loop; only the taps, the high cut and the mix into the
// bus differ between them.
#include "engine/effects/ReverbAlgoC.h"

inline void CReverbAlgoC::RunNetwork(const Ring& m, float input, float& yL, float& yR) {
  const uint32_t* w = m_write;
  const uint32_t* r = m_read;
  m[0] = input;
  const float x = m[m_preDelayRead];

  m[w[kInputL1Delay]] = AllPassStep(m, w[kInputL1], r[kInputL1], m_inputA, x);
  yL = AllPassStep(m, w[kInputL2], r[kInputL2], m_inputC, m[r[kInputL1Delay]]);

  // Left tank, fed by the tail of the right tank.
  float q = m_filters.Run(m_leftTank, m_g * m[r[kRightDelay3]] + yL);
  m[w[kLeftDelay1]] = AllPassStep(m, w[kLeftAllPass1], r[kLeftAllPass1], m_tank13, q);
  m[w[kLeftDelay2]] = AllPassStep(m, w[kLeftAllPass2], r[kLeftAllPass2], m_tank21, m[r[kLeftDelay1]] * m_g);
  m[w[kLeftDelay3]] = AllPassStep(m, w[kLeftAllPass3], r[kLeftAllPass3], m_tank21, m[r[kLeftDelay2]] * m_g);

  m[w[kInputR1Delay]] = AllPassStep(m, w[kInputR1], r[kInputR1], m_inputA, x);
  yR = AllPassStep(m, w[kInputR2], r[kInputR2], m_inputC, m[r[kInputR1Delay]]);

  // Right tank, fed by the tail of the left tank with inverted polarity; its
  // bass section keeps low frequencies a little longer.
  const float u = yR + m_negG * m[r[kLeftDelay3]];
  m[w[kRightDelay1]] = AllPassStep(m, w[kRightAllPass1], r[kRightAllPass1], m_tank13, u);
  q = m_filters.Run(m_rightTank, m[r[kRightDelay1]]);
  const float z = m_bassB * q + m_bassA * m_bassState;
  m_bassState = z;
  const float bass = z * m_bassGain + q * m_g + z;
  m[w[kRightDelay2]] = AllPassStep(m, w[kRightAllPass2], r[kRightAllPass2], m_tank21, bass);
  m[w[kRightDelay3]] = AllPassStep(m, w[kRightAllPass3], r[kRightAllPass3], m_tank21, m[r[kRightDelay2]] * m_g);
}
