/*
 * Turns a note on a part into the pending parameters of one engine generator and keeps them
 * current while the note sounds. StartPatchNote copies the part's settings, then SetupTone works
 * out each partial's key, velocity and random terms and stores them in members before anything is
 * posted. The Update methods combine those stored terms with fresh part settings, so they depend
 * on a finished set-up and can run again without drawing new random values. Retrigger moves a
 * sounding note to another key without choosing new waves. Commands go to the generator under the
 * engine lock, and list moves go through Unlink, which keeps a voice in at most one list.
 */
#include "controller/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/SynthTable.h"
#include "controller/VoiceList.h"
#include "controller/VoiceValues.h"
#include "engine/EngineLock.h"
#include "engine/FadeRamp.h"
#include "engine/Generator.h"
#include "engine/SynthEngine.h"
#include "soundlib/Patch.h"
#include "soundlib/RhythmSet.h"
#include "soundlib/SpfTable.h"
#include "soundlib/WpfTable.h"

using namespace VoiceValues;

namespace {

// LFO depths in tenths of a cent (pitch) or cutoff units (filter).
constexpr uint16_t kLfoDepth[64] = {0,    1,    6,    13,   25,   37,   50,   74,   100,  125,  150,  182,  217,
                                    250,  296,  340,  387,  436,  500,  545,  604,  666,  700,  799,  870,  944,
                                    1000, 1102, 1200, 1271, 1360, 1452, 1500, 1646, 1750, 1851, 2000, 2069, 2182,
                                    2299, 2418, 2500, 2666, 2795, 2926, 3000, 3198, 3339, 3500, 3629, 3779, 4000,
                                    4087, 4246, 4408, 4500, 4740, 4911, 5000, 5262, 5500, 5625, 5811, 6000};

// A depth of 63 times this factor comes to about 32767, the top of a signed 16-bit range.
constexpr float kLfoPanScale = 520.1111f;

// The table holds magnitudes, so the sign is taken off for the lookup and put back afterwards.
// Depth -10 reads entry 10, which is 150, and gives -15 cents. The clamp matters for -64, the
// lowest centred value, which would otherwise index past the last entry.
float LfoDepthCents(int signedDepth) {
  const float d = kLfoDepth[Clamp(std::abs(signedDepth), 0, 63)] * 0.1f;
  return signedDepth < 0 ? -d : d;
}

// Same lookup as LfoDepthCents but without the 0.1, because filter depths stay in the table's own
// units.
float SignedLfoDepth(int signedDepth) {
  const float d = kLfoDepth[Clamp(std::abs(signedDepth), 0, 63)];
  return signedDepth < 0 ? -d : d;
}

// Fade factor inside a zone of the given width beyond a bound; 1.0 inside the range.
float FadeFactor(int value, int low, int high, int fadeLow, int fadeHigh) {
  // The factor is the squared distance into the zone: with low 60 and fadeLow 10, value 55 gives
  // 0.5 and then 0.25. Squaring loses the sign, so a value below the zone would come out positive
  // again. Callers must therefore have passed InWindow first.
  if (value < low && fadeLow > 0) {
    const float f = static_cast<float>(value - (low - fadeLow)) / static_cast<float>(fadeLow);
    return f * f;
  }
  if (value > high && fadeHigh > 0) {
    const float f = static_cast<float>(high + fadeHigh - value) / static_cast<float>(fadeHigh);
    return f * f;
  }
  return 1.0f;
}

// The fade zones extend the range on both sides and the outer edges count as inside. A value
// exactly on the edge of a non-empty zone passes here but gets factor 0 from FadeFactor.
bool InWindow(int value, int low, int high, int fadeLow, int fadeHigh) {
  return value >= low - fadeLow && value <= high + fadeHigh;
}

// Whether the rhythm key's layers play at all.
constexpr int kRhythmKeyLayersPlayByte = 32;

// The attack shift of the part's velocity attack sensitivity.
int AttackShift(int velocity, int a) {
  // A positive sensitivity shifts soft notes most: a of 40 gives 40 at velocity 0, 20 at velocity
  // 64 and 1 at velocity 127.
  if (a >= 0) return a - ((velocity * a) >> 7);
  // A negative sensitivity shifts hard notes most: a of -40 gives 0 at velocity 0 and 20 at
  // velocity 64. Both branches return zero or more, so the attack value is only ever raised.
  return (-velocity * a) >> 7;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life and lists

void CVoice::Init(int index, CSynthController* controller, uint32_t sampleRate) {
  // Voice n drives generator n. Without an engine the generator stays null, which the command and
  // query methods below check for.
  m_controller = controller;
  CSynthEngine* engine = controller->GetEngine();
  CGenerator* generator = engine != nullptr ? engine->GetGenerator(static_cast<uint32_t>(index)) : nullptr;
  Bind(index, controller->GetIdleList(), engine, generator, sampleRate);
}

void CVoice::Bind(int index, CVoiceList* idleList, CSynthEngine* engine, CGenerator* generator, uint32_t sampleRate) {
  m_index = index;
  m_idleList = idleList;
  m_engine = engine;
  m_generator = generator;
  m_sampleRate = sampleRate;
  // Comes last because Reset puts the voice into m_idleList, which must already be set.
  Reset();
}

void CVoice::SetPart(CPart* part, uint32_t partWord) {
  m_part = part;
  m_partWord = partWord;
}

// Returns the voice to the head of the idle list and drops its ties to part, patch and tables.
// Index, engine, generator and sample rate survive, and no command is posted to the generator.
void CVoice::Reset() {
  if (m_idleList != nullptr) MoveToListHead(m_idleList);
  m_part = nullptr;
  m_partWord = 0;
  m_wpf = nullptr;
  m_spf = nullptr;
  m_patch = nullptr;
  m_rhythm = nullptr;
  m_params = nullptr;
  m_muteGroup = 0;
  m_linkedVoice = nullptr;
  m_legatoPortamento = 0;
  m_glideOn = 0;
  m_softPedal = 0;
  m_noteOffVelocity = 0;
  m_keepOldTone = 0;
  m_justStarted = 0;
  m_startBlock = 0;
  m_sostenuto = 0;
  m_rhythmAltPan = 0;
  m_rhythmRandomPan = 0;
}

void CVoice::SetPendingVoiceCount(uint32_t count) {
  if (m_generator != nullptr) m_generator->GetPendingParams()->voiceCount = count;
}

// Does nothing for a voice that is in no list, so it can be called twice. Clearing m_list keeps a
// later call from removing the voice from a list it has left.
void CVoice::Unlink() {
  if (m_list == nullptr) return;
  m_list->Remove(this);
  m_list = nullptr;
}

// Leaves the current list before joining the new one, which also makes a move within the same list
// work. The list must not be null.
void CVoice::MoveToListHead(CVoiceList* list) {
  Unlink();
  list->AddHead(this);
  m_list = list;
}

void CVoice::MoveToListTail(CVoiceList* list) {
  Unlink();
  list->AddTail(this);
  m_list = list;
}

// ---------------------------------------------------------------------------
// Commands

void CVoice::PostGeneratorCommand(CSynthEngine* engine, CGenerator* generator, GeneratorCommand command) {
  // A voice without a generator drops the command silently, so callers need no check of their own.
  if (generator == nullptr) return;
  CEngineLock lock(engine);
  generator->PostCommand(command, 0);
}

// The other generator's address travels as the command's integer argument, where plain commands
// carry 0.
void CVoice::PostLinkedStart(CSynthEngine* engine, CGenerator* generator, GeneratorCommand command, CGenerator* other) {
  if (generator == nullptr) return;
  CEngineLock lock(engine);
  generator->PostCommand(command, reinterpret_cast<uintptr_t>(other));
}

// The voice goes to the idle tail, whereas Reset uses the head, and it moves without checking
// whether the generator has gone quiet. Part and patch pointers remain until Reset or the next
// note.
void CVoice::Stop() {
  PostGeneratorCommand(m_engine, m_generator, GeneratorCommand::Stop);
  if (m_idleList != nullptr) MoveToListTail(m_idleList);
}

void CVoice::Release() { PostGeneratorCommand(m_engine, m_generator, GeneratorCommand::Release); }

void CVoice::CatchRelease() { PostGeneratorCommand(m_engine, m_generator, GeneratorCommand::Resume); }

void CVoice::Cut(float releaseSeconds) {
  if (m_params != nullptr) {
    // Index 3 is the release time of the amplitude envelope. It is overwritten before the command
    // is posted so that the forced release finds the new time, and it stays changed until the next
    // SetupAmplitude. Before the first note m_params is null and just the command applies.
    for (PartialParams& p : m_params->partials) p.ampEnvTimes[3] = releaseSeconds;
  }
  PostGeneratorCommand(m_engine, m_generator, GeneratorCommand::ForcedRelease);
}

// Generator state is read under the engine lock, as in the two queries below. A voice without a
// generator reports 0.
float CVoice::GetLevel() const {
  if (m_generator == nullptr) return 0.0f;
  CEngineLock lock(m_engine);
  return m_generator->GetPeakLevel();
}

uint32_t CVoice::GetStatusFlags() const {
  if (m_generator == nullptr) return 0;
  CEngineLock lock(m_engine);
  return m_generator->GetStatusFlags();
}

int CVoice::GetVoiceCount() const {
  if (m_generator == nullptr) return 0;
  CEngineLock lock(m_engine);
  return m_generator->GetVoiceCount();
}

// ---------------------------------------------------------------------------
// Conversion helpers

int CVoice::ScaleTowardLimit(int v, int d) {
  // Moves v by d/63 of the distance left to the limit, so 63 reaches the limit exactly. With v 40,
  // d 31 gives 40 + 87 * 31 / 63 = 82, and d -63 gives 0. Multiplying before dividing keeps the
  // integer result from collapsing to zero.
  if (d > 0) return std::min(v + (127 - v) * d / 63, 127);
  if (d < 0) return std::max(v + v * d / 63, 0);
  return v;
}

int CVoice::ScaleDepth(int v, int d) {
  // A signed sensitivity moved towards +-63 (d > 0) or towards 0 (d < 0), sign kept.
  const int magnitude = std::abs(v);
  // Works on the magnitude so that negative sensitivities grow or shrink symmetrically: v -20 with
  // d 21 becomes -34, and with d -21 becomes -14. A v of zero counts as positive, so a positive d
  // turns it into a positive sensitivity.
  int moved = magnitude;
  if (d > 0) moved = std::min(magnitude + (63 - magnitude) * d / 63, 63);
  if (d < 0) moved = std::max(magnitude + magnitude * d / 63, 0);
  return v < 0 ? -moved : moved;
}

int CVoice::ClampSum63(int a, int b) { return Clamp(a + b, 0, 63); }

int CVoice::LfoRateIndex(int rate, int offset) {
  // Values below 128 and values from 128 to 149 are separate ranges, and an offset cannot carry a
  // rate across the border. Rate 120 plus 20 stops at 127, and 130 minus 10 stops at 128.
  if (rate < 128) return Clamp(rate + offset, 0, 127);
  return Clamp(rate + offset, 128, 149);
}

float CVoice::LevelKeyFollow(int point, int depth, int direction, int key) {
  if (key == point) return 1.0f;
  int slope = 0;
  // Below the point, directions 0 and 2 apply the depth as it is, 3 mirrors it and 1 leaves the
  // level flat. Above the point, every direction but 0 applies the depth.
  if (key < point) {
    if (direction == 0 || direction == 2) slope = depth;
    if (direction == 3) slope = -depth;
  } else if (direction != 0) {
    slope = depth;
  }
  const int distance = std::abs(key - point);
  if (slope == 0) return 1.0f;
  // The slope is linear in keys: depth 100 doubles the level 12 keys from the point, and -100
  // silences it there. The clamp below keeps the factor between 0 and 2 for greater distances.
  const float f = 1.0f + static_cast<float>(distance * slope) / 1200.0f;
  return std::min(std::max(f, 0.0f), 2.0f);
}

// A square law held in a table that the first call builds. Input is clamped to 0..127, and 64
// gives about 0.254.
float CVoice::LevelCurve(int v) {
  static const auto table = [] {
    struct T {
      float v[128];
    } t{};
    for (int i = 0; i < 128; ++i) {
      const float x = static_cast<float>(i) / 127.0f;
      t.v[i] = x * x;
    }
    return t;
  }();
  return table.v[Clamp(v, 0, 127)];
}

int CVoice::PartialKeyFromCents(int c) {
  // Rounds to the nearest semitone with halves going up. Integer division truncates towards zero,
  // so negative values need their own constant: 50 gives 1, -50 gives 0 and -51 gives -1.
  const int steps = c >= 0 ? (c + 50) / 100 : (c - 49) / 100;
  return 60 + steps;
}

bool CVoice::VelocityWindow(int low, int high, int velocitySwitchSens, int& lowOut, int& highOut) {
  // A positive sensitivity lowers both bounds by two per step and a negative one raises them. A
  // low bound of 0 or 1 is not raised and a high bound of 127 is not lowered, so no gap opens at
  // the ends of the velocity scale. Range 64..127 with sensitivity 10 becomes 44..127. Results may
  // lie outside 0..127.
  const int s = Clamp(velocitySwitchSens, -63, 63);
  lowOut = (s < 0 && (low == 0 || low == 1)) ? low : low - 2 * s;
  highOut = (s > 0 && high == 127) ? high : high - 2 * s;
  return true;
}

int CVoice::TunedKey(const CPatch& patch, int key, int keyShift) {
  // The octave field is centred on 64, so 65 moves key 60 to 72. The upper bound is 128, one more
  // than the last entry of a 128-entry table, so code that indexes such a table must cap the
  // result.
  return Clamp(key + (patch.Common().GetOctaveShift() - 64) * 12 + keyShift, 0, 128);
}

bool CVoice::PartialCovers(const CPatch& patch, int t, int tunedKey, int velocity, int velocitySwitchSens,
                           float* keyFade, float* velocityFade) {
  const CPatchPartialRanges& r = patch.Ranges();
  // Both fades are set before the first return because UpdateLevel uses them without looking at
  // the result.
  if (keyFade != nullptr) *keyFade = 1.0f;
  if (velocityFade != nullptr) *velocityFade = 1.0f;
  if (!Val(r.IsPartialOn(t))) return false;
  const int kl = Val(r.GetKeyRangeLow(t)), kh = Val(r.GetKeyRangeHigh(t));
  const int kfl = Val(r.GetKeyFadeLow(t)), kfh = Val(r.GetKeyFadeHigh(t));
  if (!InWindow(tunedKey, kl, kh, kfl, kfh)) return false;
  if (keyFade != nullptr) *keyFade = FadeFactor(tunedKey, kl, kh, kfl, kfh);
  // In other range modes velocity selects nothing, and the velocity fade stays at 1.
  if (Val(r.GetVelocityRangeMode()) != 1) return true;
  int vl = 0, vh = 0;
  VelocityWindow(Val(r.GetVelocityRangeLow(t)), Val(r.GetVelocityRangeHigh(t)), velocitySwitchSens, vl, vh);
  const int vfl = Val(r.GetVelocityFadeLow(t)), vfh = Val(r.GetVelocityFadeHigh(t));
  if (!InWindow(velocity, vl, vh, vfl, vfh)) return false;
  if (velocityFade != nullptr) *velocityFade = FadeFactor(velocity, vl, vh, vfl, vfh);
  return true;
}

bool CVoice::LayerCovers(const CRhythmSet& set, int k, int layer, int velocity, float* velocityFade) {
  if (velocityFade != nullptr) *velocityFade = 1.0f;
  // k must name an existing key of the set, since the pointer is used unchecked. Unlike a patch
  // partial, a layer's velocity window is not moved by the switch sensitivity.
  const CRhythmKey& key = *set.Key(k);
  if (!Val(key.IsWaveOn(layer))) return false;
  if (key.GetField(kRhythmKeyLayersPlayByte) == 0) return false;
  const int vl = Val(key.GetWaveVelocityRangeLow(layer)), vh = Val(key.GetWaveVelocityRangeHigh(layer));
  const int vfl = Val(key.GetWaveVelocityFadeLow(layer)), vfh = Val(key.GetWaveVelocityFadeHigh(layer));
  if (!InWindow(velocity, vl, vh, vfl, vfh)) return false;
  if (velocityFade != nullptr) *velocityFade = FadeFactor(velocity, vl, vh, vfl, vfh);
  return true;
}

// ---------------------------------------------------------------------------
// Patch note set-up

bool CVoice::StartPatchNote() {
  // A voice without part or generator refuses the note before any member is changed or any command
  // posted.
  if (m_part == nullptr || m_generator == nullptr) return false;
  // Every set-up step below reads m_settings, so the copy has to come first.
  m_part->GetVoiceSettings(m_settings);
  m_patch = &m_part->GetPatch();
  m_rhythm = nullptr;
  m_params = m_generator->GetPendingParams();
  m_currentKey = m_key;
  m_muteGroup = 0;
  m_kind = kNoteKindPatch;
  m_params->kind = kNoteKindPatch;
  m_params->part = static_cast<uint8_t>(m_part->GetIndex());
  // Toggled once per note, not per partial, so the partials of one note share the same alternate
  // pan side.
  m_alternation = m_part->ToggleAlternation();
  for (int t = 0; t < kPartialCount; ++t) SetupTone(t);
  // The cast through int8_t extends the sign, so a value of 255 ends up with all 32 bits set.
  m_params->crossfadeSwitch = static_cast<uint32_t>(static_cast<int8_t>(m_settings.modWheelOff));
  if (m_params->crossfadeSwitch != 0) SetupCrossfade();
  // The command is posted last, when every partial is filled in. A linked voice changes it to a
  // takeover that names that voice's generator.
  if (m_linkedVoice == nullptr) {
    PostGeneratorCommand(m_engine, m_generator, GeneratorCommand::Start);
  } else {
    PostLinkedStart(m_engine, m_generator, GeneratorCommand::TakeOver, m_linkedVoice->m_generator);
  }
  return true;
}

void CVoice::SetupCrossfade() {
  CFadeRamp& ramp = *m_generator->GetCrossfadeRamp();
  // With cc2 at zero the position follows cc1 directly. Otherwise cc2 sets the ramp time, 50
  // giving 0.5, and the note begins at the end that cc1 selects, with no ramp at the start.
  if (m_settings.cc2 == 0) {
    ramp.SetPosition(m_settings.cc1);
    return;
  }
  ramp.SetTime(m_settings.cc2 * 0.01f);
  ramp.SetPosition(m_settings.cc1 < 64 ? 0 : 127);
}

void CVoice::SelectTables(uint32_t waveGroup) {
  // Groups 30 to 32 map to sets 0 to 2, and other values fall back to set 0. The table members are
  // shared by the partials and overwritten for each, so SelectWave must run in the same SetupTone
  // pass.
  const int set = static_cast<int>(waveGroup) - 30;
  m_waveSet = (set >= 0 && set <= 2) ? static_cast<uint32_t>(set) : 0;
  m_spf = CSynthController::GetSpfTable(static_cast<int>(m_waveSet));
  m_wpf = CSynthController::GetWpfTable(static_cast<int>(m_waveSet));
}

void CVoice::SetupTone(int t) {
  const CPatchCommon& common = m_patch->Common();
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  const PartVoiceSettings& s = m_settings;

  SelectTables(Val(partial.GetWaveGroup()));
  m_tunedKey = TunedKey(*m_patch, m_key, s.keyShift);

  // The random detune is cut to whole cents because c below is an integer.
  const int r = static_cast<int>(SynthTable::RandomSpread(Val(partial.GetRandomPitchDepth())));
  const int semitones = s.coarseTune + Val(partial.GetCoarseTune()) + Val(common.GetCoarseTune()) - 128;
  // Keyfollow moves pitch by 10 cents per step and key around key 60, so 74 is normal tuning.
  // Tuned key 64 with keyfollow 74, no coarse tuning and a random value of 7 gives c = 407, which
  // splits into partial key 64 and a remainder of 7 cents.
  const int c = r + 10 * (Val(partial.GetPitchKeyfollow()) - 64) * (m_tunedKey - 60) + 100 * semitones;
  m_partialKeys[t] = PartialKeyFromCents(c);
  // The remainder of the rounding is kept so that partial key and residual still add up to c. The
  // tuned key can be 128, hence the cap before the stretch tuning lookup.
  m_pitchResiduals[t] = SynthTable::StretchTune(Val(common.GetStretchTuneDepth()), std::min(m_tunedKey, 127)) +
                        static_cast<float>(c - 100 * (m_partialKeys[t] - 60));

  // Just the on/off answer is needed here. The fades are fetched by UpdateLevel, which folds them
  // into the level.
  pp.on = PartialCovers(*m_patch, t, m_tunedKey, m_velocity, s.velocitySwitchSens, nullptr, nullptr) ? 1 : 0;
  pp.delayMode = Val(partial.GetDelayMode());
  pp.delayTime = SynthTable::SyncedTime(Val(partial.GetDelayTime()), s.tempo);
  pp.sustainSwitch = Val(partial.GetGeneratorFlag());

  int alternate = Val(partial.GetAlternatePanDepth()) - 64;
  if (m_alternation != 0) alternate = -alternate;
  // Centred on 32768 and scaled by the depth, so a draw of 65535 gives the full depth to one side.
  const int random =
      static_cast<int>((static_cast<int>(Random16()) - 32768) * Val(partial.GetRandomPanDepth()) / 32767);
  // Ten keyfollow steps at 18 keys above 60 give 10 * 18 * 63 / 180 = 63. The sum is stored so
  // that later pan changes keep this note's random and alternate offsets.
  m_panOffsets[t] = (Val(partial.GetPanKeyfollow()) - 64) * (m_tunedKey - 60) * 63 / 180 + alternate + random;

  pp.levelFactor = 1.0f;
  pp.panGain = 1.0f;
  // Mode 0 glides whenever the switch is on; other modes need m_legatoPortamento, which Retrigger
  // sets. This must be decided before SetupPitchEnvelope, because that calls SetupGlide.
  m_glideOn =
      (Val(common.GetPortamentoSwitch()) != 0 && (Val(common.GetPortamentoMode()) == 0 || m_legatoPortamento != 0)) ? 1
                                                                                                                    : 0;
  UpdatePan(t);

  SetupPitchEnvelope(t);
  SetupFilter(t);
  SetupAmplitude(t);
  SetupLfo(t, 0);
  SetupLfo(t, 1);
  SelectWave(t);
  // Slot 0 was filled by SelectWave. The others are emptied so that no wave of an earlier note
  // remains in the reused parameters.
  for (int slot = 1; slot < kWaveSlotCount; ++slot) {
    pp.waveSlots[slot] = WaveSlot{};
    pp.waveSlots[slot].levelCode = 1;
  }
}

float CVoice::PartialPitch(int t) const {
  const CPatchCommon& common = m_patch->Common();
  const CPatchPartial& partial = m_patch->Partial(t);
  const PartVoiceSettings& s = m_settings;
  // The two record tunings are each centred on 64, hence the 128. Whole semitones are missing here
  // because FillWave adds them through the partial key; only the residual belongs in this sum.
  float pitch = static_cast<float>(Val(partial.GetFineTune()) + Val(common.GetFineTune()) - 128) + m_legatoOffsets[t] +
                s.masterTune + s.pitchBend + s.fineTune + m_pitchResiduals[t];
  // The tuned key is never negative, so the remainder is a valid note index from 0 to 11.
  if (s.scaleTuningSwitch != 0) pitch += static_cast<float>(s.scaleTune[m_tunedKey % 12]);
  return pitch;
}

void CVoice::SetupGlide(int t) {
  const CPatchCommon& common = m_patch->Common();
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  if (m_glideOn == 0) {
    pp.glideFrom = pp.glideTo = pp.glideTime = 0.0f;
    return;
  }
  const float k = static_cast<float>((Val(partial.GetPitchKeyfollow()) - 64) * 10);
  m_part->TrackLastNote();
  const int lastKey = m_part->GetGlideSourceKey();
  // Glide values are cents relative to the note's own pitch. Coming from key 60 to key 64 at 100
  // cents per key gives -400, gliding up to 0. Without a previous key there is no distance to
  // cover.
  pp.glideFrom = lastKey >= 0 ? static_cast<float>(lastKey - m_currentKey) * k : 0.0f;
  pp.glideTo = 0.0f;
  CVoice* lastVoice = m_part->GetGlideSourceVoice();
  // Adds what the previous voice's glide still has in progress, so a note that interrupts a glide
  // starts from the pitch actually reached instead of the previous key's nominal pitch.
  if (Val(common.GetPortamentoStart()) == 0 && lastVoice != nullptr && lastVoice->m_generator != nullptr) {
    CEngineLock lock(m_engine);
    pp.glideFrom += lastVoice->m_generator->GetGlideValue(t);
  }
  pp.glideTime = GlideTime(t, pp.glideFrom - pp.glideTo, k);
}

float CVoice::GlideTime(int /*t*/, float interval, float centsPerKey) const {
  const CPatchCommon& common = m_patch->Common();
  // Type 0 makes the time depend on the interval; other types use the same time for any distance.
  if (Val(common.GetPortamentoType()) == 0) {
    return SynthTable::PortamentoTimeForInterval(Val(common.GetPortamentoTime()), interval, centsPerKey);
  }
  return SynthTable::PortamentoTime(Val(common.GetPortamentoTime()));
}

void CVoice::SetupPitchEnvelope(int t) {
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  const PartVoiceSettings& s = m_settings;
  // The depth's velocity sensitivity goes through velocity curve 0, which
  // leaves the depth as it is at every velocity.
  pp.pitchEnvDepth = static_cast<float>((Val(partial.GetPitchEnvDepth()) - 64) * 100);
  const float m = SynthTable::KeyScaledMultiplier(m_tunedKey, (Val(partial.GetPitchEnvTimeKeyfollow()) - 64) * 10);
  for (int k = 0; k < 5; ++k) pp.pitchEnvLevels[k] = SynthTable::SignedValue(Val(partial.GetPitchEnvLevel(k)) - 64);
  // The part's offset is added to the raw value and clamped to 0..127 before conversion. Velocity
  // acts on the first and last times, while the middle two pass a sensitivity of 0. The filter and
  // amplitude envelopes follow the same pattern.
  pp.pitchEnvTimes[0] = SynthTable::TimeValue(Clamp(Val(partial.GetPitchEnvTime(0)) + s.envAttack, 0, 127), m_velocity,
                                              Val(partial.GetPitchEnvTime1VelocitySens()) - 64, m);
  pp.pitchEnvTimes[1] =
      SynthTable::TimeValue(Clamp(Val(partial.GetPitchEnvTime(1)) + s.envDecay, 0, 127), m_velocity, 0, m);
  pp.pitchEnvTimes[2] =
      SynthTable::TimeValue(Clamp(Val(partial.GetPitchEnvTime(2)) + s.envDecay, 0, 127), m_velocity, 0, m);
  pp.pitchEnvTimes[3] = SynthTable::TimeValue(Clamp(Val(partial.GetPitchEnvTime(3)) + s.envRelease, 0, 127), m_velocity,
                                              Val(partial.GetPitchEnvTime4VelocitySens()) - 64, m);
  // PartialPitch adds this offset, so one left from an earlier legato note has to be cleared
  // before the pitch is computed.
  m_legatoOffsets[t] = 0.0f;
  SetupGlide(t);
  pp.pitch = PartialPitch(t);
}

void CVoice::SetupFilter(int t) {
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  const PartVoiceSettings& s = m_settings;
  pp.filterType = Val(partial.GetFilterType());
  pp.cutoffValue = static_cast<uint8_t>(Val(partial.GetCutoff()));

  const int sens = ScaleDepth(Val(partial.GetFilterEnvVelocitySens()) - 64, s.velocityDynamicsSens);
  pp.filterEnvDepth = FilterEnvDepth(t, sens);

  const float m = SynthTable::KeyScaledMultiplier(m_tunedKey, (Val(partial.GetFilterEnvTimeKeyfollow()) - 64) * 10);
  for (int k = 0; k < 5; ++k) pp.filterEnvLevels[k] = SynthTable::LinearValue(Val(partial.GetFilterEnvLevel(k)));
  const int shift = AttackShift(m_velocity, s.velocityAttackSens);
  // The inner clamp applies before the velocity shift so that a large negative part offset cannot
  // swallow it: 10 - 30 stops at 0, and a shift of 20 then gives 20. A single outer clamp would
  // give 0.
  const int attack = Clamp(Clamp(Val(partial.GetFilterEnvTime(0)) + s.envAttack, 0, 127) + shift, 0, 127);
  pp.filterEnvTimes[0] =
      SynthTable::TimeValue(attack, m_velocity, Val(partial.GetFilterEnvTime1VelocitySens()) - 64, m);
  pp.filterEnvTimes[1] =
      SynthTable::TimeValue(Clamp(Val(partial.GetFilterEnvTime(1)) + s.envDecay, 0, 127), m_velocity, 0, m);
  pp.filterEnvTimes[2] =
      SynthTable::TimeValue(Clamp(Val(partial.GetFilterEnvTime(2)) + s.envDecay, 0, 127), m_velocity, 0, m);
  pp.filterEnvTimes[3] = SynthTable::TimeValue(Clamp(Val(partial.GetFilterEnvTime(3)) + s.envRelease, 0, 127),
                                               m_velocity, Val(partial.GetFilterEnvTime4VelocitySens()) - 64, m);

  // Keyfollow 74 at 12 keys above 60 gives 10 * 12 * 10 = 1200, so the cutoff moves as far as the
  // pitch would.
  m_cutoffTerms[t] = static_cast<float>((Val(partial.GetCutoffKeyfollow()) - 64) * (m_tunedKey - 60) * 10) +
                     SynthTable::DepthCurveCents(m_velocity, Val(partial.GetCutoffVelocitySens()) - 64,
                                                 Val(partial.GetCutoffVelocityCurve()));
  // The pedal is folded into the stored term at note start. UpdateFilter does not look at the
  // pedal again, so this note keeps its setting.
  if (m_softPedal != 0) m_cutoffTerms[t] -= 800.0f;
  m_resonanceFactors[t] =
      static_cast<uint32_t>(SynthTable::VelocityScaleQ15(m_velocity, Val(partial.GetResonanceVelocitySens()) - 64));
  // Combines the cutoff term and resonance factor stored just above, so it has to follow them.
  UpdateFilter(t);
}

float CVoice::FilterEnvDepth(int t, int sens) const {
  const CPatchPartial& partial = m_patch->Partial(t);
  float depth = SynthTable::VelocityScale(m_velocity, sens, Val(partial.GetFilterEnvVelocityCurve())) *
                static_cast<float>(Val(partial.GetFilterEnvDepth()) - 64) * kFilterEnvDepthScale;
  // Type 5 takes the part's cutoff offset through the envelope depth. UpdateFilter leaves it out
  // of the cutoff for that type, which keeps it from counting twice.
  if (Val(partial.GetFilterType()) == 5) depth += static_cast<float>(m_settings.cutoffOffset) * kCutoffOffsetScale;
  return depth;
}

uint8_t CVoice::MovedResonance(int resonance, uint32_t factor) const {
  const int o = m_settings.resonanceOffset;
  int r = resonance;
  if (o > 0) r = std::min(r + (127 - r) * o / 63, 127);
  if (o < 0) r = std::max(r + r * o / 63, 0);
  // The factor is in Q15, where 32768 means 1. A resonance of 100 with factor 16384 gives 50.
  return static_cast<uint8_t>((r * static_cast<int>(factor)) >> 15);
}

void CVoice::SetupAmplitude(int t) {
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  const PartVoiceSettings& s = m_settings;
  const int sens = ScaleDepth(Val(partial.GetLevelVelocitySens()) - 64, s.velocityDynamicsSens);
  const float v = SynthTable::VelocityScale(m_velocity, sens, Val(partial.GetLevelVelocityCurve()));
  // Squared to match the square law that UpdateLevel applies to its volume product.
  m_velocityLevelFactors[t] = v * v;

  const float m = SynthTable::KeyScaledMultiplier(m_tunedKey, (Val(partial.GetAmpEnvTimeKeyfollow()) - 64) * 10);
  // The first and last levels are fixed at zero, so the envelope starts and ends silent. The patch
  // supplies the three between.
  pp.ampEnvLevels[0] = 0.0f;
  for (int k = 0; k < 3; ++k) pp.ampEnvLevels[k + 1] = SynthTable::FractionValue(Val(partial.GetAmpEnvLevel(k)));
  pp.ampEnvLevels[4] = 0.0f;
  const int shift = AttackShift(m_velocity, s.velocityAttackSens);
  const int attack = Clamp(Clamp(Val(partial.GetAmpEnvTime(0)) + s.envAttack, 0, 127) + shift, 0, 127);
  pp.ampEnvTimes[0] = SynthTable::TimeValue(attack, m_velocity, Val(partial.GetAmpEnvTime1VelocitySens()) - 64, m);
  pp.ampEnvTimes[1] =
      SynthTable::TimeValue(Clamp(Val(partial.GetAmpEnvTime(1)) + s.envDecay, 0, 127), m_velocity, 0, m);
  pp.ampEnvTimes[2] =
      SynthTable::TimeValue(Clamp(Val(partial.GetAmpEnvTime(2)) + s.envDecay, 0, 127), m_velocity, 0, m);
  pp.ampEnvTimes[3] = SynthTable::TimeValue(Clamp(Val(partial.GetAmpEnvTime(3)) + s.envRelease, 0, 127), m_velocity,
                                            Val(partial.GetAmpEnvTime4VelocitySens()) - 64, m);
  UpdateLevel(t);
}

void CVoice::SetupLfo(int t, int j) {
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  LfoParams& lfo = j == 0 ? pp.lfo1 : pp.lfo2;
  lfo.fadeMode = Val(partial.GetLfoFadeMode(j));
  lfo.fadeTime = SynthTable::LfoTime(Val(partial.GetLfoFadeTime(j)), 0, 0);
  lfo.offset = Val(partial.GetLfoOffset(j));
  lfo.waveform = Val(partial.GetLfoWaveform(j));
  // Drawn once per note and stored, so the rate detune stays put when UpdateLfos runs again.
  m_lfoRandom[t][j] = static_cast<float>(Random16()) / 65535.0f;
  // With key trigger on no clock is attached; otherwise the LFO refers to the part's clock for
  // this partial and LFO.
  lfo.clock = Val(partial.GetLfoKeyTrigger(j)) != 0 ? nullptr : m_part->GetLfoClock(t, j);
  float* depths = j == 0 ? pp.lfo1Depths : pp.lfo2Depths;
  // UpdateLfos writes just the pitch and filter depths for the second LFO, so the remaining ones
  // must be zeroed here.
  for (int d = 0; d < kLfoDepthCount; ++d) depths[d] = 0.0f;
  UpdateLfos(t, j);
}

void CVoice::SelectWave(int t) {
  const CPatchPartial& partial = m_patch->Partial(t);
  WaveSlot& slot = m_params->partials[t].waveSlots[0];
  slot = WaveSlot{};
  slot.levelCode = Val(partial.GetWaveMode());
  slot.level = 1.0f;
  slot.panOffset = 0;
  const int w1 = static_cast<int>(Val(partial.GetWaveNumber1()));
  // Wave number 0 makes FillWave leave the address empty, which drops the second wave.
  const int w2 = m_settings.stereoOff != 0 ? 0 : static_cast<int>(Val(partial.GetWaveNumber2()));
  // Character shifts only the lookup key. With partial key 60 and character 5 the recording for
  // key 55 is chosen, yet its pitch is still worked out for key 60, so the tone changes and the
  // tuning does not.
  const int key = Clamp(m_partialKeys[t] - m_settings.character, 0, 127);
  FillWave(slot.firstWave, w1, key, m_partialKeys[t], 0);
  FillWave(slot.secondWave, w2, key, m_partialKeys[t], 0);
}

void CVoice::FillWave(WaveAddress& wave, int w, int lookupKey, int pitchKey, int extraCents) const {
  wave = WaveAddress{};
  // Wave numbers start at 1 and 0 means no wave. Each early return leaves the cleared address from
  // the line above.
  if (w == 0 || m_spf == nullptr || m_wpf == nullptr) return;
  // The unsigned cast lets one comparison reject negative numbers as well as those past the end.
  if (static_cast<uint32_t>(w - 1) >= m_spf->GetEntryCount()) return;
  const uint32_t index = m_spf->Lookup(static_cast<uint32_t>(w - 1), lookupKey);
  const WpfRecord* rec = m_wpf->GetRecord(index);
  if (rec == nullptr) return;
  wave.romIndex = m_waveSet;
  wave.start = rec->start;
  wave.loopStart = rec->loopStart;
  wave.end = rec->end;
  wave.loopMode = rec->loopMode;
  // Transposes from the recorded root key: pitch key 60 on root key 48 gives 1200 cents. Fine
  // tuning is in tenths of a cent around 1024, so 1034 adds 1 cent. The recording rate is stored
  // in hundreds, 441 standing for 44100.
  wave.pitchOffsetA = static_cast<float>((pitchKey - static_cast<int>(rec->rootKey)) * 100) +
                      static_cast<float>(static_cast<int>(rec->fineTune) - 1024) * 0.1f +
                      SynthTable::RomRatePitchOffset(m_sampleRate, static_cast<uint32_t>(rec->recordingRate) * 100u) +
                      static_cast<float>(extraCents);
  wave.pitchOffsetB = static_cast<float>(static_cast<int>(rec->secondTune) - 1024) * 0.1f;
}

// ---------------------------------------------------------------------------
// Legato

void CVoice::Retrigger(int key, int velocity) {
  // Applies to a patch note that has already been set up. m_key, the tuned key and the chosen
  // waves stay as they were; only m_currentKey and the values derived from it move.
  if (m_patch == nullptr || m_params == nullptr || m_kind != kNoteKindPatch) return;
  m_part->GetVoiceSettings(m_settings);
  const CPatchCommon& common = m_patch->Common();
  m_velocity = velocity;
  m_currentKey = key;
  if (Val(common.GetPortamentoSwitch()) != 0) {
    m_glideOn = 1;
    m_legatoPortamento = 1;
  }
  m_part->TrackLastNote();
  const int lastKey = m_part->GetGlideSourceKey();
  for (int t = 0; t < kPartialCount; ++t) {
    const CPatchPartial& partial = m_patch->Partial(t);
    PartialParams& pp = m_params->partials[t];
    const float k = static_cast<float>((Val(partial.GetPitchKeyfollow()) - 64) * 10);
    // Measured from the key the note began with, not from the previous legato key. Starting at 60
    // and moving to 67 gives 700 cents at normal keyfollow.
    const float offset = static_cast<float>(m_currentKey - m_key) * k;
    if (m_glideOn != 0) {
      pp.glideTo = offset;
      if (Val(common.GetPortamentoStart()) != 0) {
        pp.glideFrom = lastKey >= 0 ? static_cast<float>(lastKey - m_key) * k : pp.glideTo;
      } else {
        CEngineLock lock(m_engine);
        // Starts from the value the glide has reached now, so a new key during a glide causes no
        // jump.
        pp.glideFrom = m_generator->GetGlideValue(t);
      }
      pp.glideTime = GlideTime(t, pp.glideFrom - pp.glideTo, k);
      // The glide target already carries the offset, so leaving it in the pitch as well would
      // apply it twice.
      m_legatoOffsets[t] = 0.0f;
    } else {
      m_legatoOffsets[t] = offset;
    }
    pp.pitch = PartialPitch(t);
    pp.pitchEnvDepth = static_cast<float>((Val(partial.GetPitchEnvDepth()) - 64) * 100);
    pp.filterEnvDepth =
        FilterEnvDepth(t, ScaleDepth(Val(partial.GetFilterEnvVelocitySens()) - 64, m_settings.velocityDynamicsSens));
    const int sens = ScaleDepth(Val(partial.GetLevelVelocitySens()) - 64, m_settings.velocityDynamicsSens);
    const float v = SynthTable::VelocityScale(m_velocity, sens, Val(partial.GetLevelVelocityCurve()));
    // This factor reaches the partial's level at the next UpdateLevel.
    m_velocityLevelFactors[t] = v * v;
  }
  // Posted once, after all partials have their new glide values.
  if (m_glideOn != 0) PostGeneratorCommand(m_engine, m_generator, GeneratorCommand::Glide);
}

// ---------------------------------------------------------------------------
// Per-block updates of a patch note

void CVoice::UpdateLevel(int t) {
  const CPatchCommon& common = m_patch->Common();
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  const PartVoiceSettings& s = m_settings;
  // Four values of 0..127 are brought to 0..1 and their product is squared. One of them at 64 with
  // the rest at 127 leaves about 0.254.
  const float base = static_cast<float>(Val(common.GetLevel())) * static_cast<float>(Val(partial.GetLevel())) *
                     static_cast<float>(s.cc11) * static_cast<float>(s.volume) / (127.0f * 127.0f * 127.0f * 127.0f);
  float level = base * base;
  float keyFade = 1.0f, velocityFade = 1.0f;
  // Called for the fades alone, which stay at 1 where no fade applies.
  PartialCovers(*m_patch, t, m_tunedKey, m_velocity, s.velocitySwitchSens, &keyFade, &velocityFade);
  level *= keyFade * velocityFade;
  level *= LevelKeyFollow(Val(partial.GetLevelKeyfollowKey()), (Val(partial.GetLevelKeyfollow()) - 64) * 10,
                          Val(partial.GetLevelKeyfollowDirection()), m_tunedKey);
  level *= m_velocityLevelFactors[t];
  pp.level = level;
  pp.reverbSend = static_cast<float>(s.reverbSend) / 127.0f;
  pp.chorusSend = static_cast<float>(s.chorusSend) / 127.0f;
}

void CVoice::UpdatePitch(int t) { m_params->partials[t].pitch = PartialPitch(t); }

void CVoice::UpdateFilter(int t) {
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  const float partOffset = static_cast<float>(m_settings.cutoffOffset) * kCutoffOffsetScale;
  // Type 5 leaves out the part's offset because FilterEnvDepth has already used it.
  pp.cutoffOffset = Val(partial.GetFilterType()) == 5 ? m_cutoffTerms[t] : partOffset + m_cutoffTerms[t];
  pp.resonance = MovedResonance(Val(partial.GetResonance()), m_resonanceFactors[t]);
}

void CVoice::UpdatePan(int t) {
  const CPatchCommon& common = m_patch->Common();
  const CPatchPartial& partial = m_patch->Partial(t);
  // The record pans are centred on 64, the part pan on 0.
  m_params->partials[t].pan =
      PanFromOffset(Val(partial.GetPan()) + Val(common.GetPan()) + m_panOffsets[t] + m_settings.pan - 128);
}

void CVoice::UpdateLfos(int t, int j) {
  const CPatchPartial& partial = m_patch->Partial(t);
  PartialParams& pp = m_params->partials[t];
  const PartVoiceSettings& s = m_settings;
  LfoParams& lfo = j == 0 ? pp.lfo1 : pp.lfo2;
  float* depths = j == 0 ? pp.lfo1Depths : pp.lfo2Depths;
  const int delayKeyfollow = Val(partial.GetLfoDelayKeyfollow(j)) - 64;
  const int rateOffset = j == 0 ? s.vibratoRate : s.randomModRate;
  const int depthOffset = j == 0 ? s.vibratoDepth : s.randomModDepth;
  const int delay =
      j == 0 ? ScaleTowardLimit(Val(partial.GetLfoDelayTime(j)), s.vibratoDelay) : Val(partial.GetLfoDelayTime(j));
  lfo.delayTime = SynthTable::LfoTime(delay, m_tunedKey, delayKeyfollow);
  // Detune shortens the period by the random share stored at note start. Detune 64 with a random
  // value of 1 takes off a quarter.
  lfo.period = SynthTable::LfoPeriod(LfoRateIndex(Val(partial.GetLfoRate(j)), rateOffset), s.tempo) *
               (1.0f - static_cast<float>(Val(partial.GetLfoRateDetune(j))) * m_lfoRandom[t][j] / 256.0f);
  // The part's clock gets this period too, even when this LFO runs with key trigger.
  m_part->SetLfoClockPeriod(t, j, lfo.period);

  const int p = Val(partial.GetLfoPitchDepth(j)) - 64;
  // The part's offset acts on the magnitude, so an inverted vibrato gets deeper too: -20 with
  // offset 10 becomes -30. A depth of zero moves in the positive direction.
  const int magnitude = Clamp(std::abs(p) + depthOffset, 0, 63);
  depths[kLfoDepthPitch] = LfoDepthCents(p < 0 ? -magnitude : magnitude);
  depths[kLfoDepthFilter] = SignedLfoDepth(Val(partial.GetLfoFilterDepth(j)) - 64);
  if (j != 0) return;
  depths[kLfoDepthAmplitude] = static_cast<float>(Val(partial.GetLfoAmpDepth(j)) - 64) / 63.0f;
  depths[kLfoDepthPan] = static_cast<float>(Val(partial.GetLfoPanDepth(j)) - 64) * kLfoPanScale;
  // Full wheel gives the whole modulation range. With modWheelOff set, cc1 steers the crossfade
  // instead and must not add vibrato.
  depths[kLfoDepthPitchUnfaded] = s.modWheelOff != 0 ? 0.0f : s.modDepthRange * static_cast<float>(s.cc1) / 127.0f;
}

void CVoice::UpdateTone(int t, uint32_t bits) {
  // Whether a partial sounds is decided at note start, so one that was off stays off here.
  if (m_params->partials[t].on == 0) return;
  if (bits & kDirtyLevel) UpdateLevel(t);
  if (bits & kDirtyPitch) UpdatePitch(t);
  if (bits & (kDirtyCutoff | kDirtyResonance)) {
    // The envelope depth is refreshed together with the cutoff because filter type 5 carries the
    // part's cutoff offset in it.
    m_params->partials[t].filterEnvDepth = FilterEnvDepth(
        t, ScaleDepth(m_patch->Partial(t).GetFilterEnvVelocitySens() - 64, m_settings.velocityDynamicsSens));
    UpdateFilter(t);
  }
  if (bits & kDirtyPan) UpdatePan(t);
  if (bits & kDirtyModulation) {
    UpdateLfos(t, 0);
    UpdateLfos(t, 1);
  }
}

// Counterpart of SetupCrossfade for a sounding note: it starts the ramp towards the chosen end
// instead of jumping there. The caller holds the engine lock.
void CVoice::UpdateCrossfade() {
  CFadeRamp& ramp = *m_generator->GetCrossfadeRamp();
  if (m_settings.cc2 == 0) {
    ramp.SetPosition(m_settings.cc1);
    return;
  }
  ramp.Start(m_settings.cc1 >= 64);
}

void CVoice::Update(uint32_t bits) {
  // m_keepOldTone freezes the voice on the values it already has, even when its part has changed.
  if (m_keepOldTone != 0 || m_params == nullptr || m_part == nullptr || bits == 0) return;
  m_part->GetVoiceSettings(m_settings);
  if (m_kind == kNoteKindRhythm) {
    if (m_rhythm == nullptr || m_params->partials[0].on == 0) return;
    // Rhythm keys are counted from key 21, so key 21 is index 0. A rhythm note uses partial 0
    // alone for its on state.
    const int k = m_key - 21;
    if (bits & kDirtyLevel) UpdateRhythmLevel(k);
    if (bits & kDirtyPitch) UpdateRhythmPitch(k);
    if (bits & kDirtyResonance) UpdateRhythmFilter(k);
    if (bits & kDirtyPan) UpdateRhythmPan(k);
    return;
  }
  if (m_patch == nullptr) return;
  for (int t = 0; t < kPartialCount; ++t) UpdateTone(t, bits);
  if ((bits & kDirtyModulation) && m_settings.modWheelOff != 0) {
    CEngineLock lock(m_engine);
    UpdateCrossfade();
  }
}
