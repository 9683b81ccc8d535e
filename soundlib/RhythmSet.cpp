/*
 * Gives a rhythm set a flat byte view over its separate blocks. BytePointer maps an offset in the
 * working image to the block that holds it, and GetByte and SetByte go through it, while SaveImage
 * and LoadImage copy block by block to the same offsets. The common block and the keys start from
 * default images.
 */
#include "soundlib/RhythmSet.h"

CRhythmCommon::CRhythmCommon() : CFieldBlock(DefaultImage(FieldBlockKind::RhythmCommon)) {}
CRhythmKey::CRhythmKey() : CFieldBlock(DefaultImage(FieldBlockKind::RhythmKey)) {}

uint32_t CRhythmKey::GetWaveValue1Letter(int l) const {
  // The mask keeps the index within the four letters, so a stored 6 reads as 2 and gives U.
  static constexpr uint8_t kLetters[4] = {'I', 'E', 'U', 'S'};
  // The byte may hold anything after an unchecked set or a raw image load.
  return kLetters[m_data[Layer(l, 1)] & 3];
}

// The tests run in ascending order, so each needs only its block's upper end. Offset 500 leaves a
// rest of 202, which is byte 9 of key 1 at 193 bytes per key.
uint8_t* CRhythmSet::BytePointer(int offset) {
  if (offset < 0 || offset >= kWorkingSize) return nullptr;
  if (offset < kBlock145Offset) return m_common.Data() + offset;
  if (offset < kBlock52Offset) return m_block145.Data() + (offset - kBlock145Offset);
  if (offset < kBlock83Offset) return m_block52.Data() + (offset - kBlock52Offset);
  if (offset < kKeyOffset) return m_block83.Data() + (offset - kBlock83Offset);
  const int rest = offset - kKeyOffset;
  return m_keys[rest / kRhythmKeyFields].Data() + rest % kRhythmKeyFields;
}

uint32_t CRhythmSet::GetByte(int offset) const {
  // The cast lets the const reader share BytePointer; the byte is only read through it.
  const uint8_t* byte = const_cast<CRhythmSet*>(this)->BytePointer(offset);
  return byte != nullptr ? *byte : 0u;
}

void CRhythmSet::SetByte(int offset, uint32_t value) {
  uint8_t* byte = BytePointer(offset);
  // An offset outside the image is ignored, and a value above 255 keeps its low 8 bits.
  if (byte != nullptr) *byte = static_cast<uint8_t>(value);
}

void CRhythmSet::SaveImage(uint8_t* out) const {
  m_common.SaveImage(out);
  m_block145.SaveImage(out + kBlock145Offset);
  m_block52.SaveImage(out + kBlock52Offset);
  m_block83.SaveImage(out + kBlock83Offset);
  for (int k = 0; k < kKeys; ++k) m_keys[k].SaveImage(out + kKeyOffset + kRhythmKeyFields * k);
}

void CRhythmSet::LoadImage(const uint8_t* in) {
  m_common.LoadImage(in);
  m_block145.LoadImage(in + kBlock145Offset);
  m_block52.LoadImage(in + kBlock52Offset);
  m_block83.LoadImage(in + kBlock83Offset);
  for (int k = 0; k < kKeys; ++k) m_keys[k].LoadImage(in + kKeyOffset + kRhythmKeyFields * k);
}

bool CRhythmSet::operator==(const CRhythmSet& other) const {
  if (!(m_common == other.m_common && m_block145 == other.m_block145 && m_block52 == other.m_block52 &&
        m_block83 == other.m_block83)) {
    return false;
  }
  for (int k = 0; k < kKeys; ++k) {
    if (!(m_keys[k] == other.m_keys[k])) return false;
  }
  return true;
}
