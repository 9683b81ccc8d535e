#include "engine/effects/EffectPresetBank.h"

bool CEffectPresetBank::Open(CChorus* chorus, CReverb* reverb, const char* /*registryKey*/) {
  m_chorus = chorus;
  m_reverb = reverb;
  return true;
}
