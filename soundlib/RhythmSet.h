/*
 * Gives named access to the byte fields of a rhythm set: a common block, three blocks shared with
 * the patch code and 88 key records. The accessors turn a field, and for wave data also a layer,
 * into an index in the block's working bytes, so the constants here are the layout itself.
 * CRhythmSet fixes the order of the blocks, which lets a whole set be addressed by one byte offset
 * or moved as one image. The asserts at the end tie the block sizes to those offsets.
 */
#pragma once
#include <cstdint>

#include "soundlib/FieldBlock.h"
#include "soundlib/FieldTable.h"
#include "soundlib/Patch.h"

// The rhythm set's stored blocks have the patch's fields, layout and defaults.
using CRhythmBlock145 = CPatchBlock145;
using CRhythmBlock52 = CPatchBlock52;
using CRhythmBlock83 = CPatchBlock83;

// The name fills bytes 0 to 11, so the other fields start at 12, and the last one at 17 ends the
// block just before kBlock145Offset.
class CRhythmCommon : public CFieldBlock<kRhythmCommonFields> {
 public:
  CRhythmCommon();
  int GetName(char* out13) const { return GetName12(0, out13); }
  void SetName(const char* text) { SetName12(0, text); }
  BELV_FIELD(Level, 12)
  BELV_FIELD(Switch13, 13)
  uint32_t GetValue14() const { return GetNibblePair(14); }
  // The value takes bytes 14 and 15, which is why the next field sits at 16.
  void SetValue14(uint32_t value) { SetNibblePair(14, value); }
  BELV_FIELD(Switch16, 16)
  BELV_FIELD(Value17, 17)
};

// One key of a rhythm set: up to four wave layers with the key's own pitch,
// filter and amplitude settings. Layer accessors take the layer 0..3 first.
class CRhythmKey : public CFieldBlock<kRhythmKeyFields> {
 public:
  // Working bytes that their readers take directly.
  static constexpr int kSameKeyCut = 12;
  static constexpr int kSourceNote = 15;
  static constexpr int kFineTune = 16;
  // Stride from one layer to the next. Four layers from byte 33 take 4 x 29 = 116 bytes, 33 to
  // 148, so kPitchEnvDepth follows at 149; another stride would shift every index after it.
  static constexpr int kLayerBytes = 29;
  static constexpr int kPitchEnvDepth = 149;
  static constexpr int kPitchEnvVelocitySens = 150;
  static constexpr int kPitchEnvTime1VelocitySens = 151;
  static constexpr int kPitchEnvTime4VelocitySens = 152;
  // First of four bytes, 153 to 156. The levels then have the five bytes 157 to 161, and the
  // filter envelope repeats this spacing from 173.
  static constexpr int kPitchEnvTimes = 153;
  static constexpr int kPitchEnvLevels = 157;
  static constexpr int kFilterType = 162;
  static constexpr int kCutoff = 163;
  static constexpr int kCutoffVelocityCurve = 164;
  static constexpr int kCutoffVelocitySens = 165;
  static constexpr int kResonance = 166;
  static constexpr int kResonanceVelocitySens = 167;
  static constexpr int kFilterEnvDepth = 168;
  static constexpr int kFilterEnvVelocityCurve = 169;
  static constexpr int kFilterEnvVelocitySens = 170;
  static constexpr int kFilterEnvTime1VelocitySens = 171;
  static constexpr int kFilterEnvTime4VelocitySens = 172;
  static constexpr int kFilterEnvTimes = 173;
  static constexpr int kFilterEnvLevels = 177;
  static constexpr int kLevelVelocityCurve = 182;
  static constexpr int kLevelVelocitySens = 183;
  static constexpr int kAmpEnvTime1VelocitySens = 184;
  static constexpr int kAmpEnvTime4VelocitySens = 185;
  static constexpr int kAmpEnvTimes = 186;
  // Three bytes, 190 to 192, where the other two envelopes have five. They end the 193-byte key
  // record.
  static constexpr int kAmpEnvLevels = 190;

  CRhythmKey();

  int GetName(char* out13) const { return GetName12(0, out13); }
  // The result is 12 whatever the length of the text: the size of the name field, not the
  // characters taken from it.
  int SetName(const char* text) {
    SetName12(0, text);
    return 12;
  }
  BELV_GETTER(MuteGroup, 13)
  BELV_GETTER(Level, 14)
  BELV_GETTER(RandomPitchDepth, 17)
  BELV_GETTER(Pan, 18)
  BELV_GETTER(RandomPanDepth, 19)
  BELV_GETTER(AlternatePanDepth, 20)
  BELV_GETTER(GeneratorFlag, 21)
  BELV_GETTER(Value22, 22)
  BELV_FIELD(ChorusSend, 23)
  BELV_FIELD(ReverbSend, 24)
  BELV_FIELD(Value25, 25)
  BELV_FIELD(Value26, 26)
  BELV_GETTER(Value27, 27)
  BELV_GETTER(Value28, 28)
  void SetValue32(uint32_t value) { m_data[32] = static_cast<uint8_t>(value); }
  BELV_GETTER(LevelVelocitySens, kLevelVelocitySens)
  uint32_t GetAmpEnvTime(int i) const { return m_data[kAmpEnvTimes + Limit(i, 4)]; }
  uint32_t GetAmpEnvLevel(int i) const { return m_data[kAmpEnvLevels + Limit(i, 3)]; }

  // The stored byte comes back as it is, not reduced to 0 or 1.
  uint32_t IsWaveOn(int l) const { return m_data[Layer(l, 0)]; }
  uint32_t GetWaveValue1(int l) const { return m_data[Layer(l, 1)]; }
  void SetWaveValue1(int l, uint32_t value) { m_data[Layer(l, 1)] = static_cast<uint8_t>(value); }
  // Layer value 1 as one of the letters I, E, U, S.
  uint32_t GetWaveValue1Letter(int l) const;
  // The three word fields start four bytes apart, at layer bytes 2, 6 and 10, and end where the
  // mode byte 14 begins.
  uint32_t GetWaveGroup(int l) const { return GetWord(Layer(l, 2)); }
  uint32_t GetWaveNumber1(int l) const { return GetWord(Layer(l, 6)); }
  uint32_t GetWaveNumber2(int l) const { return GetWord(Layer(l, 10)); }
  uint32_t GetWaveMode(int l) const { return m_data[Layer(l, 14)]; }
  uint32_t GetWaveCoarseTune(int l) const { return m_data[Layer(l, 19)]; }
  uint32_t GetWaveFineTune(int l) const { return m_data[Layer(l, 20)]; }
  uint32_t GetWavePan(int l) const { return m_data[Layer(l, 21)]; }
  uint32_t GetWaveRandomPanSwitch(int l) const { return m_data[Layer(l, 22)]; }
  uint32_t GetWaveAlternatePanSwitch(int l) const { return m_data[Layer(l, 23)]; }
  uint32_t GetWaveLevel(int l) const { return m_data[Layer(l, 24)]; }
  uint32_t GetWaveVelocityRangeLow(int l) const { return m_data[Layer(l, 25)]; }
  uint32_t GetWaveVelocityRangeHigh(int l) const { return m_data[Layer(l, 26)]; }
  uint32_t GetWaveVelocityFadeLow(int l) const { return m_data[Layer(l, 27)]; }
  uint32_t GetWaveVelocityFadeHigh(int l) const { return m_data[Layer(l, 28)]; }

  // Working byte of a layer field (0..28) for readers and builders that go by byte.
  static int LayerByte(int l, int field) { return Layer(l, field); }

 private:
  // Layer 2, field 24 gives 33 + 58 + 24 = 115. Only the layer goes through Limit: a field above
  // 28 would land in the next layer or, from layer 3, in the pitch envelope bytes.
  static int Layer(int l, int field) { return 33 + kLayerBytes * Limit(l, 4) + field; }
};

// One rhythm set in working form: common block, three stored blocks and the
// keys of MIDI notes 21..108. Its 17,282-byte working image is a stored format.
class CRhythmSet {
 public:
  static constexpr int kKeys = 88;
  static constexpr int kFirstNote = 21;
  static constexpr int kWorkingSize = 17282;
  // Each offset is the one before plus that block's size: 18 + 145 = 163, + 52 = 215, + 83 = 298.
  // Key k starts at 298 + 193 x k, so note 60, key 39, starts at 7825.
  static constexpr int kBlock145Offset = 18, kBlock52Offset = 163, kBlock83Offset = 215, kKeyOffset = 298;

  CRhythmSet() = default;

  CRhythmCommon& Common() { return m_common; }
  const CRhythmCommon& Common() const { return m_common; }
  CRhythmBlock145& Block145() { return m_block145; }
  const CRhythmBlock145& Block145() const { return m_block145; }
  CRhythmBlock52& Block52() { return m_block52; }
  const CRhythmBlock52& Block52() const { return m_block52; }
  CRhythmBlock83& Block83() { return m_block83; }
  const CRhythmBlock83& Block83() const { return m_block83; }
  // Key record 0..87 (MIDI note 21 + index), or nullptr outside.
  CRhythmKey* Key(int index) { return index >= 0 && index < kKeys ? &m_keys[index] : nullptr; }
  // The index is not a MIDI note: subtract kFirstNote first, since 60 passed directly gives the
  // record of note 81. The pointer refers into this set and ends with it.
  const CRhythmKey* Key(int index) const { return index >= 0 && index < kKeys ? &m_keys[index] : nullptr; }

  uint32_t GetByte(int offset) const;
  void SetByte(int offset, uint32_t value);
  // No length is passed here or to LoadImage, so the caller must provide kWorkingSize bytes.
  void SaveImage(uint8_t* out17282) const;
  void LoadImage(const uint8_t* in17282);

  bool operator==(const CRhythmSet& other) const;

 private:
  uint8_t* BytePointer(int offset);

  CRhythmCommon m_common;
  CRhythmBlock145 m_block145;
  CRhythmBlock52 m_block52;
  CRhythmBlock83 m_block83;
  CRhythmKey m_keys[kKeys];
};
static_assert(kRhythmCommonFields + kBlock145Fields + kBlock52Fields + kBlock83Fields == CRhythmSet::kKeyOffset);
// Holds only while a key record is 193 bytes: 298 + 88 x 193 = 17282. A field added to a key stops
// the build here instead of silently changing the stored image.
static_assert(CRhythmSet::kKeyOffset + CRhythmSet::kKeys * kRhythmKeyFields == CRhythmSet::kWorkingSize);
