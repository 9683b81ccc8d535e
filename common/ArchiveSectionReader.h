#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Reads sections out of the base data file: a 428-byte header with the section
// table and a 256-entry block permutation, then the sections, each stored with
// its bytes permuted within every 256-byte block. The engine reads its wave ROM
// images through this; it knows nothing else of the sound library.
class CArchiveSectionReader {
 public:
  static constexpr uint32_t kHeaderSize = 428;
  static constexpr uint32_t kMaxGroups = 5;
  enum : uint32_t { kSection0 = 0, kPatchSection = 1, kRhythmSection = 2, kSpfSection = 3, kWpfSection = 4, kRomSection = 5 };

  CArchiveSectionReader() = default;
  ~CArchiveSectionReader() { Close(); }
  CArchiveSectionReader(const CArchiveSectionReader&) = delete;
  CArchiveSectionReader& operator=(const CArchiveSectionReader&) = delete;

  // True when the file opens and exactly 428 header bytes are read.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  uint32_t GroupCount() const { return ReadU32(304); }
  // File position of a section (428 + its offset field); 428 for an unknown kind or group.
  uint64_t SectionOffset(uint32_t kind, uint32_t group) const;
  // The section's size field; 0 for an unknown kind or group.
  uint32_t SectionSize(uint32_t kind, uint32_t group) const;

  // Plain bytes [offset, offset + length) of a section into `to`. The offset is
  // a multiple of 256; false when the range leaves the section or the file, or
  // a read comes up short.
  bool ReadSection(uint32_t kind, uint32_t group, uint32_t offset, uint32_t length, uint8_t* to);

 private:
  uint32_t ReadU32(uint32_t at) const;
  // Position of a section's (offset, size) pair in the header, or 0 when none.
  static uint32_t EntryOf(uint32_t kind, uint32_t group);

  std::FILE* m_file = nullptr;
  uint8_t m_header[kHeaderSize] = {};
};
