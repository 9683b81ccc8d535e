/*
 * Converts an array of patches to and from the packed bank form, in memory or from a file. Each
 * record is split into blocks, and CFieldCodec codes every block with its own run of rows from the
 * shared descriptor table, starting at the row that m_firstRow gives. The bulk calls check sizes
 * and ranges first and then handle one record at a time through PackRecord or UnpackRecord, which
 * must agree on where each block lies.
 */
#include "soundlib/PatchBank.h"

#include <algorithm>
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

}  // namespace

CPatchBank::CPatchBank()
    : m_table(FieldTable()), m_firstRow{kRowPatchCommon,  kRowPatchBlock145,      kRowPatchBlock52,
                                        kRowPatchBlock83, kRowPatchPartialRanges, kRowPatchPartial} {}

CPatchBank::~CPatchBank() { Free(); }

// The old records are released before the new array is requested, so a failed call does not bring
// them back.
bool CPatchBank::Allocate(uint16_t count) {
  Free();
  return BankRecords::Allocate(m_records, m_count, count);
}

void CPatchBank::Free() {
  m_records.reset();
  m_count = 0;
}

bool CPatchBank::Fill(uint32_t first, uint32_t count, const CPatch& source) {
  return BankRecords::Fill(m_records.get(), m_count, first, count, source);
}

// Writes blocks at fixed offsets and checks nothing, so packed must have room for a whole record
// of kRecordSize bytes.
void CPatchBank::PackRecord(const CPatch& patch, uint8_t* packed) const {
  const FieldDescriptor* t = m_table;
  CFieldCodec::Pack(packed, t + m_firstRow[kCommon], patch.Common().Data(), kPatchCommonFields);
  CFieldCodec::Pack(packed + CPatch::kPackedBlock145, t + m_firstRow[kBlock145], patch.Block145().Data(),
                    kBlock145Fields);
  CFieldCodec::Pack(packed + CPatch::kPackedBlock52, t + m_firstRow[kBlock52], patch.Block52().Data(), kBlock52Fields);
  CFieldCodec::Pack(packed + CPatch::kPackedBlock83, t + m_firstRow[kBlock83], patch.Block83().Data(), kBlock83Fields);
  CFieldCodec::Pack(packed + CPatch::kPackedRanges, t + m_firstRow[kRanges], patch.Ranges().Data(),
                    kPartialRangesFields);
  // The partials share one descriptor list and differ just in position: partial p starts
  // kPatchPartialPacked * p bytes after kPackedPartial.
  for (int p = 0; p < CPatch::kPartials; ++p) {
    CFieldCodec::Pack(packed + CPatch::kPackedPartial + kPatchPartialPacked * p, t + m_firstRow[kPartial],
                      patch.Partial(p).Data(), kPatchPartialFields);
  }
}

// Mirrors PackRecord block for block; an offset, first row or field count changed in one must
// change in the other, or stored records decode into the wrong fields.
void CPatchBank::UnpackRecord(const uint8_t* packed, CPatch& patch) const {
  const FieldDescriptor* t = m_table;
  CFieldCodec::Unpack(packed, t + m_firstRow[kCommon], patch.Common().Data(), kPatchCommonFields);
  CFieldCodec::Unpack(packed + CPatch::kPackedBlock145, t + m_firstRow[kBlock145], patch.Block145().Data(),
                      kBlock145Fields);
  CFieldCodec::Unpack(packed + CPatch::kPackedBlock52, t + m_firstRow[kBlock52], patch.Block52().Data(),
                      kBlock52Fields);
  CFieldCodec::Unpack(packed + CPatch::kPackedBlock83, t + m_firstRow[kBlock83], patch.Block83().Data(),
                      kBlock83Fields);
  CFieldCodec::Unpack(packed + CPatch::kPackedRanges, t + m_firstRow[kRanges], patch.Ranges().Data(),
                      kPartialRangesFields);
  for (int p = 0; p < CPatch::kPartials; ++p) {
    CFieldCodec::Unpack(packed + CPatch::kPackedPartial + kPatchPartialPacked * p, t + m_firstRow[kPartial],
                        patch.Partial(p).Data(), kPatchPartialFields);
  }
}

bool CPatchBank::Pack(std::unique_ptr<uint8_t[]>& out, size_t& outSize, uint32_t first, uint32_t count) const {
  // The sum is taken in 64 bits because first 1 with count 0xFFFFFFFF would wrap to 0 in 32 bits
  // and pass. Passing also proves that count fits the 16-bit header field.
  if (first > m_count || uint64_t{first} + count > m_count) return false;
  const size_t size = static_cast<size_t>(GetPackedSize(count));
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]());
  if (!buffer) return false;
  WriteU16(buffer.get(), static_cast<uint16_t>(count));
  WriteU16(buffer.get() + 2, 0);
  WriteU32(buffer.get() + 4, kHeaderSize);
  WriteU32(buffer.get() + 8, kRecordSize);
  WriteU16(buffer.get() + 12, 0);
  for (uint32_t i = 0; i < count; ++i) {
    PackRecord(m_records[first + i], buffer.get() + kHeaderSize + size_t{kRecordSize} * i);
  }
  // The outputs are assigned last, so a refused range or failed allocation leaves the caller's
  // buffer and size as they were.
  out = std::move(buffer);
  outSize = size;
  return true;
}

// With intoExisting the bank keeps its size and header, and records from first onward are
// overwritten. Without it the bank is replaced by one of n records, so first has to be 0 to pass
// the range check.
bool CPatchBank::LoadFromMem(const uint8_t* data, size_t length, bool intoExisting, uint32_t first) {
  if (data == nullptr || length < kHeaderSize) return false;
  const uint16_t n = ReadU16(data);
  // Bytes beyond the last record are tolerated. Two records need 14 + 2 * 574 = 1162 bytes, so
  // 1161 is refused and 1200 is accepted.
  if (length < GetPackedSize(n)) return false;
  if (!intoExisting) {
    if (!Allocate(n)) return false;
    std::memcpy(m_header.data(), data, kHeaderSize);
  }
  if (uint64_t{first} + n > m_count) return false;
  // Records follow the 14-byte header at a fixed stride; the header's offset
  // and record-size fields are not consulted.
  for (uint32_t i = 0; i < n; ++i) {
    UnpackRecord(data + kHeaderSize + size_t{kRecordSize} * i, m_records[first + i]);
  }
  return true;
}

bool CPatchBank::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, static_cast<size_t>(kMaxPackedSize) + 65536, data)) return false;
  // The record size sits at offset 8 of the header, so the length must be known before it is read.
  if (data.size() < kHeaderSize) return false;
  // Records are read at the fixed 574-byte stride, so a file that claims any
  // other record size is refused rather than read past its records.
  if (ReadU32(data.data() + 8) != kRecordSize) return false;
  return LoadFromMem(data.data(), data.size(), false, 0);
}
