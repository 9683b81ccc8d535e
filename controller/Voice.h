#pragma once
#include <cstdint>

#include "engine/GeneratorParams.h"

class CSynthController;
class CSynthEngine;
class CGenerator;
class CPart;
class CVoiceList;
class CPatch;
class CRhythmSet;
class CSpfTable;
class CWpfTable;

// Part dirty bits handed to the voices once per block.
enum VoiceDirtyBits : uint32_t {
  kDirtyLevel = 1,
  kDirtyPan = 2,
  kDirtyPitch = 4,
  kDirtyCutoff = 8,
  kDirtyResonance = 16,
  kDirtyModulation = 32,
  kDirtyAll = 255,
};

// The part and master settings a voice reads, gathered by the part when a
// note starts or its settings change.
struct PartVoiceSettings {
  int partIndex = 0;
  int coarseTune = 0;
  float fineTune = 0.0f;   // cents
  float pitchBend = 0.0f;  // cents
  int scaleTune[12] = {};
  int character = 0;
  int cutoffOffset = 0;
  int resonanceOffset = 0;
  int volume = 100;
  int pan = 0;
  int reverbSend = 40;
  int chorusSend = 0;
  int vibratoRate = 0;
  int vibratoDepth = 0;
  int vibratoDelay = 0;
  int envAttack = 0;
  int envDecay = 0;
  int envRelease = 0;
  int velocityDynamicsSens = 0;
  int velocitySwitchSens = 0;
  int velocityAttackSens = 0;
  int randomModDepth = 0;
  int randomModRate = 0;
  int stereoOff = 0;
  int modWheelOff = 0;
  float modDepthRange = 50.0f;  // cents
  int cc1 = 0;
  int cc2 = 20;
  int cc11 = 127;
  // Per-key settings of a rhythm part, key 21 first.
  int8_t rhythmKeyCoarse[88] = {};
  int8_t rhythmKeyFine[88] = {};
  uint8_t rhythmKeyLevel[88] = {};  // 64 leaves the key's level as it is
  uint8_t rhythmKeyStereoOff[88] = {};
  // Master settings.
  int keyShift = 0;
  float masterTune = 0.0f;  // cents
  int scaleTuningSwitch = 1;
  int tempo = 120;
};

// The controller-side half of a voice, bound to the generator of the same
// index. It turns the part's working tone, the part's settings and the note
// into the generator's parameters and posts the generator's commands.
class CVoice {
 public:
  CVoice() = default;
  CVoice(const CVoice&) = delete;
  CVoice& operator=(const CVoice&) = delete;

  void Init(int index, CSynthController* controller, uint32_t sampleRate);
  // Binds the voice to an engine and generator directly (Init does this
  // through the controller's engine).
  void Bind(int index, CVoiceList* idleList, CSynthEngine* engine, CGenerator* generator, uint32_t sampleRate);
  void SetSampleRate(uint32_t rate) { m_sampleRate = rate; }
  void SetPart(CPart* part, uint32_t partWord = 0);
  void Reset();

  void Unlink();
  void MoveToListHead(CVoiceList* list);
  void MoveToListTail(CVoiceList* list);

  static void PostGeneratorCommand(CSynthEngine* engine, CGenerator* generator, GeneratorCommand command);
  static void PostLinkedStart(CSynthEngine* engine, CGenerator* generator, GeneratorCommand command, CGenerator* other);

  void Stop();
  void Release();
  void CatchRelease();
  void Cut(float releaseSeconds);
  float GetLevel() const;
  uint32_t GetStatusFlags() const;
  int GetVoiceCount() const;

  bool StartPatchNote();
  bool StartRhythmNote();
  void Retrigger(int key, int velocity);
  void Update(uint32_t bits);

  // Conversion helpers shared with tests.
  static int ScaleTowardLimit(int v, int d);
  static int ScaleDepth(int v, int d);
  static int ClampSum63(int a, int b);
  // LFO rate plus a part's rate offset: a free rate stays within the period
  // table (0..127), a tempo-synced one within the note lengths (128..149).
  static int LfoRateIndex(int rate, int offset);
  static float LevelKeyFollow(int point, int depth, int direction, int key);
  static float LevelCurve(int v);
  static int PartialKeyFromCents(int cents);
  static bool VelocityWindow(int low, int high, int velocitySwitchSens, int& lowOut, int& highOut);
  // The key a patch note's partials are tested and tuned with.
  static int TunedKey(const CPatch& patch, int key, int keyShift);
  // Whether partial t of the patch sounds for this tuned key and velocity:
  // the one test that both the voice count and the set-up use.
  static bool PartialCovers(const CPatch& patch, int t, int tunedKey, int velocity, int velocitySwitchSens,
                            float* keyFade, float* velocityFade);
  static bool LayerCovers(const CRhythmSet& set, int k, int layer, int velocity, float* velocityFade);

  // Accessors.
  int GetIndex() const { return m_index; }
  CPart* GetPart() const { return m_part; }
  CVoiceList* GetList() const { return m_list; }
  // Neighbours in the list: towards the head (newer) and the tail (older).
  CVoice* GetNewer() const { return m_prev; }
  CVoice* GetOlder() const { return m_next; }
  CGenerator* GetGenerator() const { return m_generator; }
  CSynthEngine* GetEngine() const { return m_engine; }
  GeneratorParams* GetParams() const { return m_params; }
  int GetKey() const { return m_key; }
  int GetCurrentKey() const { return m_currentKey; }
  int GetTunedKey() const { return m_tunedKey; }
  int GetVelocity() const { return m_velocity; }
  uint32_t GetKind() const { return m_kind; }
  uint32_t GetMuteGroup() const { return m_muteGroup; }
  uint32_t GetGlideOn() const { return m_glideOn; }
  CVoice* GetLinkedVoice() const { return m_linkedVoice; }
  float GetLfoRandomFactor(int partial, int lfo) const { return m_lfoRandom[partial][lfo]; }

  void SetKey(int key) {
    m_key = key;
    m_currentKey = key;
  }
  void SetVelocity(int velocity) { m_velocity = velocity; }
  void SetLegatoPortamento(uint32_t flag) { m_legatoPortamento = flag; }
  void SetLinkedVoice(CVoice* voice) { m_linkedVoice = voice; }
  // The generator voices the pending note occupies.
  void SetPendingVoiceCount(uint32_t count);

  // What the part keeps in the voice.
  void SetNoteOffVelocity(uint32_t velocity) { m_noteOffVelocity = velocity; }
  uint32_t GetNoteOffVelocity() const { return m_noteOffVelocity; }
  // A voice ringing on with the tone of before a program change follows no part update.
  void KeepOldTone(uint32_t keep) { m_keepOldTone = keep; }
  bool KeepsOldTone() const { return m_keepOldTone != 0; }
  // Set at allocation; the same-key cut spares a voice still marked.
  void MarkJustStarted() { m_justStarted = 1; }
  bool IsJustStarted() const { return m_justStarted != 0; }
  void SetStartBlock(uint32_t block) { m_startBlock = block; }
  uint32_t GetStartBlock() const { return m_startBlock; }
  void SetSostenuto(uint32_t flag) { m_sostenuto = flag; }
  bool HasSostenuto() const { return m_sostenuto != 0; }
  // Set when the soft pedal lowered the velocity.
  void SetSoftPedal(uint32_t flag) { m_softPedal = flag; }
  uint32_t GetSoftPedal() const { return m_softPedal; }

 private:
  friend class CVoiceList;

  void SetupTone(int t);
  void SetupPitchEnvelope(int t);
  void SetupFilter(int t);
  void SetupAmplitude(int t);
  void SetupLfo(int t, int j);
  void SelectWave(int t);
  void SetupCrossfade();
  void SetupGlide(int t);
  float GlideTime(int t, float interval, float centsPerKey) const;
  float FilterEnvDepth(int t, int sens) const;
  uint8_t MovedResonance(int resonance, uint32_t factor) const;
  void SelectTables(uint32_t waveGroup);
  void FillWave(WaveAddress& wave, int w, int lookupKey, int pitchKey, int extraCents) const;
  int RhythmKeyCoarse(int k) const;

  float PartialPitch(int t) const;
  void UpdateLevel(int t);
  void UpdatePitch(int t);
  void UpdateFilter(int t);
  void UpdatePan(int t);
  void UpdateLfos(int t, int j);
  void UpdateTone(int t, uint32_t bits);
  void UpdateCrossfade();

  void SetupRhythmPitch(int k);
  void SetupRhythmFilter(int k);
  void SetupRhythmAmplitude(int k);
  void SetupRhythmWave(int k, int layer);
  void UpdateRhythmLevel(int k);
  void UpdateRhythmPitch(int k);
  void UpdateRhythmFilter(int k);
  void UpdateRhythmPan(int k);

  int m_index = -1;
  CSynthController* m_controller = nullptr;
  CPart* m_part = nullptr;
  CVoiceList* m_list = nullptr;
  CVoiceList* m_idleList = nullptr;
  uint32_t m_partWord = 0;
  const CWpfTable* m_wpf = nullptr;
  const CSpfTable* m_spf = nullptr;
  const CPatch* m_patch = nullptr;
  const CRhythmSet* m_rhythm = nullptr;
  GeneratorParams* m_params = nullptr;
  CSynthEngine* m_engine = nullptr;
  CGenerator* m_generator = nullptr;
  int m_key = 0;
  int m_currentKey = 0;
  int m_tunedKey = 0;
  int m_velocity = 0;
  uint32_t m_kind = 0;
  uint32_t m_legatoPortamento = 0;
  uint32_t m_glideOn = 0;
  uint32_t m_muteGroup = 0;
  float m_legatoOffsets[4] = {};
  // One random factor per partial and LFO: each of the eight LFOs of a note
  // keeps the factor drawn for it, so a later update detunes it the same way.
  float m_lfoRandom[4][2] = {};
  CVoice* m_linkedVoice = nullptr;
  uint32_t m_alternation = 0;
  int m_rhythmAltPan = 0;
  int m_rhythmRandomPan = 0;
  int m_partialKeys[4] = {};
  float m_pitchResiduals[4] = {};
  float m_velocityLevelFactors[4] = {};
  float m_cutoffTerms[4] = {};
  int m_panOffsets[4] = {};
  uint32_t m_resonanceFactors[4] = {};
  uint32_t m_waveSet = 0;
  uint32_t m_sampleRate = 44100;
  PartVoiceSettings m_settings;

  // Fields the part keeps in the voice.
  uint32_t m_noteOffVelocity = 0;
  uint32_t m_keepOldTone = 0;
  uint32_t m_justStarted = 0;
  uint32_t m_startBlock = 0;
  uint32_t m_sostenuto = 0;
  uint32_t m_softPedal = 0;

  // Links of the list the voice is in.
  CVoice* m_prev = nullptr;
  CVoice* m_next = nullptr;
};
