/*
 * Lays named accessors over the working bytes of a patch, where one byte holds one field or one
 * 4-bit piece of a wider field. Each block class derives from CFieldBlock and adds only index
 * arithmetic, so its byte numbers must match the row order that the block's builder in
 * FieldTable.cpp writes. Setters store what fits without checking the field's range; the ranges
 * live in the descriptor rows. CPatch joins the five single blocks and four partials into an image
 * of 948 bytes, and two static_asserts tie the block sizes to the working and packed totals.
 */
#pragma once
#include <cstdint>

#include "soundlib/FieldBlock.h"
#include "soundlib/FieldTable.h"

// The common block of a patch: name, level, tuning, portamento, control rows.
class CPatchCommon : public CFieldBlock<kPatchCommonFields> {
 public:
  // The base has no default constructor: it takes an image pointer and copies exactly kSize bytes
  // from it, so the image passed here must hold at least 79 bytes.
  CPatchCommon();

  // The buffer needs 13 bytes. Padding blanks are kept, so the default name comes back as "INIT
  // PATCH" followed by two blanks. The result is a constant 1, not a length.
  int GetName(char* out13) const { return GetName12(0, out13); }
  // Text beyond 12 characters is cut, and null gives twelve blanks. No terminator is stored,
  // because byte 12 already belongs to the category.
  void SetName(const char* text) { SetName12(0, text); }

  // The index is both the working byte and the row within the block's descriptor list, so
  // inserting a field shifts every later number. Fields with a zero point below 64 and inside
  // their range are held here centred on 64: an octave shift of zero is working 64 but packed 4. A
  // setter keeps the low 8 bits, so 256 becomes 0.
  BELV_FIELD(Category, 12)
  BELV_FIELD(Switch13, 13)
  BELV_FIELD(Level, 14)
  BELV_FIELD(Pan, 15)
  BELV_FIELD(Switch16, 16)
  BELV_FIELD(CoarseTune, 17)
  BELV_FIELD(FineTune, 18)
  BELV_FIELD(OctaveShift, 19)
  BELV_FIELD(StretchTuneDepth, 20)
  BELV_FIELD(Value21, 21)
  BELV_FIELD(Switch22, 22)
  BELV_FIELD(Switch23, 23)
  BELV_FIELD(SoloRetrigger, 24)
  BELV_FIELD(PortamentoSwitch, 25)
  BELV_FIELD(PortamentoMode, 26)
  BELV_FIELD(PortamentoType, 27)
  BELV_FIELD(PortamentoStart, 28)
  BELV_FIELD(PortamentoTime, 29)
  BELV_FIELD(Switch30, 30)
  uint32_t GetValue31() const { return GetNibblePair(31); }
  // Uses bytes 31 and 32, because the field is split into nibbles: 120 is stored as 7 and 8. Bits
  // above the eighth are lost, so 300 reads back as 44.
  void SetValue31(uint32_t value) { SetNibblePair(31, value); }
  BELV_FIELD(Switch33, 33)
  // Values 34-38 by index 0..4.
  uint32_t GetSignedValue(int i) const { return m_data[34 + Limit(i, 5)]; }
  // An index outside 0..4 is moved to the nearest end rather than ignored as in SetField: index 7
  // overwrites byte 38. Zero is stored as 64.
  void SetSignedValue(int i, uint32_t value) { m_data[34 + Limit(i, 5)] = static_cast<uint8_t>(value); }
  BELV_FIELD(Value39, 39)
  BELV_FIELD(Switch40, 40)
  BELV_FIELD(Value41, 41)
  BELV_FIELD(Value42, 42)

  // Control rows 0..3: a source and four pairs 0..3 of destination and amount.
  uint32_t GetControlSource(int row) const { return m_data[ControlByte(row, 0)]; }
  // Row numbers are limited to 0..3, so a row that is too large changes row 3.
  void SetControlSource(int row, uint32_t value) { m_data[ControlByte(row, 0)] = static_cast<uint8_t>(value); }
  uint32_t GetControlDestination(int row, int pair) const { return m_data[ControlByte(row, 1 + 2 * Limit(pair, 4))]; }
  // Destinations sit at the odd offsets 1, 3, 5 and 7 of a row, each directly followed by its
  // amount.
  void SetControlDestination(int row, int pair, uint32_t value) {
    m_data[ControlByte(row, 1 + 2 * Limit(pair, 4))] = static_cast<uint8_t>(value);
  }
  uint32_t GetControlAmount(int row, int pair) const { return m_data[ControlByte(row, 2 + 2 * Limit(pair, 4))]; }
  // Amounts are centred on 64, with 1..127 as the descriptor range. Row 2, pair 3 lands on byte 43
  // + 18 + 8 = 69.
  void SetControlAmount(int row, int pair, uint32_t value) {
    m_data[ControlByte(row, 2 + 2 * Limit(pair, 4))] = static_cast<uint8_t>(value);
  }

 private:
  // Each row takes 9 bytes: one source and four pairs. The rows fill bytes 43..78, so row 3 with
  // offset 8 is the last byte of the block. Only the row is limited here; callers must keep the
  // offset within 0..8.
  static int ControlByte(int row, int offset) { return 43 + 9 * Limit(row, 4) + offset; }
};

// Stored block of 145 working bytes: carried and copied, read by nothing else.
class CPatchBlock145 : public CFieldBlock<kBlock145Fields> {
 public:
  // Needs an image of 145 bytes, of which the 32 split values take the last 128.
  CPatchBlock145();
  BELV_FIELD(Type, 0)
  // Settings 1..3 at bytes 1..3, setting 4 at byte 4.
  uint32_t GetSetting(int i) const { return m_data[1 + Limit(i - 1, 4)]; }
  // Settings count from 1, unlike the other indices of this class, hence the i - 1. Both 0 and 1
  // therefore reach byte 1, and anything above 4 reaches byte 4.
  void SetSetting(int i, uint32_t value) { m_data[1 + Limit(i - 1, 4)] = static_cast<uint8_t>(value); }
  uint32_t GetPairSource(int k) const { return m_data[5 + 2 * Limit(k, 4)]; }
  // Sources and amounts alternate over bytes 5..12, so a step of one pair is two bytes.
  void SetPairSource(int k, uint32_t value) { m_data[5 + 2 * Limit(k, 4)] = static_cast<uint8_t>(value); }
  uint32_t GetPairAmount(int k) const { return m_data[6 + 2 * Limit(k, 4)]; }
  void SetPairAmount(int k, uint32_t value) { m_data[6 + 2 * Limit(k, 4)] = static_cast<uint8_t>(value); }
  // The four settings at bytes 13..16, by index 0..3.
  uint32_t GetExtraSetting(int k) const { return m_data[13 + Limit(k, 4)]; }
  void SetExtraSetting(int k, uint32_t value) { m_data[13 + Limit(k, 4)] = static_cast<uint8_t>(value); }
  int GetValue(int k) const { return GetSignedWord(17 + 4 * Limit(k, 32)); }
  // Each value takes four nibble bytes from byte 17 on, offset by 32768: -20000 becomes 12768 and
  // is stored as 3, 1, 14, 0. The descriptor allows -20000..20000, but here only the low 16 bits
  // are kept, so 40000 would read back as -25536.
  void SetValue(int k, int value) { SetSignedWord(17 + 4 * Limit(k, 32), value); }
};

// Four single-byte settings followed by twelve signed values of four nibbles each: 4 + 12 * 4 = 52
// bytes.
class CPatchBlock52 : public CFieldBlock<kBlock52Fields> {
 public:
  CPatchBlock52();
  BELV_FIELD(Type, 0)
  BELV_FIELD(Level, 1)
  BELV_FIELD(Setting2, 2)
  BELV_FIELD(Setting3, 3)
  int GetValue(int k) const { return GetSignedWord(4 + 4 * Limit(k, 12)); }
  // A k outside 0..11 is limited to the nearest end, so a loop that runs too far keeps overwriting
  // the last value.
  void SetValue(int k, int value) { SetSignedWord(4 + 4 * Limit(k, 12), value); }
  void ClearValues();
};

// Three single-byte settings and twenty signed values: 3 + 20 * 4 = 83 bytes. The values start one
// byte earlier than in the 52-byte block, so the two index formulas are not interchangeable.
class CPatchBlock83 : public CFieldBlock<kBlock83Fields> {
 public:
  CPatchBlock83();
  BELV_FIELD(Type, 0)
  BELV_FIELD(Level, 1)
  BELV_FIELD(Setting2, 2)
  int GetValue(int k) const { return GetSignedWord(3 + 4 * Limit(k, 20)); }
  void SetValue(int k, int value) { SetSignedWord(3 + 4 * Limit(k, 20), value); }
  void ClearValues();
};

// Which partial sounds for which keys and velocities. Partial accessors take the partial 0..3 first.
class CPatchPartialRanges : public CFieldBlock<kPartialRangesFields> {
 public:
  // In this block's default image only partial 0 is on, while all four partials cover keys 0..127
  // and velocities 1..127.
  CPatchPartialRanges();
  // Values 0..3 at bytes 0..3.
  uint32_t GetLeadingValue(int i) const { return m_data[Limit(i, 4)]; }
  void SetLeadingValue(int i, uint32_t value) { m_data[Limit(i, 4)] = static_cast<uint8_t>(value); }
  BELV_FIELD(VelocityRangeMode, 4)

  uint32_t IsPartialOn(int p) const { return m_data[Byte(p, 0)] != 0 ? 1u : 0u; }
  // Compares with zero before storing, so 256 turns the partial on, where a plain cast to a byte
  // would store 0.
  void SetPartialOn(int p, uint32_t on) { m_data[Byte(p, 0)] = on != 0 ? 1 : 0; }
  uint32_t GetKeyRangeLow(int p) const { return m_data[Byte(p, 1)]; }
  // Low and high are independent bytes: neither setter compares itself with the other, and a low
  // above the high is stored as given.
  void SetKeyRangeLow(int p, uint32_t v) { m_data[Byte(p, 1)] = static_cast<uint8_t>(v); }
  uint32_t GetKeyRangeHigh(int p) const { return m_data[Byte(p, 2)]; }
  void SetKeyRangeHigh(int p, uint32_t v) { m_data[Byte(p, 2)] = static_cast<uint8_t>(v); }
  uint32_t GetKeyFadeLow(int p) const { return m_data[Byte(p, 3)]; }
  void SetKeyFadeLow(int p, uint32_t v) { m_data[Byte(p, 3)] = static_cast<uint8_t>(v); }
  uint32_t GetKeyFadeHigh(int p) const { return m_data[Byte(p, 4)]; }
  void SetKeyFadeHigh(int p, uint32_t v) { m_data[Byte(p, 4)] = static_cast<uint8_t>(v); }
  uint32_t GetVelocityRangeLow(int p) const { return m_data[Byte(p, 5)]; }
  // The descriptor's lowest velocity is 1, not 0 as for keys; a 0 is still stored here unchanged.
  void SetVelocityRangeLow(int p, uint32_t v) { m_data[Byte(p, 5)] = static_cast<uint8_t>(v); }
  uint32_t GetVelocityRangeHigh(int p) const { return m_data[Byte(p, 6)]; }
  void SetVelocityRangeHigh(int p, uint32_t v) { m_data[Byte(p, 6)] = static_cast<uint8_t>(v); }
  uint32_t GetVelocityFadeLow(int p) const { return m_data[Byte(p, 7)]; }
  void SetVelocityFadeLow(int p, uint32_t v) { m_data[Byte(p, 7)] = static_cast<uint8_t>(v); }
  uint32_t GetVelocityFadeHigh(int p) const { return m_data[Byte(p, 8)]; }
  void SetVelocityFadeHigh(int p, uint32_t v) { m_data[Byte(p, 8)] = static_cast<uint8_t>(v); }

 private:
  // Five leading bytes, then 9 bytes per partial. The high velocity of partial 2 is byte 5 + 18 +
  // 6 = 29, and partial 3 ends at byte 40, the last of the block.
  static int Byte(int p, int field) { return 5 + 9 * Limit(p, 4) + field; }
};

// One of the four partials: wave, pitch, filter, amplitude, two LFOs.
class CPatchPartial : public CFieldBlock<kPatchPartialFields> {
 public:
  CPatchPartial();

  // The numbering skips the second byte of a nibble pair and three bytes after the start of a
  // word, so the gaps between these fields are occupied.
  BELV_FIELD(Level, 0)
  BELV_FIELD(CoarseTune, 1)
  BELV_FIELD(FineTune, 2)
  BELV_FIELD(RandomPitchDepth, 3)
  BELV_FIELD(Pan, 4)
  BELV_FIELD(PanKeyfollow, 5)
  BELV_FIELD(RandomPanDepth, 6)
  BELV_FIELD(AlternatePanDepth, 7)
  BELV_FIELD(GeneratorFlag, 8)
  BELV_FIELD(DelayMode, 9)
  uint32_t GetDelayTime() const { return GetNibblePair(10); }
  // Held in bytes 10 and 11 as nibbles, since the descriptor range 0..149 needs eight bits.
  void SetDelayTime(uint32_t value) { SetNibblePair(10, value); }
  BELV_FIELD(Value12, 12)
  BELV_FIELD(Value13, 13)
  BELV_FIELD(Value14, 14)
  BELV_FIELD(Value15, 15)
  BELV_FIELD(Value16, 16)
  BELV_FIELD(Value17, 17)
  // Switches 18..22: read as 1 only when the byte is 1.
  uint32_t GetSwitch(int number) const { return m_data[18 + Limit(number - 18, 5)] == 1 ? 1u : 0u; }
  // Takes the switch's own number, not an index from 0: 20 writes byte 20, and numbers outside
  // 18..22 go to the nearest end. Storing only 0 or 1 matters because GetSwitch reads any other
  // byte as off.
  void SetSwitch(int number, uint32_t on) { m_data[18 + Limit(number - 18, 5)] = on != 0 ? 1 : 0; }
  uint32_t GetMatrix(int a, int b) const { return m_data[23 + 4 * Limit(a, 4) + Limit(b, 4)]; }
  // A 4 by 4 grid in bytes 23..38, with b running fastest: (2, 3) is byte 23 + 8 + 3 = 34. The
  // descriptor range is 0..2 and the default is 1.
  void SetMatrix(int a, int b, uint32_t value) {
    m_data[23 + 4 * Limit(a, 4) + Limit(b, 4)] = static_cast<uint8_t>(value);
  }
  BELV_FIELD(Value39, 39)
  // Value 39 as one of the letters I, E, U, S.
  uint32_t GetValue39Letter() const;
  uint32_t GetWaveGroup() const { return GetWord(40); }
  // The three wave words lie back to back at bytes 40, 44 and 48, four nibbles each. The
  // descriptor limit is 16384, but 16 bits are stored, so a larger number is not caught here.
  void SetWaveGroup(uint32_t value) { SetWord(40, value); }
  uint32_t GetWaveNumber1() const { return GetWord(44); }
  void SetWaveNumber1(uint32_t value) { SetWord(44, value); }
  uint32_t GetWaveNumber2() const { return GetWord(48); }
  void SetWaveNumber2(uint32_t value) { SetWord(48, value); }
  BELV_FIELD(WaveMode, 52)
  uint32_t GetSwitch53() const { return m_data[53]; }
  // Only the setter reduces to 0 or 1; the getter returns the byte as it stands, for instance
  // after LoadImage.
  void SetSwitch53(uint32_t on) { m_data[53] = on != 0 ? 1 : 0; }
  uint32_t GetValue54() const { return m_data[54]; }
  void SetValue54(uint32_t value) { m_data[54] = static_cast<uint8_t>(value - 1); }
  BELV_FIELD(Value55, 55)
  BELV_FIELD(Switch56, 56)
  BELV_FIELD(PitchKeyfollow, 57)
  BELV_FIELD(PitchEnvDepth, 58)
  BELV_FIELD(PitchEnvVelocitySens, 59)
  BELV_FIELD(PitchEnvTime1VelocitySens, 60)
  BELV_FIELD(PitchEnvTime4VelocitySens, 61)
  BELV_FIELD(PitchEnvTimeKeyfollow, 62)
  uint32_t GetPitchEnvTime(int i) const { return m_data[63 + Limit(i, 4)]; }
  // Four times fill bytes 63..66, directly before the five levels; without the limit an index of 4
  // would change the first level.
  void SetPitchEnvTime(int i, uint32_t v) { m_data[63 + Limit(i, 4)] = static_cast<uint8_t>(v); }
  uint32_t GetPitchEnvLevel(int i) const { return m_data[67 + Limit(i, 5)]; }
  // Levels are signed values centred on 64, while the times before them count from 0.
  void SetPitchEnvLevel(int i, uint32_t v) { m_data[67 + Limit(i, 5)] = static_cast<uint8_t>(v); }
  BELV_FIELD(FilterType, 72)
  BELV_FIELD(Cutoff, 73)
  BELV_FIELD(CutoffKeyfollow, 74)
  BELV_FIELD(CutoffVelocityCurve, 75)
  BELV_FIELD(CutoffVelocitySens, 76)
  BELV_FIELD(Resonance, 77)
  BELV_FIELD(ResonanceVelocitySens, 78)
  BELV_FIELD(FilterEnvDepth, 79)
  BELV_FIELD(FilterEnvVelocityCurve, 80)
  BELV_FIELD(FilterEnvVelocitySens, 81)
  BELV_FIELD(FilterEnvTime1VelocitySens, 82)
  BELV_FIELD(FilterEnvTime4VelocitySens, 83)
  BELV_FIELD(FilterEnvTimeKeyfollow, 84)
  uint32_t GetFilterEnvTime(int i) const { return m_data[85 + Limit(i, 4)]; }
  void SetFilterEnvTime(int i, uint32_t v) { m_data[85 + Limit(i, 4)] = static_cast<uint8_t>(v); }
  uint32_t GetFilterEnvLevel(int i) const { return m_data[89 + Limit(i, 5)]; }
  // Unlike the pitch levels these have no zero point: the descriptor range is 0..127.
  void SetFilterEnvLevel(int i, uint32_t v) { m_data[89 + Limit(i, 5)] = static_cast<uint8_t>(v); }
  BELV_FIELD(LevelKeyfollow, 94)
  BELV_FIELD(LevelKeyfollowKey, 95)
  BELV_FIELD(LevelKeyfollowDirection, 96)
  BELV_FIELD(LevelVelocityCurve, 97)
  BELV_FIELD(LevelVelocitySens, 98)
  BELV_FIELD(AmpEnvTime1VelocitySens, 99)
  BELV_FIELD(AmpEnvTime4VelocitySens, 100)
  BELV_FIELD(AmpEnvTimeKeyfollow, 101)
  uint32_t GetAmpEnvTime(int i) const { return m_data[102 + Limit(i, 4)]; }
  void SetAmpEnvTime(int i, uint32_t v) { m_data[102 + Limit(i, 4)] = static_cast<uint8_t>(v); }
  uint32_t GetAmpEnvLevel(int i) const { return m_data[106 + Limit(i, 3)]; }
  // Only three levels exist here, against five in the pitch and filter envelopes, so indices 3 and
  // 4 both change the third one.
  void SetAmpEnvLevel(int i, uint32_t v) { m_data[106 + Limit(i, 3)] = static_cast<uint8_t>(v); }

  // LFO accessors take the LFO 0 or 1.
  uint32_t GetLfoWaveform(int j) const { return m_data[Lfo(j, 0)]; }
  void SetLfoWaveform(int j, uint32_t v) { m_data[Lfo(j, 0)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoRate(int j) const { return GetNibblePair(Lfo(j, 1)); }
  // The rate covers two bytes of the LFO's record, which is why the offset field is number 3. The
  // default 92 is stored as 5 and 12.
  void SetLfoRate(int j, uint32_t v) { SetNibblePair(Lfo(j, 1), v); }
  uint32_t GetLfoOffset(int j) const { return m_data[Lfo(j, 3)]; }
  void SetLfoOffset(int j, uint32_t v) { m_data[Lfo(j, 3)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoRateDetune(int j) const { return m_data[Lfo(j, 4)]; }
  void SetLfoRateDetune(int j, uint32_t v) { m_data[Lfo(j, 4)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoDelayTime(int j) const { return m_data[Lfo(j, 5)]; }
  void SetLfoDelayTime(int j, uint32_t v) { m_data[Lfo(j, 5)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoDelayKeyfollow(int j) const { return m_data[Lfo(j, 6)]; }
  void SetLfoDelayKeyfollow(int j, uint32_t v) { m_data[Lfo(j, 6)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoFadeMode(int j) const { return m_data[Lfo(j, 7)]; }
  void SetLfoFadeMode(int j, uint32_t v) { m_data[Lfo(j, 7)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoFadeTime(int j) const { return m_data[Lfo(j, 8)]; }
  void SetLfoFadeTime(int j, uint32_t v) { m_data[Lfo(j, 8)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoKeyTrigger(int j) const { return m_data[Lfo(j, 9)]; }
  // Any non-zero argument is stored as 1, whereas the getter returns the raw byte.
  void SetLfoKeyTrigger(int j, uint32_t on) { m_data[Lfo(j, 9)] = on != 0 ? 1 : 0; }
  uint32_t GetLfoPitchDepth(int j) const { return m_data[Lfo(j, 10)]; }
  void SetLfoPitchDepth(int j, uint32_t v) { m_data[Lfo(j, 10)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoFilterDepth(int j) const { return m_data[Lfo(j, 11)]; }
  void SetLfoFilterDepth(int j, uint32_t v) { m_data[Lfo(j, 11)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoAmpDepth(int j) const { return m_data[Lfo(j, 12)]; }
  void SetLfoAmpDepth(int j, uint32_t v) { m_data[Lfo(j, 12)] = static_cast<uint8_t>(v); }
  uint32_t GetLfoPanDepth(int j) const { return m_data[Lfo(j, 13)]; }
  void SetLfoPanDepth(int j, uint32_t v) { m_data[Lfo(j, 13)] = static_cast<uint8_t>(v); }

 private:
  // Two records of 14 bytes follow the amplitude levels, at bytes 109 and 123. The rate of LFO 1
  // starts at 109 + 14 + 1 = 124, and its last field is byte 136, the end of the block.
  static int Lfo(int j, int field) { return 109 + 14 * Limit(j, 2) + field; }
};

// One patch (a tone) in working form. Its working image of 948 bytes is a
// stored format (part images); its packed form of 574 bytes is made by the bank.
class CPatch {
 public:
  static constexpr int kWorkingSize = 948;
  static constexpr int kPackedSize = 574;
  static constexpr int kPartials = 4;

  // Working and packed offsets of the blocks.
  static constexpr int kBlock145Offset = 79, kBlock52Offset = 224, kBlock83Offset = 276;
  static constexpr int kRangesOffset = 359, kPartialOffset = 400;
  // Every packed block is padded to whole bytes, so each starts on a byte boundary: the common
  // block uses 445 bits and occupies 56 bytes. Partials repeat every 85 bytes, which puts partial
  // 3 at 489.
  static constexpr int kPackedBlock145 = 56, kPackedBlock52 = 134, kPackedBlock83 = 160;
  static constexpr int kPackedRanges = 202, kPackedPartial = 234;

  CPatch() = default;

  // The accessors hand out references into this patch, so writes take effect at once and the
  // references must not outlive it.
  CPatchCommon& Common() { return m_common; }
  const CPatchCommon& Common() const { return m_common; }
  CPatchBlock145& Block145() { return m_block145; }
  const CPatchBlock145& Block145() const { return m_block145; }
  CPatchBlock52& Block52() { return m_block52; }
  const CPatchBlock52& Block52() const { return m_block52; }
  CPatchBlock83& Block83() { return m_block83; }
  const CPatchBlock83& Block83() const { return m_block83; }
  CPatchPartialRanges& Ranges() { return m_ranges; }
  const CPatchPartialRanges& Ranges() const { return m_ranges; }
  // Limits p instead of failing: -1 gives partial 0 and 7 gives partial 3, so a write with a wrong
  // number changes a real partial.
  CPatchPartial& Partial(int p) { return m_partials[Clamp(p)]; }
  const CPatchPartial& Partial(int p) const { return m_partials[Clamp(p)]; }

  // The working byte at an offset of the whole 948-byte image (0 outside it).
  uint32_t GetByte(int offset) const;
  void SetByte(int offset, uint32_t value);

  void SaveImage(uint8_t* out948) const;
  void LoadImage(const uint8_t* in948);

  bool operator==(const CPatch& other) const;

 private:
  static int Clamp(int p) { return p < 0 ? 0 : (p > 3 ? 3 : p); }
  uint8_t* BytePointer(int offset);

  // Blocks are held by value and declared in image order; copying a patch copies all of their
  // bytes and shares nothing.
  CPatchCommon m_common;
  CPatchBlock145 m_block145;
  CPatchBlock52 m_block52;
  CPatchBlock83 m_block83;
  CPatchPartialRanges m_ranges;
  CPatchPartial m_partials[kPartials];
};
// Checks only the total, 400 + 4 * 137 = 948. A byte moved from one block to another would pass,
// so the offsets above must be adjusted by hand.
static_assert(kPatchCommonFields + kBlock145Fields + kBlock52Fields + kBlock83Fields + kPartialRangesFields +
                  4 * kPatchPartialFields ==
              CPatch::kWorkingSize);
// The packed total is 234 + 4 * 85 = 574; the same limit applies to the packed offsets.
static_assert(kPatchCommonPacked + kBlock145Packed + kBlock52Packed + kBlock83Packed + kPartialRangesPacked +
                  4 * kPatchPartialPacked ==
              CPatch::kPackedSize);
