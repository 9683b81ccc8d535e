/*
 * Owns an array of rhythm sets and converts it to and from the packed big-endian bank form. Pack
 * and UnpackSet mirror each other: both hand each block to the field codec with the table rows
 * that m_firstRow gives for its kind, and both find the keys through the offsets in the set's
 * head. The two public loaders differ only in the limits they pass to LoadImage, which either
 * replaces the array or overwrites sets in place. A load that fails midway keeps what it has
 * unpacked so far.
 */
#include "soundlib/RhythmBank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/FileIo.h"
#include "soundlib/BankRecords.h"
#include "soundlib/FieldTable.h"

namespace {

using BankRecords::ReadU16;
using BankRecords::ReadU32;
using BankRecords::WriteU16;
using BankRecords::WriteU32;

// Offsets of the packed blocks within a set head.
constexpr uint32_t kHeadCommon = 0, kHeadBlock145 = 14, kHeadBlock52 = 92, kHeadBlock83 = 118;
// Ties the literal offsets to the codec's packed sizes. The blocks take 14, 78, 26 and 42 bytes
// and so end at 160, where the key offsets begin.
static_assert(kHeadBlock145 == kRhythmCommonPacked && kHeadBlock52 == kHeadBlock145 + kBlock145Packed &&
              kHeadBlock83 == kHeadBlock52 + kBlock52Packed &&
              CRhythmBank::kKeyOffsetsAt == kHeadBlock83 + kBlock83Packed);
// 88 offsets of 4 bytes after byte 160 fill the 512-byte head exactly.
static_assert(CRhythmBank::kKeyOffsetsAt + 4 * CRhythmSet::kKeys <= CRhythmBank::kHeadSize);

}  // namespace

// The rows must stand in the order of the Block enum, because m_firstRow is indexed by it.
CRhythmBank::CRhythmBank()
    : m_table(FieldTable()),
      m_firstRow{kRowRhythmCommon, kRowRhythmBlock145, kRowRhythmBlock52, kRowRhythmBlock83, kRowRhythmKey} {}

CRhythmBank::~CRhythmBank() { Free(); }

bool CRhythmBank::Allocate(uint16_t count) {
  // The old sets go first, so they are lost even when the new allocation fails.
  Free();
  return BankRecords::Allocate(m_sets, m_count, count);
}

// Leaves m_header as it was, so its count can outlive the sets it described.
void CRhythmBank::Free() {
  m_sets.reset();
  m_count = 0;
}

bool CRhythmBank::Fill(uint32_t first, uint32_t count, const CRhythmSet& source) {
  return BankRecords::Fill(m_sets.get(), m_count, first, count, source);
}

void CRhythmBank::PackHead(const CRhythmSet& set, uint8_t* head) const {
  const FieldDescriptor* t = m_table;
  CFieldCodec::Pack(head + kHeadCommon, t + m_firstRow[kCommon], set.Common().Data(), kRhythmCommonFields);
  CFieldCodec::Pack(head + kHeadBlock145, t + m_firstRow[kBlock145], set.Block145().Data(), kBlock145Fields);
  CFieldCodec::Pack(head + kHeadBlock52, t + m_firstRow[kBlock52], set.Block52().Data(), kBlock52Fields);
  CFieldCodec::Pack(head + kHeadBlock83, t + m_firstRow[kBlock83], set.Block83().Data(), kBlock83Fields);
}

// Refuses a range that runs past the array. The outputs are set only at the end, so a false return
// leaves both untouched.
bool CRhythmBank::Pack(std::unique_ptr<uint8_t[]>& out, size_t& outSize, uint32_t first, uint32_t count) const {
  // The sum is formed in 64 bits, as a large first plus count could wrap in 32 bits and pass.
  if (first > m_count || uint64_t{first} + count > m_count) return false;
  const size_t size = static_cast<size_t>(GetPackedSize(count));
  // The trailing parentheses clear the buffer, which supplies the header's zero fields that are
  // not written below.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]());
  if (!buffer) return false;
  uint8_t* form = buffer.get();
  // Nothing is cut off here, since the range check keeps count within the 16-bit m_count.
  WriteU16(form, static_cast<uint16_t>(count));
  WriteU32(form + 4, kHeaderSize);
  WriteU32(form + 8, kSetBytesWithoutOffsets);
  const uint32_t keysStart = kHeaderSize + kHeadSize * count;
  for (uint32_t i = 0; i < count; ++i) {
    const CRhythmSet& set = m_sets[first + i];
    uint8_t* head = form + kHeaderSize + kHeadSize * i;
    PackHead(set, head);
    for (int k = 0; k < CRhythmSet::kKeys; ++k) {
      // Keys follow all the heads, 121 bytes each. With count 2, key 3 of set 1 lies at 20 + 1024
      // + 10648 + 363 = 12055.
      const uint32_t offset = keysStart + kPackedKeysOfSet * i + kPackedKeySize * static_cast<uint32_t>(k);
      WriteU32(head + kKeyOffsetsAt + 4 * k, offset);
      CFieldCodec::Pack(form + offset, m_table + m_firstRow[kKey], set.Key(k)->Data(), kRhythmKeyFields);
    }
  }
  out = std::move(buffer);
  outSize = size;
  return true;
}

// Fills one set from its head and the keys that head points to. It trusts the caller to have
// checked that the whole head lies inside the data, and a bad key offset leaves the set partly
// overwritten.
bool CRhythmBank::UnpackSet(const uint8_t* data, size_t length, const uint8_t* head, uint32_t lowestKeyOffset,
                            CRhythmSet& set) const {
  const FieldDescriptor* t = m_table;
  CFieldCodec::Unpack(head + kHeadCommon, t + m_firstRow[kCommon], set.Common().Data(), kRhythmCommonFields);
  CFieldCodec::Unpack(head + kHeadBlock145, t + m_firstRow[kBlock145], set.Block145().Data(), kBlock145Fields);
  CFieldCodec::Unpack(head + kHeadBlock52, t + m_firstRow[kBlock52], set.Block52().Data(), kBlock52Fields);
  CFieldCodec::Unpack(head + kHeadBlock83, t + m_firstRow[kBlock83], set.Block83().Data(), kBlock83Fields);
  for (int k = 0; k < CRhythmSet::kKeys; ++k) {
    // Held in 64 bits so that adding the key size below cannot wrap for offsets near the 32-bit
    // limit.
    const uint64_t offset = ReadU32(head + kKeyOffsetsAt + 4 * k);
    if (offset < lowestKeyOffset || offset + kPackedKeySize > length) return false;
    CFieldCodec::Unpack(data + offset, t + m_firstRow[kKey], set.Key(k)->Data(), kRhythmKeyFields);
  }
  return true;
}

bool CRhythmBank::LoadImage(const uint8_t* data, size_t length, bool intoExisting, uint32_t first,
                            uint32_t lowestKeyOffset) {
  if (data == nullptr || length < kHeaderSize) return false;
  const uint16_t n = ReadU16(data);
  // Covers the heads only. Each key's place is checked on its own in UnpackSet, as the offsets may
  // point to keys in any order.
  if (length < kHeaderSize + uint64_t{kHeadSize} * n) return false;
  if (!intoExisting) {
    if (!Allocate(n)) return false;
    // Only a replacing load takes over the header; loading into existing sets keeps the one
    // already held.
    std::memcpy(m_header.data(), data, kHeaderSize);
  }
  // After a replacing load the array holds just n sets, so first must be 0 there.
  if (uint64_t{first} + n > m_count) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* head = data + kHeaderSize + size_t{kHeadSize} * i;
    if (!UnpackSet(data, length, head, lowestKeyOffset, m_sets[first + i])) return false;
  }
  PrintListing();
  return true;
}

bool CRhythmBank::LoadFromMem(const uint8_t* data, size_t length, bool intoExisting, uint32_t first) {
  // A lowest offset of 0 leaves only the end of the data as a limit for the keys.
  return LoadImage(data, length, intoExisting, first, 0);
}

bool CRhythmBank::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, static_cast<size_t>(kMaxPackedSize), data)) return false;
  // Key offsets count from the start of the file; one that points into the
  // bank header is refused, as it would lie before the data that follows it.
  return LoadImage(data.data(), data.size(), false, 0, kHeaderSize);
}

void CRhythmBank::PrintListing() const {
  // The header may name more sets than the array holds, for example after Allocate with a smaller
  // count, so m_count bounds the loop.
  const uint32_t listed = std::min<uint32_t>(ReadU16(m_header.data()), m_count);
  char name[13];
  for (uint32_t s = 0; s < listed; ++s) {
    for (int k = 0; k < CRhythmSet::kKeys; ++k) {
      m_sets[s].Key(k)->GetName(name);
      std::printf("%02d: %s\n", k, name);
    }
  }
}
