// The rhythm key side of the voice: a rhythm note's set-up from its key of
// the working rhythm set, and its per-block updates.
#include <algorithm>

#include "controller/Part.h"
#include "controller/SynthTable.h"
#include "controller/Voice.h"
#include "controller/VoiceValues.h"
#include "engine/Generator.h"
#include "soundlib/RhythmSet.h"

using namespace VoiceValues;

// Fills the generator's pending parameters from the rhythm key and then posts the start. Key and
// velocity must be set beforehand, since the helpers read m_key and m_velocity. Without a part or
// generator, or with a key outside 21..108, it returns false before changing anything. True means
// that the start was posted, even if no wave layer covers the velocity.
bool CVoice::StartRhythmNote() {
  if (m_part == nullptr || m_generator == nullptr || m_key < 21 || m_key > 108) return false;
  // Taken before the rest because the set-up helpers work from this copy, not from the part.
  m_part->GetVoiceSettings(m_settings);
  m_rhythm = &m_part->GetRhythmSet();
  m_patch = nullptr;
  // Index into the 88 rhythm keys: key 21 gives 0, key 60 gives 39 and key 108 gives 87.
  const int k = m_key - 21;
  const CRhythmKey& key = *m_rhythm->Key(k);
  m_params = m_generator->GetPendingParams();
  m_kind = kNoteKindRhythm;
  m_currentKey = m_key;
  m_params->kind = kNoteKindRhythm;
  m_params->part = static_cast<uint8_t>(m_part->GetIndex());
  m_params->crossfadeSwitch = 0;
  m_alternation = m_part->ToggleAlternation();

  m_muteGroup = Val(key.GetMuteGroup());
  // Has to be known before the wave set-up, which derives each layer's key from it.
  m_tunedKey = RhythmKeyCoarse(k) + Val(key.GetField(CRhythmKey::kSourceNote));

  PartialParams& pp = m_params->partials[0];
  pp.on = 1;
  pp.delayMode = 0;
  pp.delayTime = 0.0f;
  pp.sustainSwitch = Val(key.GetGeneratorFlag());
  pp.levelFactor = 1.0f;
  pp.panGain = 1.0f;
  // A rhythm note uses neither glide nor LFOs, so these are cleared in case the pending block
  // holds other values.
  pp.glideTime = pp.glideFrom = pp.glideTo = 0.0f;
  pp.lfo1 = LfoParams{};
  pp.lfo2 = LfoParams{};
  for (int d = 0; d < kLfoDepthCount; ++d) pp.lfo1Depths[d] = pp.lfo2Depths[d] = 0.0f;

  // The byte is centred on 64: 74 gives 10, and -10 when m_alternation is set, which swaps the
  // side.
  m_rhythmAltPan = Val(key.GetAlternatePanDepth()) - 64;
  if (m_alternation != 0) m_rhythmAltPan = -m_rhythmAltPan;
  // Drawn once per note, so the layers with random pan switched on all shift by the same amount.
  // With a depth of 63, a draw of 65535 gives 63, 32768 gives 0 and 0 gives -63.
  m_rhythmRandomPan = static_cast<int>((static_cast<int>(Random16()) - 32768) * Val(key.GetRandomPanDepth()) / 32767);
  UpdateRhythmPan(k);

  SetupRhythmPitch(k);
  SetupRhythmFilter(k);
  SetupRhythmAmplitude(k);
  // Comes after the pan values and the tuned key, which each layer reads.
  for (int layer = 0; layer < kWaveSlotCount; ++layer) SetupRhythmWave(k, layer);
  // The other partials take no part in a rhythm note.
  for (int t = 1; t < kPartialCount; ++t) m_params->partials[t].on = 0;
  // Posted last, once the parameters are complete, so that the start can't go out ahead of them.
  PostGeneratorCommand(m_engine, m_generator, GeneratorCommand::Start);
  return true;
}

int CVoice::RhythmKeyCoarse(int k) const { return m_settings.rhythmKeyCoarse[k]; }

void CVoice::SetupRhythmPitch(int k) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  PartialParams& pp = m_params->partials[0];
  // 100 per step around the centre of 64: 76 gives 1200 and 52 gives -1200.
  pp.pitchEnvDepth = static_cast<float>((Val(key.GetField(CRhythmKey::kPitchEnvDepth)) - 64) * 100);
  for (int i = 0; i < 5; ++i)
    pp.pitchEnvLevels[i] = SynthTable::SignedValue(Val(key.GetField(CRhythmKey::kPitchEnvLevels + i)) - 64);
  // Velocity changes only the first and the last time; the two between pass a sensitivity of 0.
  pp.pitchEnvTimes[0] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kPitchEnvTimes)), m_velocity,
                                              Val(key.GetField(CRhythmKey::kPitchEnvTime1VelocitySens)) - 64, 1.0f);
  pp.pitchEnvTimes[1] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kPitchEnvTimes + 1)), m_velocity, 0, 1.0f);
  pp.pitchEnvTimes[2] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kPitchEnvTimes + 2)), m_velocity, 0, 1.0f);
  pp.pitchEnvTimes[3] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kPitchEnvTimes + 3)), m_velocity,
                                              Val(key.GetField(CRhythmKey::kPitchEnvTime4VelocitySens)) - 64, 1.0f);
  UpdateRhythmPitch(k);
}

// Holds only the fine tuning, so a part value of 5 and a key byte of 60 give 1. The coarse tuning
// went into m_tunedKey when the note started and reaches the sound through the waves.
void CVoice::UpdateRhythmPitch(int k) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  const int partFine = m_settings.rhythmKeyFine[k];
  m_params->partials[0].pitch = static_cast<float>(partFine + Val(key.GetField(CRhythmKey::kFineTune)) - 64);
}

void CVoice::SetupRhythmFilter(int k) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  PartialParams& pp = m_params->partials[0];
  const int sens =
      ScaleDepth(Val(key.GetField(CRhythmKey::kFilterEnvVelocitySens)) - 64, m_settings.velocityDynamicsSens);
  // A depth byte of 64 gives no envelope movement at any velocity, and smaller ones turn the
  // envelope downwards.
  pp.filterEnvDepth =
      SynthTable::VelocityScale(m_velocity, sens, Val(key.GetField(CRhythmKey::kFilterEnvVelocityCurve))) *
      static_cast<float>(Val(key.GetField(CRhythmKey::kFilterEnvDepth)) - 64) * kFilterEnvDepthScale;
  // These levels are used without a centre, unlike the pitch envelope's, which are signed around
  // 64.
  for (int i = 0; i < 5; ++i)
    pp.filterEnvLevels[i] = SynthTable::LinearValue(Val(key.GetField(CRhythmKey::kFilterEnvLevels + i)));
  pp.filterEnvTimes[0] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kFilterEnvTimes)), m_velocity,
                                               Val(key.GetField(CRhythmKey::kFilterEnvTime1VelocitySens)) - 64, 1.0f);
  pp.filterEnvTimes[1] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kFilterEnvTimes + 1)), m_velocity, 0, 1.0f);
  pp.filterEnvTimes[2] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kFilterEnvTimes + 2)), m_velocity, 0, 1.0f);
  pp.filterEnvTimes[3] = SynthTable::TimeValue(Val(key.GetField(CRhythmKey::kFilterEnvTimes + 3)), m_velocity,
                                               Val(key.GetField(CRhythmKey::kFilterEnvTime4VelocitySens)) - 64, 1.0f);
  pp.filterType = Val(key.GetField(CRhythmKey::kFilterType));
  pp.cutoffValue = static_cast<uint8_t>(Val(key.GetField(CRhythmKey::kCutoff)));
  // Velocity is fixed for the note, so its share of cutoff and resonance is worked out once and
  // kept; UpdateRhythmFilter then only combines it with the part's current offsets.
  m_cutoffTerms[0] = SynthTable::DepthCurveCents(m_velocity, Val(key.GetField(CRhythmKey::kCutoffVelocitySens)) - 64,
                                                 Val(key.GetField(CRhythmKey::kCutoffVelocityCurve)));
  m_resonanceFactors[0] = static_cast<uint32_t>(
      SynthTable::VelocityScaleQ15(m_velocity, Val(key.GetField(CRhythmKey::kResonanceVelocitySens)) - 64));
  UpdateRhythmFilter(k);
}

void CVoice::UpdateRhythmFilter(int k) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  PartialParams& pp = m_params->partials[0];
  pp.cutoffOffset = static_cast<float>(m_settings.cutoffOffset) * kCutoffOffsetScale + m_cutoffTerms[0];
  pp.resonance = MovedResonance(Val(key.GetField(CRhythmKey::kResonance)), m_resonanceFactors[0]);
}

void CVoice::SetupRhythmAmplitude(int k) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  PartialParams& pp = m_params->partials[0];
  const int sens = ScaleDepth(Val(key.GetLevelVelocitySens()) - 64, m_settings.velocityDynamicsSens);
  const float v = SynthTable::VelocityScale(m_velocity, sens, Val(key.GetField(CRhythmKey::kLevelVelocityCurve)));
  // Squared to match the squared base level it is multiplied with in UpdateRhythmLevel: a scale of
  // 0.5 leaves a quarter of the level.
  m_velocityLevelFactors[0] = v * v;
  // The envelope starts and ends at zero; the key supplies just the three levels between.
  pp.ampEnvLevels[0] = 0.0f;
  for (int i = 0; i < 3; ++i) pp.ampEnvLevels[i + 1] = SynthTable::FractionValue(Val(key.GetAmpEnvLevel(i)));
  pp.ampEnvLevels[4] = 0.0f;
  pp.ampEnvTimes[0] = SynthTable::TimeValue(Val(key.GetAmpEnvTime(0)), m_velocity,
                                            Val(key.GetField(CRhythmKey::kAmpEnvTime1VelocitySens)) - 64, 1.0f);
  pp.ampEnvTimes[1] = SynthTable::TimeValue(Val(key.GetAmpEnvTime(1)), m_velocity, 0, 1.0f);
  pp.ampEnvTimes[2] = SynthTable::TimeValue(Val(key.GetAmpEnvTime(2)), m_velocity, 0, 1.0f);
  pp.ampEnvTimes[3] = SynthTable::TimeValue(Val(key.GetAmpEnvTime(3)), m_velocity,
                                            Val(key.GetField(CRhythmKey::kAmpEnvTime4VelocitySens)) - 64, 1.0f);
  UpdateRhythmLevel(k);
}

void CVoice::UpdateRhythmLevel(int k) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  PartialParams& pp = m_params->partials[0];
  const PartVoiceSettings& s = m_settings;
  // Key level, expression (cc11) and volume multiply to 1.0 when all are 127. Squaring follows
  // below, so a volume of 64 with the others full gives about 0.504, then 0.254.
  const float base = static_cast<float>(Val(key.GetLevel())) * static_cast<float>(s.cc11) *
                     static_cast<float>(s.volume) / (127.0f * 127.0f * 127.0f);
  const int perKey = s.rhythmKeyLevel[k];
  // The per-key level scales linearly around 64: 0 silences the key, 64 gives a factor of 1 and
  // 127 about 1.98.
  pp.level = base * base * (1.0f + static_cast<float>(perKey - 64) / 64.0f) * m_velocityLevelFactors[0];
  // The part's send scales the key's own, so 127 passes it unchanged and 0 removes it.
  pp.reverbSend = LevelCurve(Val(key.GetReverbSend())) * static_cast<float>(s.reverbSend) / 127.0f;
  pp.chorusSend = LevelCurve(Val(key.GetChorusSend())) * static_cast<float>(s.chorusSend) / 127.0f;
}

void CVoice::UpdateRhythmPan(int k) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  // The key's pan is centred on 64 while the part's is already an offset: 74 with a part pan of
  // -10 gives 0.
  m_params->partials[0].pan = PanFromOffset(Val(key.GetPan()) + m_settings.pan - 64);
}

void CVoice::SetupRhythmWave(int k, int layer) {
  const CRhythmKey& key = *m_rhythm->Key(k);
  WaveSlot& slot = m_params->partials[0].waveSlots[layer];
  // Reset first because the return below can leave the waves unset, and a wave from an earlier
  // note must not remain.
  slot = WaveSlot{};
  slot.levelCode = Val(key.GetWaveMode(layer));
  const int layerLevel = Val(key.GetWaveLevel(layer));
  // Squared and divided by 127 * 127, so 127 gives 1.0 and 64 about 0.254.
  slot.level = static_cast<float>(layerLevel * layerLevel) / 16129.0f;

  int p = Val(key.GetWavePan(layer)) - 64;
  const int alternate = Val(key.GetWaveAlternatePanSwitch(layer));
  // Setting 1 follows the note's alternate pan and 2 takes the opposite side, so two layers can
  // swap places from note to note. Other values leave the layer where it is.
  if (alternate == 1) p += m_rhythmAltPan;
  if (alternate == 2) p -= m_rhythmAltPan;
  if (Val(key.GetWaveRandomPanSwitch(layer)) != 0) p += m_rhythmRandomPan;
  slot.panOffset = PanFromOffset(p);

  float fade = 1.0f;
  if (!LayerCovers(*m_rhythm, k, layer, m_velocity, &fade)) return;
  slot.level *= fade;
  // FillWave is passed no wave group, so the group's tables have to be selected before it runs.
  SelectTables(Val(key.GetWaveGroup(layer)));
  const int stereoOff = m_settings.rhythmKeyStereoOff[k];
  const int w1 = static_cast<int>(Val(key.GetWaveNumber1(layer)));
  const int w2 = stereoOff != 0 ? 0 : static_cast<int>(Val(key.GetWaveNumber2(layer)));
  const int coarse = Val(key.GetWaveCoarseTune(layer));
  // Coarse tune is centred on 64: with a tuned key of 60, 76 gives 72. The result can leave
  // 0..127, so it is clamped for the wave lookup only: 163 looks up key 127 but is still passed on
  // as the pitch key.
  const int waveKey = coarse + m_tunedKey - 64;
  // The layer's coarse tune moves the key of both waves; the second wave's
  // pitch also carries it once more in cents, as the key data expect.
  FillWave(slot.firstWave, w1, Clamp(waveKey, 0, 127), waveKey, 0);
  FillWave(slot.secondWave, w2, Clamp(waveKey, 0, 127), waveKey, coarse - 64);
}
