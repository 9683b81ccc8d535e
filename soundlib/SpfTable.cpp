/*
 * Reads key split data into entries, finds the value for a key, and writes entries back to the
 * same big-endian form. That form is a 12-byte header with the entry count, one 8-byte pair per
 * entry whose second word is the entry's length, then the entries themselves. A table is filled
 * once; later loads are refused.
 */
#include "soundlib/SpfTable.h"

#include <cstring>

#include "platform/FileIo.h"

namespace {

uint32_t BigEndian16(const uint8_t* at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }

uint32_t BigEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
         at[3];
}

}  // namespace

bool CSpfTable::LoadFromMem(const uint8_t* buffer, size_t length) {
  if (m_loaded || buffer == nullptr || length < kHeaderSize) return false;
  const uint32_t count = BigEndian16(buffer);
  // Kept in 64 bits, so adding a 32-bit entry length read from the data cannot wrap past the
  // bounds checks.
  uint64_t position = kHeaderSize + 8ull * count;
  if (position > length) return false;
  std::vector<Entry> entries(count);
  for (uint32_t e = 0; e < count; ++e) {
    const uint64_t entryLength = BigEndian32(buffer + kHeaderSize + 8ull * e + 4);
    // A length that is not a head plus whole items would put every later
    // entry out of step.
    if (entryLength < kEntryHeadSize || (entryLength - kEntryHeadSize) % kItemSize != 0) {
      return false;
    }
    if (position + entryLength > length) return false;
    const uint8_t* at = buffer + position;
    // Copies 13 of the 16 head bytes; the other three are skipped.
    std::memcpy(entries[e].head, at, sizeof entries[e].head);
    const uint64_t items = (entryLength - kEntryHeadSize) / kItemSize;
    entries[e].items.resize(items);
    for (uint64_t i = 0; i < items; ++i) {
      const uint8_t* item = at + kEntryHeadSize + kItemSize * i;
      entries[e].items[i].upperKey = item[0];
      // Byte 1 of an item is not read; the value is in bytes 2 and 3.
      entries[e].items[i].value = static_cast<uint16_t>(BigEndian16(item + 2));
    }
    position += entryLength;
  }
  // Members change only after every entry has passed, so a failed load leaves nothing behind and
  // can be tried again.
  m_entries = std::move(entries);
  m_loaded = true;
  return true;
}

bool CSpfTable::LoadFromFile(const std::string& path) {
  if (m_loaded) return false;
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, kMaxFileSize, data)) return false;
  return LoadFromMem(data.data(), data.size());
}

const CSpfTable::Entry* CSpfTable::GetEntry(uint32_t index) const {
  return index < m_entries.size() ? &m_entries[index] : nullptr;
}

uint16_t CSpfTable::Lookup(uint32_t entry, int key) const {
  const Entry* found = GetEntry(entry);
  if (found == nullptr || found->items.empty()) return kNoRecord;
  for (const Item& item : found->items) {
    // With upper keys 59 and 127, key 59 takes the first item and key 60 the second. The first
    // match wins, so the items must ascend.
    if (item.upperKey >= key) return item.value;
  }
  return found->items.front().value;
}

std::vector<uint8_t> CSpfTable::Serialize(const std::vector<Entry>& entries) {
  std::vector<uint8_t> out(kHeaderSize + 8 * entries.size(), 0);
  out[0] = static_cast<uint8_t>(entries.size() >> 8);
  out[1] = static_cast<uint8_t>(entries.size());
  for (size_t e = 0; e < entries.size(); ++e) {
    const uint32_t length = static_cast<uint32_t>(kEntryHeadSize + kItemSize * entries[e].items.size());
    uint8_t* pair = out.data() + kHeaderSize + 8 * e;
    // Written before the resize below, which may move the buffer and leave pair dangling.
    for (int i = 0; i < 4; ++i) pair[4 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    const size_t at = out.size();
    out.resize(at + length, 0);
    std::memcpy(out.data() + at, entries[e].head, sizeof entries[e].head);
    for (size_t i = 0; i < entries[e].items.size(); ++i) {
      uint8_t* item = out.data() + at + kEntryHeadSize + kItemSize * i;
      item[0] = entries[e].items[i].upperKey;
      item[2] = static_cast<uint8_t>(entries[e].items[i].value >> 8);
      item[3] = static_cast<uint8_t>(entries[e].items[i].value);
    }
  }
  return out;
}
