#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reads sections out of the base data file: a 428-byte header with the section
// table and a 256-entry block permutation, then the sections, each stored with
// its bytes permuted within every 256-byte block. The sound library's archive
// (reader and writer) builds on this; the engine reads its wave ROMs through it
// and knows nothing else of the sound library.
class CArchiveSectionReader {
 public:
  static constexpr uint32_t kHeaderSize = 428;
  static constexpr uint32_t kBlockSize = 256;
  static constexpr uint32_t kMaxGroups = 5;
  static constexpr uint32_t kRomPageSize = 1048576;
  static constexpr uint32_t kMaxRomPages = 32;

  // Section kinds as the reader numbers them.
  static constexpr uint32_t kSection0 = 0;
  static constexpr uint32_t kPresetPatch = 1;
  static constexpr uint32_t kPresetRhythm = 2;
  static constexpr uint32_t kSpf = 3;
  static constexpr uint32_t kWpf = 4;
  static constexpr uint32_t kRom = 5;

  // Header layout, shared with the writer.
  static constexpr uint32_t kWordsPosition = 4;
  static constexpr uint32_t kTablePosition = 24;
  static constexpr uint32_t kGlobalEntries = 280;
  static constexpr uint32_t kGroupCountPosition = 304;
  static constexpr uint32_t kSpfEntries = 308;
  static constexpr uint32_t kWpfEntries = 348;
  static constexpr uint32_t kRomEntries = 388;

  CArchiveSectionReader() = default;
  ~CArchiveSectionReader() { Close(); }
  CArchiveSectionReader(const CArchiveSectionReader&) = delete;
  CArchiveSectionReader& operator=(const CArchiveSectionReader&) = delete;

  // Opens the file and reads its header. The section table must describe a
  // file this reader can read without going past a section's end or the
  // file's end; otherwise the file is closed and the result is false.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  uint32_t GetGroupCount() const;
  uint32_t GetDescriptionWord(uint32_t index) const;
  // 428 plus the section's offset field; an unknown kind or group gives 428.
  uint64_t GetSectionOffset(uint32_t kind, uint32_t group) const;
  // The section's size field; an unknown kind or group gives 0.
  uint32_t GetSectionSize(uint32_t kind, uint32_t group) const;

  // Fills destination with `length` plain bytes of the section from `offset`
  // on (length 0: the rest of the section). The destination must hold them.
  // False when the range leaves the section or the file cannot be read.
  bool ReadSection(uint32_t kind, uint8_t* destination, uint32_t group, uint32_t offset, uint32_t length);
  // The whole section into a vector sized to it.
  bool ReadSection(uint32_t kind, uint32_t group, std::vector<uint8_t>& out);

  // plain[i] = stored[(i & ~255) + T[i & 255]]; source must hold `length`
  // rounded up to a whole block. The destination is cleared first.
  void Unpermute(uint8_t* destination, const uint8_t* source, uint32_t length) const;

 private:
  // Position of a section's entry in the header, or 0 for an unknown section.
  uint32_t EntryPosition(uint32_t kind, uint32_t group) const;
  uint32_t HeaderWord(uint32_t position) const;
  bool HeaderIsSound(uint64_t fileSize) const;

  std::FILE* m_file = nullptr;
  uint8_t m_header[kHeaderSize] = {};
};
