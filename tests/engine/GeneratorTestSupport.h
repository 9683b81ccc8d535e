#pragma once
// Helpers for the generator's tests: a client that records the voices reset,
// a partial that sounds at once, and a pending block filled with it.
#include <cstdint>
#include <vector>

#include "common/EngineClient.h"
#include "engine/Generator.h"

namespace gentest {

inline constexpr uint32_t kRate = 32000;
inline constexpr uint32_t kBlock = 128;
inline constexpr float kSpb = 128.0f / 32000.0f;  // 4 ms per block

class RecordingClient : public IEngineClient {
 public:
  void ResetVoice(int voice) override { resets.push_back(voice); }
  void SetSampleRate(int) override {}
  void SilenceAllParts() override {}
  std::vector<int> resets;
};

// A partial that sounds at once with a flat envelope: attack and decay of
// one block each to level 1, release over `release` seconds.
inline PartialParams FlatPartial(float release = 10 * kSpb) {
  PartialParams p{};
  p.on = 1;
  p.delayMode = kDelayNone;
  p.panGain = 1.0f;
  p.level = 1.0f;
  p.sustainSwitch = 1;
  p.reverbSend = 0.25f;
  p.chorusSend = 0.125f;
  for (int k = 0; k < 3; ++k) {
    p.pitchEnvTimes[k] = kSpb;
    p.filterEnvTimes[k] = kSpb;
    p.ampEnvTimes[k] = kSpb;
  }
  p.pitchEnvTimes[3] = p.filterEnvTimes[3] = p.ampEnvTimes[3] = release;
  for (int k = 0; k < 5; ++k) p.ampEnvLevels[k] = 1.0f;
  p.lfo1.period = p.lfo2.period = 1.0f;
  p.lfo1.offset = p.lfo2.offset = 2;
  p.waveSlots[0].levelCode = 1;
  p.waveSlots[0].level = 1.0f;
  p.waveSlots[0].firstWave = {0, 1000, 1500, 3000, 0, 0.0f, 0.0f};
  return p;
}

// Fill a generator's pending block with a patch whose partial 0 is p.
inline void FillPatch(CGenerator& gen, const PartialParams& p, uint8_t part = 3, uint32_t voices = 1) {
  GeneratorParams* params = gen.GetPendingParams();
  *params = GeneratorParams{};
  params->part = part;
  params->kind = kNoteKindPatch;
  params->voiceCount = voices;
  params->partials[0] = p;
}

}  // namespace gentest
