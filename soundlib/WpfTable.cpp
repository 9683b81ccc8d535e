/*
 * Decodes a big-endian table of sample records from memory or a file, and encodes records back
 * into the same layout. Both file loads end in the memory parser, and the overloads taking a ROM
 * size parse first and then run ValidatePositions over the result. A table fills once: after a
 * success m_loaded turns further loads away.
 */
#include "soundlib/WpfTable.h"

#include "platform/FileIo.h"

namespace {

uint16_t Read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

uint32_t Read32(const uint8_t* at) {
  // Each byte is widened before its shift, because a plain byte promotes to int and 0x80 or more
  // moved up 24 bits would run into the sign.
  return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 | static_cast<uint32_t>(at[2]) << 8 |
         at[3];
}

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

WpfRecord ReadRecord(const uint8_t* at) {
  WpfRecord record;
  record.byte0 = at[0];
  record.loopMode = at[1];
  record.rootKey = at[2];
  for (int i = 0; i < 3; ++i) record.bytes3to5[i] = at[3 + i];
  record.fineTune = Read16(at + 6);
  record.secondTune = Read16(at + 8);
  record.recordingRate = Read16(at + 10);
  record.start = Read32(at + 12);
  record.loopStart = Read32(at + 16);
  record.end = Read32(at + 20);
  return record;
}

}  // namespace

bool CWpfTable::LoadFromMem(const uint8_t* buffer, size_t length) {
  if (m_loaded || buffer == nullptr || length < kHeaderSize) return false;
  const uint32_t count = Read16(buffer);
  // A count of 2 needs 12 + 2 * 24 = 60 bytes; 59 are refused before m_records is touched.
  if (kHeaderSize + static_cast<uint64_t>(count) * kRecordSize > length) return false;
  m_records.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    m_records[i] = ReadRecord(buffer + kHeaderSize + kRecordSize * i);
  }
  m_loaded = true;
  return true;
}

bool CWpfTable::LoadFromFile(const std::string& path) {
  if (m_loaded) return false;
  std::vector<uint8_t> data;
  // The count field bounds the table; anything after the records is ignored,
  // so a file may be larger than the bound only by what nobody reads.
  if (!ReadWholeFile(path, kMaxFileSize + 1024 * 1024, data)) return false;
  return LoadFromMem(data.data(), data.size());
}

bool CWpfTable::LoadFromMem(const uint8_t* buffer, size_t length, uint64_t romBytes) {
  if (!LoadFromMem(buffer, length)) return false;
  // The number of failed records is dropped here: the load succeeds even if all fail, and IsWave
  // tells them apart.
  ValidatePositions(romBytes);
  return true;
}

bool CWpfTable::LoadFromFile(const std::string& path, uint64_t romBytes) {
  if (!LoadFromFile(path)) return false;
  ValidatePositions(romBytes);
  return true;
}

bool CWpfTable::PositionsFit(const WpfRecord& record, uint64_t romBytes) {
  // The chain bounds all three positions through end alone. With romBytes 10, an end of 9 fits and
  // 10 does not.
  return record.start >= 1 && record.start <= record.loopStart && record.loopStart <= record.end &&
         record.end < romBytes;
}

uint32_t CWpfTable::ValidatePositions(uint64_t romBytes) {
  uint32_t failed = 0;
  for (WpfRecord& record : m_records) {
    if (PositionsFit(record, romBytes)) continue;
    // A failed record keeps its index, so the others do not shift. Start 0 is the mark IsWave
    // tests, and it makes the record fail again if validated twice.
    record.start = 0;
    record.loopStart = 0;
    record.end = 0;
    record.loopMode = kSilentLoopMode;
    ++failed;
  }
  return failed;
}

const WpfRecord* CWpfTable::GetRecord(uint32_t index) const {
  return index < m_records.size() ? &m_records[index] : nullptr;
}

bool CWpfTable::IsWave(uint32_t index) const {
  const WpfRecord* record = GetRecord(index);
  return record != nullptr && record->start != 0;
}

std::vector<uint8_t> CWpfTable::Serialize(const std::vector<WpfRecord>& records) {
  // The zero fill supplies header bytes 2 to 11, which nothing below writes.
  std::vector<uint8_t> out(kHeaderSize + kRecordSize * records.size(), 0);
  Put16(out.data(), static_cast<uint16_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    uint8_t* at = out.data() + kHeaderSize + kRecordSize * i;
    const WpfRecord& r = records[i];
    at[0] = r.byte0;
    at[1] = r.loopMode;
    at[2] = r.rootKey;
    for (int b = 0; b < 3; ++b) at[3 + b] = r.bytes3to5[b];
    Put16(at + 6, r.fineTune);
    Put16(at + 8, r.secondTune);
    Put16(at + 10, r.recordingRate);
    Put32(at + 12, r.start);
    Put32(at + 16, r.loopStart);
    Put32(at + 20, r.end);
  }
  return out;
}
