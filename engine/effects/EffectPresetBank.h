#pragma once

class CChorus;
class CReverb;

// The process-wide chorus and reverb preset banks. Not yet built: it binds
// the units and loads, applies and saves nothing.
class CEffectPresetBank {
 public:
  CEffectPresetBank() = default;
  ~CEffectPresetBank() = default;
  CEffectPresetBank(const CEffectPresetBank&) = delete;
  CEffectPresetBank& operator=(const CEffectPresetBank&) = delete;

  bool Open(CChorus* chorus, CReverb* reverb, const char* registryKey);

 private:
  CChorus* m_chorus = nullptr;
  CReverb* m_reverb = nullptr;
};
