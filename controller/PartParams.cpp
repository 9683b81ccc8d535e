#include "controller/PartParams.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/ParamCatalogue.h"
#include "controller/MasterSettings.h"

namespace {

void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutF32(uint8_t* p, float v) { PutU32(p, std::bit_cast<uint32_t>(v)); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t GetU16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
float GetF32(const uint8_t* p) { return std::bit_cast<float>(GetU32(p)); }
uint8_t Byte(int32_t v) { return static_cast<uint8_t>(v); }
int8_t Signed(uint8_t b) { return static_cast<int8_t>(b); }
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

template <typename T>
void Clamp(CRelaxedValue<T>& field, int32_t low, int32_t high) {
  field = static_cast<T>(std::clamp<int32_t>(field, low, high));
}

template <typename T, size_t N>
void CopyFields(CRelaxedValue<T> (&dest)[N], const CRelaxedValue<T> (&src)[N]) {
  std::copy(std::begin(src), std::end(src), std::begin(dest));
}

// Stored names need not end in a zero; ours always do.
void CopyName(CRelaxedValue<char>* dest, const uint8_t* src) {
  for (int32_t i = 0; i < CPartParams::kNameSize; ++i) dest[i] = static_cast<char>(src[i]);
  dest[CPartParams::kNameSize - 1] = 0;
}

// Raw image offsets.
constexpr size_t kImgReceiveChannel = 16;
// Only two bytes are used here; the two before the program number stay zero.
constexpr size_t kImgBank = 20;
constexpr size_t kImgProgram = 24;
constexpr size_t kImgSameKeyCut = 28;
constexpr size_t kImgModified = 32;
constexpr size_t kImgBytes = 36;  // 27 one-byte fields, character .. chorus send
constexpr size_t kImgModDepthCents = 64;
constexpr size_t kImgModDepthBytes = 68;
constexpr size_t kImgScaleTune = 72;
// Four 4-byte values follow one another from here: cents as float, whole cents, the RPN value and
// the reference. They end at 100, where the per-key arrays begin.
constexpr size_t kImgFineTune = 84;
// Here each per-key property has its own run of 88 bytes, so coarse tuning spans 100 to 187 and
// fine tuning starts at 188. The packed form interleaves three of them instead.
constexpr size_t kImgKeyCoarse = 100;
constexpr size_t kImgKeyFine = 188;
constexpr size_t kImgKeySpare = 276;
constexpr size_t kImgVelSwitch = 364;
constexpr size_t kImgName = 365;
constexpr size_t kImgKeyRange = 397;
constexpr size_t kImgKeyStereoOff = 401;
constexpr size_t kImgTail = 489;
constexpr size_t kImgPhrase = 492;

// Packed form offsets.
constexpr size_t kPkScaleTune = 24;
constexpr size_t kPkFineTune = 36;
// Three bytes per key: coarse, fine, spare. Key index 2 therefore starts at 37 + 6 = 43, and the
// last triplet ends at 300.
constexpr size_t kPkKeyTriplets = 37;
constexpr size_t kPkVelSwitch = 301;
constexpr size_t kPkName = 302;
constexpr size_t kPkRandomDepth = 334;
constexpr size_t kPkKeyStereoOff = 336;
constexpr size_t kPkStereoOff = 424;
constexpr size_t kPkPhrase = 427;
constexpr size_t kPkToneMenu = 431;
constexpr size_t kPkKeyRange = 435;
constexpr size_t kPkPreviewKey = 437;
// These checks tie the hand-written offsets to the declared sizes and the key count, so a changed
// field or key count stops the build instead of shifting stored data.
static_assert(kPkPreviewKey + 4 == CPartParams::kPackedSize);
static_assert(kImgPhrase + 12 == CPartParams::kImageSize);
// The 27 single bytes end at 62, which leaves byte 63 as zero padding before the float at 64.
static_assert(kImgBytes + 27 == 63);
static_assert(kPkKeyTriplets + 3 * CPartParams::kRhythmKeyCount == kPkVelSwitch);
static_assert(kPkKeyStereoOff + CPartParams::kRhythmKeyCount == kPkStereoOff);
static_assert(kImgKeyStereoOff + CPartParams::kRhythmKeyCount == kImgTail);

}  // namespace

CPartParams::CPartParams() { Reset(); }

// Returns the part to its defaults but leaves receive channel, bank and program alone. The fields
// set here are written directly; the tone settings follow in ResetFields.
void CPartParams::Reset() {
  m_character = 0;
  m_poly = 1;
  m_partOff = 0;
  m_sameKeyCut = 1;
  m_volume = 100;
  m_pan = 0;
  m_reverbSend = 40;
  m_chorusSend = 0;
  ResetFields();
}

// Goes through the checked setters so that derived values are filled in along the way. Volume,
// pan, the two sends, poly, part off and same-key cut are not touched, so a caller can reset the
// tone and keep the mix.
void CPartParams::ResetFields() {
  SetFineTune(0);
  SetCoarseTune(0);
  SetBendRange(2);
  SetCutoff(0);
  SetResonance(0);
  SetCharacter(0);
  SetVibratoRate(0);
  SetVibratoDepth(0);
  SetVibratoDelay(0);
  SetTremoloRate(0);
  SetTremoloDepth(0);
  SetVelocityDynamicsSens(0);
  SetVelocityCurve(0);
  SetEnvAttack(0);
  SetEnvDecay(0);
  SetEnvRelease(0);
  SetEqSwitch(0);
  SetEqLowGain(0);
  SetEqMidGain(0);
  SetEqMidFreq(7);
  SetEqMidQ(1);
  SetEqHighGain(0);
  // The default depth is 50.0 cents with the value 37 beside it, although 37
  // itself converts to 50.93 cents: the pair is kept as the tone data has it.
  SetModDepthCents(50.0f);
  // This has to follow the call above, which derives its own value: 50.0 cents gives sqrt(50 /
  // 600) * 127 = 36.66, cut to 36.
  m_modDepthValue = 37;
  for (int32_t note = 0; note < 12; ++note) SetScaleTune(note, 0);
  for (int32_t key = kFirstRhythmKey; key <= kLastRhythmKey; ++key) {
    SetRhythmKeyCoarse(key, 0);
    SetRhythmKeyFine(key, 0);
    SetRhythmKeySpare(key, 64);
  }
  SetVelocitySwitchSens(0);
  SetName("");
  // Both calls succeed from any range that keeps lower below upper, because the lower key is then
  // at most 126 and 127 is accepted as the upper one.
  SetKeyRangeUpper(127);
  SetKeyRangeLower(0);
  SetRandomModDepth(0);
  SetRandomModRate(0);
  for (int32_t key = kFirstRhythmKey; key <= kLastRhythmKey; ++key) SetRhythmKeyStereoOff(key, 0);
  SetStereoOff(0);
  SetVelocityAttackSens(0);
  SetModWheelOff(0);
  // Must stay last, since the setters above mark the record modified. Starting from a clear flag,
  // a reset therefore broadcasts the flag twice, once as it rises and once as it falls.
  SetModified(0);
}

void CPartParams::CopySettings(const CPartParams& source) {
  m_character = source.m_character;
  m_poly = source.m_poly;
  m_fineTuneCents = source.m_fineTuneCents;
  m_fineTuneCentsInt = source.m_fineTuneCentsInt;
  m_fineTuneReference = source.m_fineTuneReference;
  m_coarseTune = source.m_coarseTune;
  m_cutoff = source.m_cutoff;
  m_resonance = source.m_resonance;
  m_bendRange = source.m_bendRange;
  m_vibratoRate = source.m_vibratoRate;
  m_vibratoDepth = source.m_vibratoDepth;
  m_vibratoDelay = source.m_vibratoDelay;
  m_tremoloRate = source.m_tremoloRate;
  m_tremoloDepth = source.m_tremoloDepth;
  m_envAttack = source.m_envAttack;
  m_envDecay = source.m_envDecay;
  m_envRelease = source.m_envRelease;
  m_velocityDynamicsSens = source.m_velocityDynamicsSens;
  m_velocityCurve = source.m_velocityCurve;
  m_eqSwitch = source.m_eqSwitch;
  m_eqLowGain = source.m_eqLowGain;
  m_eqMidGain = source.m_eqMidGain;
  m_eqMidFreq = source.m_eqMidFreq;
  m_eqMidQ = source.m_eqMidQ;
  m_eqHighGain = source.m_eqHighGain;
  m_modDepthCents = source.m_modDepthCents;
  m_modDepthSemitones = source.m_modDepthSemitones;
  m_modDepthFine = source.m_modDepthFine;
  m_modDepthValue = source.m_modDepthValue;
  CopyFields(m_scaleTune, source.m_scaleTune);
  CopyFields(m_rhythmKeyCoarse, source.m_rhythmKeyCoarse);
  CopyFields(m_rhythmKeyFine, source.m_rhythmKeyFine);
  CopyFields(m_rhythmKeySpare, source.m_rhythmKeySpare);
  m_velocitySwitchSens = source.m_velocitySwitchSens;
  CopyFields(m_name, source.m_name);
  m_randomModDepth = source.m_randomModDepth;
  m_randomModRate = source.m_randomModRate;
  CopyFields(m_rhythmKeyStereoOff, source.m_rhythmKeyStereoOff);
  m_stereoOff = source.m_stereoOff;
  m_velocityAttackSens = source.m_velocityAttackSens;
  m_modWheelOff = source.m_modWheelOff;
  m_toneMenuCode = source.m_toneMenuCode;
  m_keyRangeUpper = source.m_keyRangeUpper;
  m_keyRangeLower = source.m_keyRangeLower;
  m_phraseNumber = source.m_phraseNumber;
  m_previewKey = source.m_previewKey;
}

int32_t CPartParams::Pack(uint8_t* buffer) const {
  uint8_t* p = buffer;
  const int8_t singles[] = {m_character,
                            m_coarseTune,
                            m_cutoff,
                            m_resonance,
                            static_cast<int8_t>(m_bendRange),
                            m_vibratoRate,
                            m_vibratoDepth,
                            m_vibratoDelay,
                            m_tremoloRate,
                            m_tremoloDepth,
                            m_envAttack,
                            m_envDecay,
                            m_envRelease,
                            m_velocityDynamicsSens,
                            m_velocityCurve};
  p[0] = m_modified != 0 ? 1 : 0;
  p[1] = Byte(singles[0]);
  p[2] = m_poly;
  for (size_t i = 1; i < sizeof singles; ++i) p[2 + i] = Byte(singles[i]);
  p[17] = m_eqSwitch;
  p[18] = Byte(m_eqLowGain);
  p[19] = Byte(m_eqMidGain);
  p[20] = m_eqMidFreq;
  p[21] = m_eqMidQ;
  p[22] = Byte(m_eqHighGain);
  p[23] = m_modDepthValue;
  for (int i = 0; i < 12; ++i) p[kPkScaleTune + i] = Byte(m_scaleTune[i]);
  p[kPkFineTune] = Byte(m_fineTuneCentsInt);
  for (int i = 0; i < kRhythmKeyCount; ++i) {
    uint8_t* t = p + kPkKeyTriplets + 3 * i;
    t[0] = Byte(m_rhythmKeyCoarse[i]);
    t[1] = Byte(m_rhythmKeyFine[i]);
    t[2] = m_rhythmKeySpare[i];
  }
  p[kPkVelSwitch] = Byte(m_velocitySwitchSens);
  for (int32_t i = 0; i < kNameSize; ++i) p[kPkName + i] = static_cast<uint8_t>(m_name[i].Load());
  p[kPkRandomDepth] = Byte(m_randomModDepth);
  p[kPkRandomDepth + 1] = Byte(m_randomModRate);
  for (int32_t i = 0; i < kRhythmKeyCount; ++i) p[kPkKeyStereoOff + i] = m_rhythmKeyStereoOff[i];
  p[kPkStereoOff] = m_stereoOff;
  p[kPkStereoOff + 1] = Byte(m_velocityAttackSens);
  p[kPkStereoOff + 2] = m_modWheelOff;
  PutU32(p + kPkPhrase, m_phraseNumber);
  PutU32(p + kPkToneMenu, m_toneMenuCode);
  p[kPkKeyRange] = m_keyRangeUpper;
  p[kPkKeyRange + 1] = m_keyRangeLower;
  PutU32(p + kPkPreviewKey, m_previewKey);
  return static_cast<int32_t>(kPackedSize);
}

int32_t CPartParams::Unpack(const uint8_t* buffer, int32_t /*version*/) {
  const uint8_t* p = buffer;
  CRelaxedValue<int8_t>* singles[] = {&m_character,
                                      &m_coarseTune,
                                      &m_cutoff,
                                      &m_resonance,
                                      &m_vibratoRate,
                                      &m_vibratoDepth,
                                      &m_vibratoDelay,
                                      &m_tremoloRate,
                                      &m_tremoloDepth,
                                      &m_envAttack,
                                      &m_envDecay,
                                      &m_envRelease,
                                      &m_velocityDynamicsSens,
                                      &m_velocityCurve};
  m_modified = p[0] != 0 ? 1 : 0;
  *singles[0] = Signed(p[1]);
  m_poly = p[2];
  // The bend range sits fifth among the signed bytes and is kept as its byte.
  m_bendRange = p[6];
  for (size_t i = 1; i < std::size(singles); ++i) *singles[i] = Signed(p[i < 4 ? 2 + i : 3 + i]);
  m_eqSwitch = p[17];
  m_eqLowGain = Signed(p[18]);
  m_eqMidGain = Signed(p[19]);
  m_eqMidFreq = p[20];
  m_eqMidQ = p[21];
  m_eqHighGain = Signed(p[22]);
  LevelFromValue(p[23]);
  for (int i = 0; i < 12; ++i) m_scaleTune[i] = Signed(p[kPkScaleTune + i]);
  const int32_t fine = Signed(p[kPkFineTune]);
  m_fineTuneCentsInt = fine;
  m_fineTuneCents = static_cast<float>(fine);
  m_fineTuneReference = CMasterSettings::HzFromCents(m_fineTuneCents);
  for (int i = 0; i < kRhythmKeyCount; ++i) {
    const uint8_t* t = p + kPkKeyTriplets + 3 * i;
    m_rhythmKeyCoarse[i] = Signed(t[0]);
    m_rhythmKeyFine[i] = Signed(t[1]);
    m_rhythmKeySpare[i] = t[2];
  }
  m_velocitySwitchSens = Signed(p[kPkVelSwitch]);
  CopyName(m_name, p + kPkName);
  m_randomModDepth = Signed(p[kPkRandomDepth]);
  m_randomModRate = Signed(p[kPkRandomDepth + 1]);
  for (int32_t i = 0; i < kRhythmKeyCount; ++i) m_rhythmKeyStereoOff[i] = p[kPkKeyStereoOff + i];
  m_stereoOff = p[kPkStereoOff];
  m_velocityAttackSens = Signed(p[kPkStereoOff + 1]);
  m_modWheelOff = p[kPkStereoOff + 2];
  m_phraseNumber = GetU32(p + kPkPhrase);
  m_toneMenuCode = GetU32(p + kPkToneMenu);
  ApplyLoadedKeyRange(p[kPkKeyRange], p[kPkKeyRange + 1]);
  m_previewKey = GetU32(p + kPkPreviewKey);
  ClampLoadedFields();
  return static_cast<int32_t>(kPackedSize);
}

int32_t CPartParams::PackedSize(int32_t version) {
  // The shorter length of versions 1 and 2 ends right after the key triplets, at the offset where
  // the velocity switch byte begins.
  return version == 1 || version == 2 ? 301 : static_cast<int32_t>(kPackedSize);
}

// The stored upper key is taken only above the current lower key, then the
// stored lower key only below the (possibly new) upper key: upper > lower holds.
void CPartParams::ApplyLoadedKeyRange(int32_t upper, int32_t lower) {
  // Bytes above 127 are limited first, so a stored 255 counts as key 127.
  upper = std::min(upper, 127);
  lower = std::min(lower, 127);
  // With 0..127 in force, a stored 60 and 40 give 40..60. With 50..127 in force, a stored 40 and
  // 20 give 20..127, since 40 is not above the current lower key.
  if (upper > m_keyRangeLower) m_keyRangeUpper = Byte(upper);
  if (m_keyRangeUpper > lower) m_keyRangeLower = Byte(lower);
}

// A stored form may hold any byte. Values that index a table downstream (the
// velocity curve rows, the equaliser tables, keys) are brought into range.
void CPartParams::ClampLoadedFields() {
  // The limits repeat those of the matching setters and must be kept equal to them, since loaded
  // values bypass the setters.
  Clamp(m_velocityCurve, -2, 2);
  Clamp(m_eqLowGain, -12, 12);
  Clamp(m_eqMidGain, -12, 12);
  Clamp(m_eqHighGain, -12, 12);
  Clamp(m_eqMidFreq, 0, 16);
  Clamp(m_eqMidQ, 0, 4);
  Clamp(m_bendRange, 0, 24);
  // Compared as unsigned: through the int32_t of Clamp a stored 0xFFFFFFFF would turn into -1 and
  // end as key 0 instead of 127.
  m_previewKey = std::min<uint32_t>(m_previewKey, 127);
}

void CPartParams::WriteImage(uint8_t* image) const {
  std::memset(image, 0, kImageSize);
  PutU32(image + kImgReceiveChannel, m_receiveChannel);
  PutU16(image + kImgBank, m_bank);
  PutU32(image + kImgProgram, m_program);
  PutU32(image + kImgSameKeyCut, m_sameKeyCut);
  PutU32(image + kImgModified, m_modified);
  const uint8_t bytes[27] = {Byte(m_character),
                             m_poly,
                             m_partOff,
                             Byte(m_coarseTune),
                             Byte(m_cutoff),
                             Byte(m_resonance),
                             m_bendRange,
                             m_volume,
                             Byte(m_pan),
                             Byte(m_vibratoRate),
                             Byte(m_vibratoDepth),
                             Byte(m_vibratoDelay),
                             Byte(m_tremoloRate),
                             Byte(m_tremoloDepth),
                             Byte(m_envAttack),
                             Byte(m_envDecay),
                             Byte(m_envRelease),
                             Byte(m_velocityDynamicsSens),
                             Byte(m_velocityCurve),
                             m_eqSwitch,
                             Byte(m_eqLowGain),
                             Byte(m_eqMidGain),
                             m_eqMidFreq,
                             m_eqMidQ,
                             Byte(m_eqHighGain),
                             m_reverbSend,
                             m_chorusSend};
  std::memcpy(image + kImgBytes, bytes, sizeof bytes);
  PutF32(image + kImgModDepthCents, m_modDepthCents);
  image[kImgModDepthBytes] = m_modDepthSemitones;
  image[kImgModDepthBytes + 1] = m_modDepthFine;
  image[kImgModDepthBytes + 2] = m_modDepthValue;
  for (int i = 0; i < 12; ++i) image[kImgScaleTune + i] = Byte(m_scaleTune[i]);
  PutF32(image + kImgFineTune, m_fineTuneCents);
  PutU32(image + kImgFineTune + 4, static_cast<uint32_t>(m_fineTuneCentsInt));
  PutU32(image + kImgFineTune + 8, m_fineTuneRpnValue);
  PutU32(image + kImgFineTune + 12, m_fineTuneReference);
  for (int i = 0; i < kRhythmKeyCount; ++i) {
    image[kImgKeyCoarse + i] = Byte(m_rhythmKeyCoarse[i]);
    image[kImgKeyFine + i] = Byte(m_rhythmKeyFine[i]);
    image[kImgKeySpare + i] = m_rhythmKeySpare[i];
    image[kImgKeyStereoOff + i] = m_rhythmKeyStereoOff[i];
  }
  image[kImgVelSwitch] = Byte(m_velocitySwitchSens);
  for (int32_t i = 0; i < kNameSize; ++i) image[kImgName + i] = static_cast<uint8_t>(m_name[i].Load());
  image[kImgKeyRange] = m_keyRangeUpper;
  image[kImgKeyRange + 1] = m_keyRangeLower;
  image[kImgKeyRange + 2] = Byte(m_randomModDepth);
  image[kImgKeyRange + 3] = Byte(m_randomModRate);
  image[kImgTail] = m_stereoOff;
  image[kImgTail + 1] = Byte(m_velocityAttackSens);
  image[kImgTail + 2] = m_modWheelOff;
  PutU32(image + kImgPhrase, m_phraseNumber);
  PutU32(image + kImgPhrase + 4, m_toneMenuCode);
  PutU32(image + kImgPhrase + 8, m_previewKey);
}

// Reads kImageSize bytes and replaces the record without raising or broadcasting the modified
// flag, which is taken from the image. Derived values are taken as stored and not recomputed.
void CPartParams::ReadImage(const uint8_t* image) {
  // A channel number beyond the accepted range becomes kChannelOff, the highest value
  // SetReceiveChannel allows.
  m_receiveChannel = std::min<uint32_t>(GetU32(image + kImgReceiveChannel), kChannelOff);
  m_bank = GetU16(image + kImgBank);
  m_program = std::min<uint32_t>(GetU32(image + kImgProgram), 127);
  m_sameKeyCut = GetU32(image + kImgSameKeyCut) != 0 ? 1 : 0;
  m_modified = GetU32(image + kImgModified) != 0 ? 1 : 0;
  const uint8_t* b = image + kImgBytes;
  m_character = Signed(b[0]);
  m_poly = b[1];
  m_partOff = b[2];
  m_coarseTune = Signed(b[3]);
  m_cutoff = Signed(b[4]);
  m_resonance = Signed(b[5]);
  m_bendRange = b[6];
  m_volume = std::min<uint8_t>(b[7], 127);
  m_pan = Signed(b[8]);
  m_vibratoRate = Signed(b[9]);
  m_vibratoDepth = Signed(b[10]);
  m_vibratoDelay = Signed(b[11]);
  m_tremoloRate = Signed(b[12]);
  m_tremoloDepth = Signed(b[13]);
  m_envAttack = Signed(b[14]);
  m_envDecay = Signed(b[15]);
  m_envRelease = Signed(b[16]);
  m_velocityDynamicsSens = Signed(b[17]);
  m_velocityCurve = Signed(b[18]);
  m_eqSwitch = b[19];
  m_eqLowGain = Signed(b[20]);
  m_eqMidGain = Signed(b[21]);
  m_eqMidFreq = b[22];
  m_eqMidQ = b[23];
  m_eqHighGain = Signed(b[24]);
  m_reverbSend = std::min<uint8_t>(b[25], 127);
  m_chorusSend = std::min<uint8_t>(b[26], 127);
  m_modDepthCents = GetF32(image + kImgModDepthCents);
  m_modDepthSemitones = image[kImgModDepthBytes];
  m_modDepthFine = image[kImgModDepthBytes + 1];
  m_modDepthValue = std::min<uint8_t>(image[kImgModDepthBytes + 2], 127);
  for (int i = 0; i < 12; ++i) m_scaleTune[i] = Signed(image[kImgScaleTune + i]);
  m_fineTuneCents = GetF32(image + kImgFineTune);
  m_fineTuneCentsInt = static_cast<int32_t>(GetU32(image + kImgFineTune + 4));
  m_fineTuneRpnValue = GetU32(image + kImgFineTune + 8);
  m_fineTuneReference = GetU32(image + kImgFineTune + 12);
  for (int i = 0; i < kRhythmKeyCount; ++i) {
    m_rhythmKeyCoarse[i] = Signed(image[kImgKeyCoarse + i]);
    m_rhythmKeyFine[i] = Signed(image[kImgKeyFine + i]);
    m_rhythmKeySpare[i] = image[kImgKeySpare + i];
    m_rhythmKeyStereoOff[i] = image[kImgKeyStereoOff + i];
  }
  m_velocitySwitchSens = Signed(image[kImgVelSwitch]);
  CopyName(m_name, image + kImgName);
  m_randomModDepth = Signed(image[kImgKeyRange + 2]);
  m_randomModRate = Signed(image[kImgKeyRange + 3]);
  m_stereoOff = image[kImgTail];
  m_velocityAttackSens = Signed(image[kImgTail + 1]);
  m_modWheelOff = image[kImgTail + 2];
  m_phraseNumber = GetU32(image + kImgPhrase);
  m_toneMenuCode = GetU32(image + kImgPhrase + 4);
  m_previewKey = GetU32(image + kImgPhrase + 8);
  // The image is a whole record: its key range replaces ours when it is valid.
  const int32_t upper = image[kImgKeyRange];
  const int32_t lower = image[kImgKeyRange + 1];
  // The two keys are judged as a pair, unlike in ApplyLoadedKeyRange: if they are out of range or
  // not in order, both current keys stay, so the lower key remains below the upper one.
  if (upper <= 127 && upper > lower) {
    m_keyRangeUpper = Byte(upper);
    m_keyRangeLower = Byte(lower);
  }
  ClampLoadedFields();
}

void CPartParams::LevelFromValue(int32_t value) {
  // The depth grows with the square of the value: 64 gives 4096 * 0.0372 = 152.37 cents, which
  // splits into 1 semitone and 52.37 * 1.28 = 67 as fine.
  const int32_t v = std::clamp(value, 0, 127);
  // Single-precision constants in double arithmetic decide the edge results.
  const double product = static_cast<double>(v) * static_cast<double>(v) * static_cast<double>(0.037200075f);
  const float cents = static_cast<float>(product);
  // The float 0.01 lies just below one hundredth, so an exact multiple of 100 falls to the
  // semitone below. Value 127 gives 600 cents, kept as 5 semitones and fine 127.
  const double semitones = std::floor(product * static_cast<double>(0.01f));
  const double fine = std::floor((static_cast<double>(cents) - semitones * 100.0) * static_cast<double>(1.28f));
  m_modDepthValue = Byte(v);
  m_modDepthCents = cents;
  m_modDepthSemitones = Byte(static_cast<int32_t>(semitones));
  m_modDepthFine = Byte(std::clamp(static_cast<int32_t>(fine), 0, 127));
}

int32_t CPartParams::ValueFromLevel(float cents) {
  // Written as a negated comparison so that NaN also returns 0, along with zero and negative
  // depths.
  if (!(cents > 0.0f)) return 0;
  // Inverts the square law of LevelFromValue, with 600 cents as full scale, and cuts the fraction:
  // 150 cents gives sqrt(0.25) * 127 = 63.5, so 63. Depths above 600 cents, which the RPN path can
  // produce, stay at 127.
  const double root = std::sqrt(static_cast<double>(cents) * static_cast<double>(0.0016666667f));
  const double value = std::trunc(root * 127.0);
  return static_cast<int32_t>(std::min(value, 127.0));
}

void CPartParams::SetModified(uint32_t flag) {
  if (flag == m_modified) return;
  m_modified = flag;
  NotifyChanged(MakeParamId(kGroupPart, PartParam::Modified, m_partIndex));
}

void CPartParams::MarkModified() {
  if (m_modified == 1) return;
  m_modified = 1;
  NotifyChanged(MakeParamId(kGroupPart, PartParam::Modified, m_partIndex));
}

// The setters from here to SetFineTuneRpnValue store without marking the record modified. Those
// with a range refuse a value outside it, return false and keep the old one.
bool CPartParams::SetReceiveChannel(uint32_t channel) {
  if (channel > kChannelOff) return false;
  m_receiveChannel = channel;
  return true;
}

bool CPartParams::SetBank(uint32_t bank) {
  if (bank > 0xFFFF) return false;
  m_bank = bank;
  return true;
}

bool CPartParams::SetProgram(uint32_t program) {
  if (program > 127) return false;
  m_program = program;
  return true;
}

bool CPartParams::SetSameKeyCut(uint32_t flag) {
  // Any nonzero argument counts as on and is stored as 1.
  m_sameKeyCut = flag != 0;
  return true;
}

bool CPartParams::SetPoly(uint32_t flag) {
  m_poly = flag != 0;
  return true;
}

bool CPartParams::SetPartOff(uint32_t flag) {
  m_partOff = flag != 0;
  return true;
}

bool CPartParams::SetVolume(int32_t volume) {
  if (!InRange(volume, 0, 127)) return false;
  m_volume = Byte(volume);
  return true;
}

bool CPartParams::SetPan(int32_t pan) {
  if (!InRange(pan, -63, 63)) return false;
  m_pan = static_cast<int8_t>(pan);
  return true;
}

bool CPartParams::SetReverbSend(int32_t send) {
  if (!InRange(send, 0, 127)) return false;
  m_reverbSend = Byte(send);
  return true;
}

bool CPartParams::SetChorusSend(int32_t send) {
  if (!InRange(send, 0, 127)) return false;
  m_chorusSend = Byte(send);
  return true;
}

bool CPartParams::SetPreviewKey(uint32_t key) {
  if (key > 127) return false;
  m_previewKey = key;
  return true;
}

bool CPartParams::SetFineTuneRpnValue(uint32_t value14) {
  if (value14 > 16383) return false;
  m_fineTuneRpnValue = value14;
  // The 14-bit value is centred on 8192 and spans 100 cents each way: 0 gives -100, 8192 gives 0
  // and 12288 gives 50. The top value 16383 gives 99.99.
  m_fineTuneCents = static_cast<float>(static_cast<int32_t>(value14) - 8192) * 100.0f / 8192.0f;
  // The cast cuts toward zero, so 99.99 becomes 99 and -49.99 becomes -49. The whole cents are
  // what Pack stores.
  m_fineTuneCentsInt = static_cast<int32_t>(m_fineTuneCents);
  m_fineTuneReference = CMasterSettings::HzFromCents(m_fineTuneCents);
  return true;
}

bool CPartParams::SetOffset(CRelaxedValue<int8_t>& field, int32_t value, int32_t low, int32_t high) {
  if (!InRange(value, low, high)) return false;
  field = static_cast<int8_t>(value);
  MarkModified();
  return true;
}

bool CPartParams::SetFlag(CRelaxedValue<uint8_t>& field, int32_t value) {
  field = value != 0 ? 1 : 0;
  MarkModified();
  return true;
}

// Maps a key number to its place in the per-key arrays. For a key outside them it returns false
// and leaves index untouched, so callers must test the result before using it.
bool CPartParams::KeyIndex(int32_t key, int32_t& index) {
  if (!InRange(key, kFirstRhythmKey, kLastRhythmKey)) return false;
  index = key - kFirstRhythmKey;
  return true;
}

bool CPartParams::SetFineTune(int32_t cents) {
  if (!InRange(cents, -100, 100)) return false;
  // Float, whole cents and reference are three views of one tuning and are set together. The
  // stored RPN value is left as it was.
  m_fineTuneCents = static_cast<float>(cents);
  m_fineTuneCentsInt = cents;
  m_fineTuneReference = CMasterSettings::HzFromCents(m_fineTuneCents);
  MarkModified();
  return true;
}

bool CPartParams::SetCoarseTune(int32_t semitones) { return SetOffset(m_coarseTune, semitones, -48, 48); }

// Stores and marks; StoreBendRange does the same check and store without marking, for a change
// that should not count as a tone edit.
bool CPartParams::SetBendRange(int32_t semitones) {
  if (!StoreBendRange(semitones)) return false;
  MarkModified();
  return true;
}

bool CPartParams::StoreBendRange(int32_t semitones) {
  if (!InRange(semitones, 0, 24)) return false;
  m_bendRange = Byte(semitones);
  return true;
}

bool CPartParams::SetCutoff(int32_t offset) { return SetOffset(m_cutoff, offset, -63, 63); }
bool CPartParams::SetResonance(int32_t offset) { return SetOffset(m_resonance, offset, -63, 63); }
bool CPartParams::SetCharacter(int32_t value) { return SetOffset(m_character, value, -36, 36); }
bool CPartParams::SetVibratoRate(int32_t offset) { return SetOffset(m_vibratoRate, offset, -63, 63); }
bool CPartParams::SetVibratoDepth(int32_t offset) { return SetOffset(m_vibratoDepth, offset, -63, 63); }
bool CPartParams::SetVibratoDelay(int32_t offset) { return SetOffset(m_vibratoDelay, offset, -63, 63); }
bool CPartParams::SetTremoloRate(int32_t offset) { return SetOffset(m_tremoloRate, offset, -63, 63); }
bool CPartParams::SetTremoloDepth(int32_t offset) { return SetOffset(m_tremoloDepth, offset, -63, 63); }
bool CPartParams::SetVelocityDynamicsSens(int32_t offset) { return SetOffset(m_velocityDynamicsSens, offset, -63, 63); }
bool CPartParams::SetVelocityCurve(int32_t curve) { return SetOffset(m_velocityCurve, curve, -2, 2); }
bool CPartParams::SetEnvAttack(int32_t offset) { return SetOffset(m_envAttack, offset, -63, 63); }
bool CPartParams::SetEnvDecay(int32_t offset) { return SetOffset(m_envDecay, offset, -63, 63); }
bool CPartParams::SetEnvRelease(int32_t offset) { return SetOffset(m_envRelease, offset, -63, 63); }
bool CPartParams::SetEqSwitch(int32_t flag) { return SetFlag(m_eqSwitch, flag); }
bool CPartParams::SetEqLowGain(int32_t gain) { return SetOffset(m_eqLowGain, gain, -12, 12); }
bool CPartParams::SetEqMidGain(int32_t gain) { return SetOffset(m_eqMidGain, gain, -12, 12); }
bool CPartParams::SetEqHighGain(int32_t gain) { return SetOffset(m_eqHighGain, gain, -12, 12); }

bool CPartParams::SetEqMidFreq(int32_t index) {
  if (!InRange(index, 0, 16)) return false;
  // The index fields are unsigned bytes, so they cannot go through SetOffset, which takes a signed
  // one; the check, store and mark steps are repeated here.
  m_eqMidFreq = Byte(index);
  MarkModified();
  return true;
}

bool CPartParams::SetEqMidQ(int32_t index) {
  if (!InRange(index, 0, 4)) return false;
  m_eqMidQ = Byte(index);
  MarkModified();
  return true;
}

bool CPartParams::SetModDepthValue(int32_t value) {
  // A value outside 0..127 is refused here, although LevelFromValue would limit it; that limit
  // serves bytes coming from Unpack.
  if (!InRange(value, 0, 127)) return false;
  LevelFromValue(value);
  MarkModified();
  return true;
}

bool CPartParams::SetModDepthCents(float cents) {
  if (!StoreModDepthCents(cents)) return false;
  MarkModified();
  return true;
}

bool CPartParams::StoreModDepthCents(float cents) {
  // Stated as what is accepted and then negated, so that NaN is refused too.
  if (!(cents >= 0.0f && cents <= 600.0f)) return false;
  // The same split as in LevelFromValue, so exactly 100.0 cents is kept as 0 semitones and fine
  // 127. The cents field holds the exact depth.
  const double semitones = std::floor(static_cast<double>(cents) * static_cast<double>(0.01f));
  const double fine = std::floor((static_cast<double>(cents) - semitones * 100.0) * static_cast<double>(1.28f));
  m_modDepthCents = cents;
  m_modDepthSemitones = Byte(static_cast<int32_t>(semitones));
  m_modDepthFine = Byte(std::clamp(static_cast<int32_t>(fine), 0, 127));
  m_modDepthValue = Byte(ValueFromLevel(cents));
  return true;
}

// Limits its arguments instead of refusing them and does not mark the record. It allows 12
// semitones, beyond the 600 cents StoreModDepthCents accepts.
void CPartParams::StoreModDepthRpn(int32_t semitones, int32_t fine) {
  const int32_t s = std::clamp(semitones, 0, 12);
  const int32_t f = std::clamp(fine, 0, 127);
  // One fine step is 100 / 128 cents: 0 semitones with fine 64 gives 50.0 cents and the value 36,
  // while 12 with 127 gives about 1299.2 cents and the value 127.
  m_modDepthCents = static_cast<float>(s * 100) + static_cast<float>(f) * 100.0f * 0.0078125f;
  m_modDepthSemitones = Byte(s);
  m_modDepthFine = Byte(f);
  m_modDepthValue = Byte(ValueFromLevel(m_modDepthCents));
}

bool CPartParams::SetScaleTune(int32_t note, int32_t cents) {
  if (!InRange(note, 0, 11)) return false;
  // A wrong note is refused, but the cents are limited: 80 is stored as 63 and the call still
  // succeeds.
  m_scaleTune[note] = static_cast<int8_t>(std::clamp(cents, -63, 63));
  MarkModified();
  return true;
}

bool CPartParams::SetRhythmKeyCoarse(int32_t key, int32_t semitones) {
  int32_t i = 0;
  if (!KeyIndex(key, i)) return false;
  return SetOffset(m_rhythmKeyCoarse[i], semitones, -48, 48);
}

bool CPartParams::SetRhythmKeyFine(int32_t key, int32_t cents) {
  int32_t i = 0;
  if (!KeyIndex(key, i)) return false;
  return SetOffset(m_rhythmKeyFine[i], cents, -50, 50);
}

bool CPartParams::SetRhythmKeySpare(int32_t key, int32_t value) {
  int32_t i = 0;
  // The key is tested first, so a bad key or a bad value returns before the array is touched.
  if (!KeyIndex(key, i) || !InRange(value, 0, 127)) return false;
  m_rhythmKeySpare[i] = Byte(value);
  MarkModified();
  return true;
}

bool CPartParams::SetRhythmKeyStereoOff(int32_t key, int32_t flag) {
  int32_t i = 0;
  if (!KeyIndex(key, i)) return false;
  return SetFlag(m_rhythmKeyStereoOff[i], flag);
}

bool CPartParams::SetVelocitySwitchSens(int32_t offset) { return SetOffset(m_velocitySwitchSens, offset, -63, 63); }

// A name longer than 31 characters is refused like any other out-of-range value.
bool CPartParams::SetName(const char* name) {
  if (name == nullptr) return false;
  const size_t length = strnlen(name, kNameSize);
  if (length >= static_cast<size_t>(kNameSize)) return false;
  for (int32_t i = 0; i < kNameSize; ++i) m_name[i] = static_cast<size_t>(i) < length ? name[i] : 0;
  MarkModified();
  return true;
}

bool CPartParams::SetKeyRangeUpper(int32_t key) {
  // The keys may not meet, so a range covers at least two keys. To move 20..40 up to 60..80 the
  // upper key must be set first, because 60 as lower key is refused while the upper one is 40.
  if (!InRange(key, 0, 127) || key <= m_keyRangeLower) return false;
  m_keyRangeUpper = Byte(key);
  MarkModified();
  return true;
}

bool CPartParams::SetKeyRangeLower(int32_t key) {
  // The mirror case: to move 60..80 down to 20..40 the lower key goes first.
  if (!InRange(key, 0, 127) || key >= m_keyRangeUpper) return false;
  m_keyRangeLower = Byte(key);
  MarkModified();
  return true;
}

bool CPartParams::SetRandomModDepth(int32_t offset) { return SetOffset(m_randomModDepth, offset, -63, 63); }
bool CPartParams::SetRandomModRate(int32_t offset) { return SetOffset(m_randomModRate, offset, -63, 63); }
bool CPartParams::SetStereoOff(int32_t flag) { return SetFlag(m_stereoOff, flag); }
bool CPartParams::SetVelocityAttackSens(int32_t offset) { return SetOffset(m_velocityAttackSens, offset, -63, 63); }
bool CPartParams::SetModWheelOff(int32_t flag) { return SetFlag(m_modWheelOff, flag); }

int32_t CPartParams::GetScaleTune(int32_t note) const { return InRange(note, 0, 11) ? m_scaleTune[note].Load() : 0; }

int32_t CPartParams::GetRhythmKeyCoarse(int32_t key) const {
  int32_t i = 0;
  return KeyIndex(key, i) ? m_rhythmKeyCoarse[i].Load() : 0;
}

int32_t CPartParams::GetRhythmKeyFine(int32_t key) const {
  int32_t i = 0;
  return KeyIndex(key, i) ? m_rhythmKeyFine[i].Load() : 0;
}

int32_t CPartParams::GetRhythmKeySpare(int32_t key) const {
  int32_t i = 0;
  return KeyIndex(key, i) ? m_rhythmKeySpare[i].Load() : 0;
}

int32_t CPartParams::GetRhythmKeyStereoOff(int32_t key) const {
  int32_t i = 0;
  return KeyIndex(key, i) ? m_rhythmKeyStereoOff[i].Load() : 0;
}

CPartParams::Name CPartParams::GetName() const {
  Name name{};
  for (int32_t i = 0; i < kNameSize; ++i) name.text[i] = m_name[i];
  return name;
}
