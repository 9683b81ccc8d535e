#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One sample record of the WPF table, in native order.
struct WpfRecord {
  uint8_t byte0 = 0;           // not used
  uint8_t loopMode = 0;        // how the generator and the decoder play the wave
  uint8_t rootKey = 0;         // the note at which the sample sounds at its recorded pitch
  uint8_t bytes3to5[3] = {};   // not used
  uint16_t fineTune = 1024;    // (value - 1024) x 0.1 cent
  uint16_t secondTune = 1024;  // (value - 1024) x 0.1 cent, handed to the generator
  uint16_t recordingRate = 0;  // units of 100 Hz
  uint32_t start = 0;          // sample positions in the wave ROM image
  uint32_t loopStart = 0;
  uint32_t end = 0;
};

// The sample records of one wave set: a 12-byte header whose first two bytes
// are the big-endian record count, then records of 24 big-endian bytes.
class CWpfTable {
 public:
  static constexpr uint32_t kHeaderSize = 12;
  static constexpr uint32_t kRecordSize = 24;
  static constexpr size_t kMaxFileSize = kHeaderSize + 65535u * kRecordSize;
  // Loop mode of a record that failed validation: the decoder decodes nothing.
  static constexpr uint8_t kSilentLoopMode = 3;

  CWpfTable() = default;
  ~CWpfTable() = default;
  CWpfTable(const CWpfTable&) = delete;
  CWpfTable& operator=(const CWpfTable&) = delete;

  // False when already loaded or the data end before the n records.
  bool LoadFromMem(const uint8_t* buffer, size_t length);
  bool LoadFromFile(const std::string& path);
  // Loads and at once checks every record against the wave set's ROM size.
  bool LoadFromMem(const uint8_t* buffer, size_t length, uint64_t romBytes);
  bool LoadFromFile(const std::string& path, uint64_t romBytes);

  // The decoder trusts a record's positions, so a record must keep every read
  // inside its ROM: 1 <= start <= loop start <= end < romBytes. A record that
  // fails becomes no wave (positions 0, a loop mode that decodes nothing).
  // romBytes 0 (the wave set's ROM was not loaded) fails every record.
  // Returns the number of records that failed.
  uint32_t ValidatePositions(uint64_t romBytes);
  static bool PositionsFit(const WpfRecord& record, uint64_t romBytes);

  bool IsLoaded() const { return m_loaded; }
  uint32_t GetRecordCount() const { return static_cast<uint32_t>(m_records.size()); }
  // The record, or none for an index at or beyond the count.
  const WpfRecord* GetRecord(uint32_t index) const;
  // A record that is present and plays (has not been turned into no wave).
  bool IsWave(uint32_t index) const;

  // The table's stored form, for writers of WPF data.
  static std::vector<uint8_t> Serialize(const std::vector<WpfRecord>& records);

 private:
  bool m_loaded = false;
  std::vector<WpfRecord> m_records;
};
