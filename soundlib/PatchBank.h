#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "soundlib/FieldCodec.h"
#include "soundlib/Patch.h"

// An array of patches with the packed bank form that carries them in the
// preset data and the user files:
//   0 count n (u16 BE), 2 zero, 4 header size 14 (u32 BE), 8 record size 574 (u32 BE),
//   12 zero, 14 the n packed records.
class CPatchBank {
 public:
  static constexpr uint32_t kHeaderSize = 14;
  static constexpr uint32_t kRecordSize = CPatch::kPackedSize;
  // The largest well-formed bank form: 65535 records.
  static constexpr uint64_t kMaxPackedSize = kHeaderSize + uint64_t{kRecordSize} * 65535;

  CPatchBank();
  ~CPatchBank();
  CPatchBank(const CPatchBank&) = delete;
  CPatchBank& operator=(const CPatchBank&) = delete;

  bool Allocate(uint16_t count);
  void Free();
  bool Fill(uint32_t first, uint32_t count, const CPatch& source);

  static uint64_t GetPackedSize(uint32_t count) { return uint64_t{kRecordSize} * count + kHeaderSize; }
  // Packs records first .. first + count - 1 into a new buffer owned by the caller.
  bool Pack(std::unique_ptr<uint8_t[]>& out, size_t& outSize, uint32_t first, uint32_t count) const;
  bool LoadFromMem(const uint8_t* data, size_t length, bool intoExisting, uint32_t first);
  bool LoadFromFile(const std::string& path);

  uint16_t GetCount() const { return m_count; }
  // A record, or nullptr outside the bank.
  CPatch* GetRecord(uint32_t index) { return index < m_count ? &m_records[index] : nullptr; }
  const CPatch* GetRecord(uint32_t index) const { return index < m_count ? &m_records[index] : nullptr; }
  const std::array<uint8_t, kHeaderSize>& GetHeader() const { return m_header; }

  // One record to and from its 574 packed bytes with this bank's descriptor lists.
  void PackRecord(const CPatch& patch, uint8_t* packed) const;
  void UnpackRecord(const uint8_t* packed, CPatch& patch) const;

 private:
  enum Block { kCommon, kBlock145, kBlock52, kBlock83, kRanges, kPartial, kBlockKinds };

  std::array<uint8_t, kHeaderSize> m_header{};
  std::unique_ptr<CPatch[]> m_records;
  uint16_t m_count = 0;
  const FieldDescriptor* m_table;
  std::array<int, kBlockKinds> m_firstRow;
};
