#pragma once
#include <atomic>
#include <cstdint>

#include "common/MidiListener.h"
#include "common/ParamCatalogue.h"
#include "controller/ChannelState.h"
#include "controller/KeyStateTracker.h"
#include "controller/PartParams.h"
#include "controller/PartPedals.h"
#include "controller/PartRpnHandler.h"
#include "controller/PartVoiceAllocator.h"
#include "controller/Voice.h"
#include "controller/VoiceList.h"
#include "soundlib/Patch.h"
#include "soundlib/RhythmSet.h"

class CSynthController;
class CSynthEngine;
class CPatchLibrary;
struct SharedLfoClock;

// One of the 16 parts. It listens to the MIDI channel it receives on, selects
// a tone or a rhythm set into working copies, turns notes into voices, routes
// note-offs through the pedals, keeps its controller state and collects the
// changes its voices pick up once per block.
class CPart : public IMidiListener {
 public:
  // Rhythm parts play keys 21..108.
  static constexpr int kFirstRhythmKey = 21;
  static constexpr int kLastRhythmKey = 108;
  static bool IsRhythmKey(int key) { return key >= kFirstRhythmKey && key <= kLastRhythmKey; }

  CPart();
  // Copying is ruled out because a copy would share raw voice pointers with the original, and the
  // atomic mask could not be copied anyway.
  CPart(const CPart&) = delete;
  CPart& operator=(const CPart&) = delete;

  // Life and selection.
  void Attach(int index, CSynthController* controller);
  static void AttachAll(CSynthController* controller);
  void Reinit();
  void SetReceiveChannel(uint32_t channel);
  void SelectProgram(uint32_t bank, uint32_t program);
  // A selection that met a rewrite of the library's records, made now (block start).
  void SelectDeferredProgram();
  // The selection step after the library lookup: the tone (a patch or a
  // rhythm set, none for an empty slot) and the part defaults that come with it.
  void SelectTone(const CPatch* patch, const CRhythmSet* rhythm, const CPartParams* defaults);
  bool StoreToUser(uint32_t bank, uint32_t program);

  void MarkDirtyBits(uint32_t bits) { m_dirty.fetch_or(bits, std::memory_order_relaxed); }
  static void MarkDirtyAll(CSynthController* controller, uint32_t bits);
  uint32_t GetDirtyBits() const { return m_dirty.load(std::memory_order_relaxed); }
  void UpdateVoices();

  // Listener slots.
  void OnNoteOn(int32_t key, int32_t velocity) override;
  void OnNoteOff(int32_t key, int32_t velocity) override;
  void OnProgramChange(int32_t program) override;
  void OnControlChange(int32_t controller, int32_t value) override;
  void OnRpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) override { m_rpn.OnRpn(msb, lsb, value, isMsb); }
  void OnNrpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) override { m_rpn.OnNrpn(msb, lsb, value, isMsb); }
  void OnPitchBend(int32_t value) override;
  void OnChannelPressure(int32_t value) override;
  void OnReserved8(int32_t, int32_t) override {}
  void OnReserved9(int32_t) override {}
  // Nothing in the system sends general MIDI level 2 settings; they are ignored.
  void OnGm2Message(int32_t, int32_t, int32_t, int32_t) override {}

  // Sound and controllers.
  void AllSoundOff();
  void ResetControllers();
  bool SetBendRangeDirect(int semitones);
  bool SetScaleTune(int note, int value);
  bool SetRhythmKeyFine(int key, int cents);
  bool SetRhythmKeyStereoOff(int key, int flag);
  void ApplyEq();
  void ApplyBend();

  // Rhythm key accessors (keys 21..108, rhythm parts only, values 0..127).
  enum RhythmKeyField { kKeyLevel, kKeyPan, kKeyChorusSend, kKeyReverbSend };
  // The field comes before the key. Swapping the two does not compile, since an int does not
  // convert implicitly to the enum.
  bool SetRhythmKeyValue(RhythmKeyField field, int key, int value);
  int GetRhythmKeyValue(RhythmKeyField field, int key) const;
  // The caller supplies the buffer, and its size is not passed, so nothing here can check that it
  // is large enough.
  bool GetRhythmKeyName(int key, char* name13) const;

  // Tone accessors.
  int GetPortamentoSwitch() const;
  void SetPortamentoSwitch(int value);
  int GetPortamentoTime() const;
  void SetPortamentoTime(int value);
  int GetPanKeyfollow() const;
  void SetPanKeyfollow(int value);
  bool SetSoloRetrigger(int value);

  bool IsTonePart() const { return m_rhythm == 0; }
  bool IsMonoPlay() const { return IsTonePart() && m_params.GetPoly() == 0; }
  // A tone of category 1 or 2: the hold pedal catches its released notes and the soft pedal acts.
  bool IsPedalTone() const;
  uint32_t GetMuteGroup(int key) const;
  int CurveVelocity(int velocity) const;
  static int CurveVelocity(int curve, int velocity);

  SharedLfoClock* GetLfoClock(int tone, int lfo) const;
  void SetLfoClockPeriod(int tone, int lfo, float period);
  void TrackLastNote();
  // A voice taken for a new note: no part glides from it any more.
  static void ForgetVoiceAll(CSynthController* controller, const CVoice* voice);

  // What the voices read.
  void GetVoiceSettings(PartVoiceSettings& out) const;
  const CPatch& GetPatch() const { return m_patch; }
  CPatch& GetPatch() { return m_patch; }
  const CRhythmSet& GetRhythmSet() const { return m_rhythmSet; }
  CRhythmSet& GetRhythmSet() { return m_rhythmSet; }
  uint32_t ToggleAlternation() { return m_alternation ^= 1u; }
  int GetGlideSourceKey() const { return m_glideSourceKey; }
  CVoice* GetGlideSourceVoice() const { return m_glideSourceVoice; }

  int GetIndex() const { return m_index; }
  CSynthController* GetController() const { return m_controller; }
  CPartParams& GetParams() { return m_params; }
  const CPartParams& GetParams() const { return m_params; }
  CChannelState& GetChannelState() { return m_state; }
  const CChannelState& GetChannelState() const { return m_state; }
  CKeyStateTracker& GetKeyTracker() { return m_keyTracker; }
  CVoiceList& GetSounding() { return m_sounding; }
  CVoiceList& GetHeld() { return m_held; }
  CVoiceList& GetReleased() { return m_released; }
  const CPartVoiceAllocator& GetVoiceAllocator() const { return m_allocator; }
  uint32_t IsRhythm() const { return m_rhythm; }

 private:
  void SetDefaultChannel();
  void Subscribe();
  void Notify(ParamId id) const;
  void NotifyPart(PartParam::Number number) const;
  uint32_t BlockCounter() const;

  void AllNotesOff();
  void StopVoicesOf(CVoiceList& list);
  void CutSameKey(int key);
  void LegatoNote(int key, int velocity, CVoice* oldVoice);
  void RhythmNoteOn(int key, int velocity);
  void PolyNoteOn(int key, int velocity);
  void AllocateVoices(int key, int velocity, CVoice* link, uint32_t legato);
  CVoice* FindFirst(CVoice* (CVoiceList::*find)(int), int key);
  CVoice* FindFirstOfGroup(uint32_t group);
  void CutGroupAll(uint32_t group, float release);
  bool IsLinkedLegatoTone() const;
  bool IsExclusiveKey(int key) const;
  void ForgetVoice(const CVoice* voice);

  CChannelState m_state;
  CPartParams m_params;
  CKeyStateTracker m_keyTracker;
  int m_index = -1;
  CRelaxedValue<uint32_t> m_rhythm = 0;  // read by the editor while MIDI selects
  CSynthController* m_controller = nullptr;
  CPatchLibrary* m_library = nullptr;
  CPatch m_patch;
  CRhythmSet m_rhythmSet;
  CVoiceList m_sounding;
  CVoiceList m_held;
  CVoiceList m_released;
  uint32_t m_blockStamp = 0;
  // Under the engine lock, as every selection is.
  bool m_selectDeferred = false;
  uint32_t m_deferredBank = 0;
  uint32_t m_deferredProgram = 0;
  int m_glideSourceKey = -1;
  CVoice* m_glideSourceVoice = nullptr;
  int m_lastKey = -1;
  CVoice* m_lastVoice = nullptr;
  uint32_t m_alternation = 1;
  std::atomic<uint32_t> m_dirty{0};
  CPartVoiceAllocator m_allocator{*this};
  CPartPedals m_pedals{*this};
  CPartRpnHandler m_rpn{*this};
};
