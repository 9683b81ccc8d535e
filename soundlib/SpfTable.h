#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Key splits: per wave number (entry), items of (upper key, WPF record index)
// in ascending order of upper key.
class CSpfTable {
 public:
  struct Item {
    uint8_t upperKey = 0;
    uint16_t value = 0;
  };
  struct Entry {
    uint8_t head[13] = {};  // kept with the entry, read by nothing else
    std::vector<Item> items;
  };
  static constexpr uint32_t kHeaderSize = 12;
  static constexpr uint32_t kEntryHeadSize = 16;
  static constexpr uint32_t kItemSize = 4;
  // What Lookup gives when there is no record to give (never a valid index).
  static constexpr uint16_t kNoRecord = 0xFFFF;
  // SPF files are small; this bounds what LoadFromFile reads.
  static constexpr size_t kMaxFileSize = 16u * 1024 * 1024;

  CSpfTable() = default;
  ~CSpfTable() = default;
  CSpfTable(const CSpfTable&) = delete;
  CSpfTable& operator=(const CSpfTable&) = delete;

  // False when the table already holds data, the data end too early, or an
  // entry's length is below 16 or not 16 plus whole items; a failed load
  // leaves the table empty.
  bool LoadFromMem(const uint8_t* buffer, size_t length);
  bool LoadFromFile(const std::string& path);

  bool IsLoaded() const { return m_loaded; }
  uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_entries.size()); }
  const Entry* GetEntry(uint32_t index) const;
  // The value of the first item whose upper key is at or above the key; above
  // every upper key the first item's value. kNoRecord for an unknown entry or
  // an entry without items.
  uint16_t Lookup(uint32_t entry, int key) const;

  // The stored form of entries, for writers of SPF data (the unused words 0).
  static std::vector<uint8_t> Serialize(const std::vector<Entry>& entries);

 private:
  bool m_loaded = false;
  std::vector<Entry> m_entries;
};
