#pragma once
#include <cstddef>
#include <cstdint>

#include "common/PartDefaults.h"
#include "common/RelaxedValue.h"
#include "controller/ParamBlock.h"

// The parameter record of one part: MIDI assignment, mixer settings, the
// offsets applied to the tone it plays, tuning and the per-key settings of a
// rhythm part. Each part owns one live; the patch library keeps one beside
// every tone as the part defaults that come with it. Every field is read and
// written whole: the audio thread's MIDI and program changes, the editor and
// the host work on the same record.
class CPartParams : public CParamBlock, public IPartDefaults {
 public:
  static constexpr int32_t kFirstRhythmKey = 21;
  static constexpr int32_t kLastRhythmKey = 108;
  static constexpr int32_t kRhythmKeyCount = 88;
  static constexpr int32_t kNameSize = 32;
  static constexpr uint32_t kChannelOff = 16;

  CPartParams();

  void Reset();
  void ResetFields();
  void CopySettings(const CPartParams& source);
  // The library's records are all part parameter records.
  void CopySettings(const IPartDefaults& source) override { CopySettings(static_cast<const CPartParams&>(source)); }

  // Packed form: returns the bytes written or read (441); the buffer must hold them.
  int32_t Pack(uint8_t* buffer) const override;
  int32_t Unpack(const uint8_t* buffer, int32_t version) override;
  static int32_t PackedSize(int32_t version);

  // Raw image (504 bytes): the header and part index are written as zeros and
  // kept from this record when read.
  void WriteImage(uint8_t* image) const override;
  void ReadImage(const uint8_t* image) override;

  // Modulation depth range: a value 0..127 gives the depth in cents at full
  // wheel travel (600 x (value / 127)^2).
  void LevelFromValue(int32_t value);
  static int32_t ValueFromLevel(float cents);

  void SetModified(uint32_t flag);
  // The first change after a load or store announces 0x0127pp00 once.
  void MarkModified();

  // Wiring and selection (no modified marking).
  void SetPartIndex(uint32_t part) { m_partIndex = part; }
  bool SetReceiveChannel(uint32_t channel);
  bool SetBank(uint32_t bank);
  bool SetProgram(uint32_t program);
  bool SetSameKeyCut(uint32_t flag);
  bool SetPoly(uint32_t flag);
  bool SetPartOff(uint32_t flag);
  bool SetVolume(int32_t volume);
  bool SetPan(int32_t pan);
  bool SetReverbSend(int32_t send);
  bool SetChorusSend(int32_t send);
  void SetPhraseNumber(uint32_t phrase) override { m_phraseNumber = phrase; }
  void SetToneMenuCode(uint32_t code) override { m_toneMenuCode = code; }
  bool SetPreviewKey(uint32_t key) override;
  // RPN 1: the 14-bit fine value, centre 8192; derives the cents and the reference.
  bool SetFineTuneRpnValue(uint32_t value14);

  // Record setters: range-checked, and a successful one marks the record modified.
  bool SetFineTune(int32_t cents);
  bool SetCoarseTune(int32_t semitones);
  bool SetBendRange(int32_t semitones);
  // As the setter, without marking the record modified: the bend range by
  // RPN 0, the model and the phrase preview is a performance setting.
  bool StoreBendRange(int32_t semitones);
  bool SetCutoff(int32_t offset);
  bool SetResonance(int32_t offset);
  bool SetCharacter(int32_t value);
  bool SetVibratoRate(int32_t offset);
  bool SetVibratoDepth(int32_t offset);
  bool SetVibratoDelay(int32_t offset);
  bool SetTremoloRate(int32_t offset);
  bool SetTremoloDepth(int32_t offset);
  bool SetVelocityDynamicsSens(int32_t offset);
  bool SetVelocityCurve(int32_t curve);
  bool SetEnvAttack(int32_t offset);
  bool SetEnvDecay(int32_t offset);
  bool SetEnvRelease(int32_t offset);
  bool SetEqSwitch(int32_t flag);
  bool SetEqLowGain(int32_t gain);
  bool SetEqMidGain(int32_t gain);
  bool SetEqMidFreq(int32_t index);
  bool SetEqMidQ(int32_t index);
  bool SetEqHighGain(int32_t gain);
  bool SetModDepthValue(int32_t value);
  bool SetModDepthCents(float cents);
  // As the setter, without marking the record modified.
  bool StoreModDepthCents(float cents);
  // RPN 5: semitones (0..12) and fine (0..127) as sent, not derived from the cents.
  void StoreModDepthRpn(int32_t semitones, int32_t fine);
  bool SetScaleTune(int32_t note, int32_t cents);  // cents clamped, note refused outside 0..11
  bool SetRhythmKeyCoarse(int32_t key, int32_t semitones);
  bool SetRhythmKeyFine(int32_t key, int32_t cents);
  bool SetRhythmKeySpare(int32_t key, int32_t value);
  bool SetRhythmKeyStereoOff(int32_t key, int32_t flag);
  bool SetVelocitySwitchSens(int32_t offset);
  bool SetName(const char* name) override;
  bool SetKeyRangeUpper(int32_t key) override;
  bool SetKeyRangeLower(int32_t key) override;
  bool SetRandomModDepth(int32_t offset);
  bool SetRandomModRate(int32_t offset);
  bool SetStereoOff(int32_t flag);
  bool SetVelocityAttackSens(int32_t offset);
  bool SetModWheelOff(int32_t flag) override;

  uint32_t GetPartIndex() const { return m_partIndex; }
  uint32_t GetReceiveChannel() const { return m_receiveChannel; }
  uint32_t GetBank() const { return m_bank; }
  uint32_t GetProgram() const { return m_program; }
  uint32_t GetSameKeyCut() const { return m_sameKeyCut; }
  uint32_t GetModified() const { return m_modified; }
  int32_t GetCharacter() const { return m_character; }
  uint32_t GetPoly() const { return m_poly; }
  uint32_t GetPartOff() const { return m_partOff; }
  int32_t GetCoarseTune() const { return m_coarseTune; }
  int32_t GetCutoff() const { return m_cutoff; }
  int32_t GetResonance() const { return m_resonance; }
  int32_t GetBendRange() const { return m_bendRange; }
  int32_t GetVolume() const { return m_volume; }
  int32_t GetPan() const { return m_pan; }
  int32_t GetVibratoRate() const { return m_vibratoRate; }
  int32_t GetVibratoDepth() const { return m_vibratoDepth; }
  int32_t GetVibratoDelay() const { return m_vibratoDelay; }
  int32_t GetTremoloRate() const { return m_tremoloRate; }
  int32_t GetTremoloDepth() const { return m_tremoloDepth; }
  int32_t GetEnvAttack() const { return m_envAttack; }
  int32_t GetEnvDecay() const { return m_envDecay; }
  int32_t GetEnvRelease() const { return m_envRelease; }
  int32_t GetVelocityDynamicsSens() const { return m_velocityDynamicsSens; }
  int32_t GetVelocityCurve() const { return m_velocityCurve; }
  int32_t GetEqSwitch() const { return m_eqSwitch; }
  int32_t GetEqLowGain() const { return m_eqLowGain; }
  int32_t GetEqMidGain() const { return m_eqMidGain; }
  int32_t GetEqMidFreq() const { return m_eqMidFreq; }
  int32_t GetEqMidQ() const { return m_eqMidQ; }
  int32_t GetEqHighGain() const { return m_eqHighGain; }
  int32_t GetReverbSend() const { return m_reverbSend; }
  int32_t GetChorusSend() const { return m_chorusSend; }
  float GetModDepthCents() const { return m_modDepthCents; }
  int32_t GetModDepthSemitones() const { return m_modDepthSemitones; }
  int32_t GetModDepthFine() const { return m_modDepthFine; }
  int32_t GetModDepthValue() const { return m_modDepthValue; }
  int32_t GetScaleTune(int32_t note) const;  // 0 for a note outside 0..11
  float GetFineTuneCents() const { return m_fineTuneCents; }
  int32_t GetFineTuneCentsInt() const { return m_fineTuneCentsInt; }
  uint32_t GetFineTuneRpnValue() const { return m_fineTuneRpnValue; }
  uint32_t GetFineTuneReference() const { return m_fineTuneReference; }
  // Per-key getters answer 0 for a key outside 21..108.
  int32_t GetRhythmKeyCoarse(int32_t key) const;
  int32_t GetRhythmKeyFine(int32_t key) const;
  int32_t GetRhythmKeySpare(int32_t key) const;
  int32_t GetRhythmKeyStereoOff(int32_t key) const;
  int32_t GetVelocitySwitchSens() const { return m_velocitySwitchSens; }
  // The name with a terminating zero, copied out whole character by character.
  struct Name {
    char text[kNameSize + 1];
    operator const char*() const { return text; }
  };
  Name GetName() const;
  int32_t GetKeyRangeUpper() const { return m_keyRangeUpper; }
  int32_t GetKeyRangeLower() const { return m_keyRangeLower; }
  int32_t GetRandomModDepth() const { return m_randomModDepth; }
  int32_t GetRandomModRate() const { return m_randomModRate; }
  int32_t GetStereoOff() const { return m_stereoOff; }
  int32_t GetVelocityAttackSens() const { return m_velocityAttackSens; }
  int32_t GetModWheelOff() const { return m_modWheelOff; }
  uint32_t GetPhraseNumber() const { return m_phraseNumber; }
  uint32_t GetToneMenuCode() const { return m_toneMenuCode; }
  uint32_t GetPreviewKey() const { return m_previewKey; }

 private:
  bool SetOffset(CRelaxedValue<int8_t>& field, int32_t value, int32_t low, int32_t high);
  bool SetFlag(CRelaxedValue<uint8_t>& field, int32_t value);
  static bool KeyIndex(int32_t key, int32_t& index);
  void ClampLoadedFields();
  void ApplyLoadedKeyRange(int32_t upper, int32_t lower);

  CRelaxedValue<uint32_t> m_partIndex = 0;
  CRelaxedValue<uint32_t> m_receiveChannel = 0;
  CRelaxedValue<uint32_t> m_bank = 0;
  CRelaxedValue<uint32_t> m_program = 0;
  CRelaxedValue<uint32_t> m_sameKeyCut = 1;
  CRelaxedValue<uint32_t> m_modified = 0;
  CRelaxedValue<int8_t> m_character = 0;
  CRelaxedValue<uint8_t> m_poly = 1;
  CRelaxedValue<uint8_t> m_partOff = 0;
  CRelaxedValue<int8_t> m_coarseTune = 0;
  CRelaxedValue<int8_t> m_cutoff = 0;
  CRelaxedValue<int8_t> m_resonance = 0;
  CRelaxedValue<uint8_t> m_bendRange = 2;
  CRelaxedValue<uint8_t> m_volume = 100;
  CRelaxedValue<int8_t> m_pan = 0;
  CRelaxedValue<int8_t> m_vibratoRate = 0;
  CRelaxedValue<int8_t> m_vibratoDepth = 0;
  CRelaxedValue<int8_t> m_vibratoDelay = 0;
  CRelaxedValue<int8_t> m_tremoloRate = 0;
  CRelaxedValue<int8_t> m_tremoloDepth = 0;
  CRelaxedValue<int8_t> m_envAttack = 0;
  CRelaxedValue<int8_t> m_envDecay = 0;
  CRelaxedValue<int8_t> m_envRelease = 0;
  CRelaxedValue<int8_t> m_velocityDynamicsSens = 0;
  CRelaxedValue<int8_t> m_velocityCurve = 0;
  CRelaxedValue<uint8_t> m_eqSwitch = 0;
  CRelaxedValue<int8_t> m_eqLowGain = 0;
  CRelaxedValue<int8_t> m_eqMidGain = 0;
  CRelaxedValue<uint8_t> m_eqMidFreq = 7;
  CRelaxedValue<uint8_t> m_eqMidQ = 1;
  CRelaxedValue<int8_t> m_eqHighGain = 0;
  CRelaxedValue<uint8_t> m_reverbSend = 40;
  CRelaxedValue<uint8_t> m_chorusSend = 0;
  CRelaxedValue<float> m_modDepthCents = 50.0f;
  CRelaxedValue<uint8_t> m_modDepthSemitones = 0;
  CRelaxedValue<uint8_t> m_modDepthFine = 63;
  CRelaxedValue<uint8_t> m_modDepthValue = 37;
  CRelaxedValue<int8_t> m_scaleTune[12] = {};
  CRelaxedValue<float> m_fineTuneCents = 0.0f;
  CRelaxedValue<int32_t> m_fineTuneCentsInt = 0;
  CRelaxedValue<uint32_t> m_fineTuneRpnValue = 8192;
  CRelaxedValue<uint32_t> m_fineTuneReference = 4400;
  CRelaxedValue<int8_t> m_rhythmKeyCoarse[kRhythmKeyCount] = {};
  CRelaxedValue<int8_t> m_rhythmKeyFine[kRhythmKeyCount] = {};
  CRelaxedValue<uint8_t> m_rhythmKeySpare[kRhythmKeyCount] = {};
  CRelaxedValue<int8_t> m_velocitySwitchSens = 0;
  CRelaxedValue<char> m_name[kNameSize] = {};
  CRelaxedValue<uint8_t> m_keyRangeUpper = 127;
  CRelaxedValue<uint8_t> m_keyRangeLower = 0;
  CRelaxedValue<int8_t> m_randomModDepth = 0;
  CRelaxedValue<int8_t> m_randomModRate = 0;
  CRelaxedValue<uint8_t> m_rhythmKeyStereoOff[kRhythmKeyCount] = {};
  CRelaxedValue<uint8_t> m_stereoOff = 0;
  CRelaxedValue<int8_t> m_velocityAttackSens = 0;
  CRelaxedValue<uint8_t> m_modWheelOff = 0;
  CRelaxedValue<uint32_t> m_phraseNumber = 0;
  CRelaxedValue<uint32_t> m_toneMenuCode = 0;
  CRelaxedValue<uint32_t> m_previewKey = 0;
};
