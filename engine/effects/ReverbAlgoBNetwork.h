#pragma once
// The network of reverb algorithm B up to its output taps, shared by both
// builds of the block loop; only the taps, the high cut and the mix into the
// bus differ between them.
#include "engine/effects/ReverbAlgoB.h"

inline void CReverbAlgoB::RunNetwork(const Ring& m, float input, float& yA, float& yB) {
  const uint32_t* w = m_write;
  const uint32_t* r = m_read;
  const ReverbAllPass* k = m_inputGains;
  m[m_preDelayWrite] = input;
  const float x = m[m_preDelayRead];

  float u = AllPassStep(m, w[kInputA1], r[kInputA1], k[kInputA1], x);
  u = AllPassStep(m, w[kInputA2], r[kInputA2], k[kInputA2], u);
  yA = AllPassStep(m, w[kInputA3], r[kInputA3], k[kInputA3], u);

  // Tank 1, fed by the tail of tank 2.
  u = yA + m_g * m[r[kTank2Delay3]];
  m[w[kTank1Delay1]] = AllPassStep(m, w[kTank1AllPass1], r[kTank1AllPass1], m_tankGain, u);
  float q = m_filters.Run(m_tank1, m[r[kTank1Delay1]] * m_g);
  m[w[kTank1Delay2]] = AllPassStep(m, w[kTank1AllPass2], r[kTank1AllPass2], m_tankGain, q);

  u = AllPassStep(m, w[kInputB1], r[kInputB1], k[kInputB1], x);
  u = AllPassStep(m, w[kInputB2], r[kInputB2], k[kInputB2], u);
  yB = AllPassStep(m, w[kInputB3], r[kInputB3], k[kInputB3], u);

  // Tank 2, fed by the tail of tank 1 with inverted polarity.
  u = yB + m_negG * m[r[kTank1Delay2]];
  m[w[kTank2Delay1]] = AllPassStep(m, w[kTank2AllPass1], r[kTank2AllPass1], m_tankGain, u);
  q = m_filters.Run(m_tank2, m[r[kTank2Delay1]]);
  const float z = m_bassB * q + m_bassA * m_bassState;
  m_bassState = z;
  const float bass = z * m_bassGain + q * m_g + z;
  m[w[kTank2Delay2]] = AllPassStep(m, w[kTank2AllPass2], r[kTank2AllPass2], m_tankGain, bass);
  m[w[kTank2Delay3]] = AllPassStep(m, w[kTank2AllPass3], r[kTank2AllPass3], m_tankGain, m[r[kTank2Delay2]] * m_g);
}
