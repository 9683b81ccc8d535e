#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "soundlib/FieldCodec.h"
#include "soundlib/RhythmSet.h"

// An array of rhythm sets with the packed bank form that carries them:
//   0 count n (u16 BE), 2 zero, 4 header size 20 (u32 BE), 8 bytes of one set
//   without its offsets 10808 (u32 BE), 12 eight zeros,
//   20 n set heads of 512 bytes (the four packed blocks, then 88 key offsets
//   counted from the start of the form), then the 88 packed keys of each set.
class CRhythmBank {
 public:
  static constexpr uint32_t kHeaderSize = 20;
  static constexpr uint32_t kHeadSize = 512;
  static constexpr uint32_t kKeyOffsetsAt = 160;
  static constexpr uint32_t kPackedKeySize = kRhythmKeyPacked;
  static constexpr uint32_t kPackedKeysOfSet = CRhythmSet::kKeys * kPackedKeySize;  // 10648
  static constexpr uint32_t kPackedSetSize = kHeadSize + kPackedKeysOfSet;          // 11160
  static constexpr uint32_t kSetBytesWithoutOffsets = 160 + kPackedKeysOfSet;       // 10808
  static constexpr uint64_t kMaxPackedSize = kHeaderSize + uint64_t{kPackedSetSize} * 65535;

  CRhythmBank();
  ~CRhythmBank();
  CRhythmBank(const CRhythmBank&) = delete;
  CRhythmBank& operator=(const CRhythmBank&) = delete;

  bool Allocate(uint16_t count);
  void Free();
  bool Fill(uint32_t first, uint32_t count, const CRhythmSet& source);

  static uint64_t GetPackedSize(uint32_t count) { return uint64_t{kPackedSetSize} * count + kHeaderSize; }
  // Packs sets first .. first + count - 1 into a new buffer owned by the caller.
  bool Pack(std::unique_ptr<uint8_t[]>& out, size_t& outSize, uint32_t first, uint32_t count) const;
  // Both loaders print one line per loaded key on standard output.
  bool LoadFromMem(const uint8_t* data, size_t length, bool intoExisting, uint32_t first);
  bool LoadFromFile(const std::string& path);

  uint16_t GetCount() const { return m_count; }
  CRhythmSet* GetRecord(uint32_t index) { return index < m_count ? &m_sets[index] : nullptr; }
  const CRhythmSet* GetRecord(uint32_t index) const { return index < m_count ? &m_sets[index] : nullptr; }
  const std::array<uint8_t, kHeaderSize>& GetHeader() const { return m_header; }

 private:
  enum Block { kCommon, kBlock145, kBlock52, kBlock83, kKey, kBlockKinds };

  bool LoadImage(const uint8_t* data, size_t length, bool intoExisting, uint32_t first, uint32_t lowestKeyOffset);
  bool UnpackSet(const uint8_t* data, size_t length, const uint8_t* head, uint32_t lowestKeyOffset,
                 CRhythmSet& set) const;
  void PackHead(const CRhythmSet& set, uint8_t* head) const;
  void PrintListing() const;

  std::array<uint8_t, kHeaderSize> m_header{};
  std::unique_ptr<CRhythmSet[]> m_sets;
  uint16_t m_count = 0;
  const FieldDescriptor* m_table;
  std::array<int, kBlockKinds> m_firstRow;
};
