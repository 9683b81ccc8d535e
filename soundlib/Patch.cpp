/*
 * Fills new patch blocks with the default image of their kind and lets a whole patch be handled as
 * one flat run of bytes. Byte access, saving and loading all use the block offsets from the
 * header, so these paths have to change together. Comparison goes block by block instead.
 */
#include "soundlib/Patch.h"

// The image pointer carries no length, so a kind that doesn't match the class would still compile.
CPatchCommon::CPatchCommon() : CFieldBlock(DefaultImage(FieldBlockKind::PatchCommon)) {}
CPatchBlock145::CPatchBlock145() : CFieldBlock(DefaultImage(FieldBlockKind::Block145)) {}
CPatchBlock52::CPatchBlock52() : CFieldBlock(DefaultImage(FieldBlockKind::Block52)) {}
CPatchBlock83::CPatchBlock83() : CFieldBlock(DefaultImage(FieldBlockKind::Block83)) {}
CPatchPartialRanges::CPatchPartialRanges() : CFieldBlock(DefaultImage(FieldBlockKind::PartialRanges)) {}
CPatchPartial::CPatchPartial() : CFieldBlock(DefaultImage(FieldBlockKind::PatchPartial)) {}

// Bytes 0 to 3, the type, level and two settings, keep their values.
void CPatchBlock52::ClearValues() {
  for (int k = 0; k < 12; ++k) SetValue(k, 0);
}

void CPatchBlock83::ClearValues() {
  for (int k = 0; k < 20; ++k) SetValue(k, 0);
}

uint32_t CPatchPartial::GetValue39Letter() const {
  // The mask keeps the index within the four letters: a byte of 6 gives 6 & 3 = 2, so 'U'.
  static constexpr uint8_t kLetters[4] = {'I', 'E', 'U', 'S'};
  // The byte may hold anything after an unchecked set or a raw image load.
  return kLetters[m_data[39] & 3];
}

uint8_t* CPatch::BytePointer(int offset) {
  if (offset < 0 || offset >= kWorkingSize) return nullptr;
  // Each test relies on the ones before it, so the offsets must be checked in ascending order.
  if (offset < kBlock145Offset) return m_common.Data() + offset;
  if (offset < kBlock52Offset) return m_block145.Data() + (offset - kBlock145Offset);
  if (offset < kBlock83Offset) return m_block52.Data() + (offset - kBlock52Offset);
  if (offset < kRangesOffset) return m_block83.Data() + (offset - kBlock83Offset);
  if (offset < kPartialOffset) return m_ranges.Data() + (offset - kRangesOffset);
  // Offset 700 leaves 300, which is partial 2 (300 / 137), byte 26 (300 % 137).
  const int rest = offset - kPartialOffset;
  return m_partials[rest / kPatchPartialFields].Data() + rest % kPatchPartialFields;
}

uint32_t CPatch::GetByte(int offset) const {
  const uint8_t* byte = const_cast<CPatch*>(this)->BytePointer(offset);
  return byte != nullptr ? *byte : 0u;
}

void CPatch::SetByte(int offset, uint32_t value) {
  uint8_t* byte = BytePointer(offset);
  if (byte != nullptr) *byte = static_cast<uint8_t>(value);
}

void CPatch::SaveImage(uint8_t* out) const {
  m_common.SaveImage(out);
  m_block145.SaveImage(out + kBlock145Offset);
  m_block52.SaveImage(out + kBlock52Offset);
  m_block83.SaveImage(out + kBlock83Offset);
  m_ranges.SaveImage(out + kRangesOffset);
  for (int p = 0; p < kPartials; ++p) m_partials[p].SaveImage(out + kPartialOffset + kPatchPartialFields * p);
}

void CPatch::LoadImage(const uint8_t* in) {
  m_common.LoadImage(in);
  m_block145.LoadImage(in + kBlock145Offset);
  m_block52.LoadImage(in + kBlock52Offset);
  m_block83.LoadImage(in + kBlock83Offset);
  m_ranges.LoadImage(in + kRangesOffset);
  for (int p = 0; p < kPartials; ++p) m_partials[p].LoadImage(in + kPartialOffset + kPatchPartialFields * p);
}

bool CPatch::operator==(const CPatch& other) const {
  if (!(m_common == other.m_common && m_block145 == other.m_block145 && m_block52 == other.m_block52 &&
        m_block83 == other.m_block83 && m_ranges == other.m_ranges)) {
    return false;
  }
  // Partials that are switched off count too.
  for (int p = 0; p < kPartials; ++p) {
    if (!(m_partials[p] == other.m_partials[p])) return false;
  }
  return true;
}
