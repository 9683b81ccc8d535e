#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Progress of CDataArchive::Build: the two messages a progress window gets.
class IArchiveProgress {
 public:
  virtual ~IArchiveProgress() = default;
  // Before writing: the number of wave ROM files that will be written.
  virtual void OnBegin(uint32_t romFileCount) = 0;
  // After each wave ROM file: the running count.
  virtual void OnRomFileWritten(uint32_t count) = 0;
};

// What CDataArchive::Build puts into a base data file.
struct DataArchiveDescription {
  struct Group {
    std::string spfPath;
    std::string wpfPath;
    std::vector<std::string> romPaths;  // up to 32 files of 1,048,576 bytes
  };
  uint32_t words[5] = {};
  uint8_t permutation[256] = {};
  std::string section0Path;  // optional
  std::string patchPath;
  std::string rhythmPath;
  uint32_t groupCount = 0;  // below 6
  Group groups[5];
};

// Reader (and writer) of the base data file: a 428-byte header with a section
// table and a block permutation, then the sections, each permuted within every
// 256-byte block.
class CDataArchive {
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

  CDataArchive();
  ~CDataArchive();
  CDataArchive(const CDataArchive&) = delete;
  CDataArchive& operator=(const CDataArchive&) = delete;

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
  bool ReadSection(uint32_t kind, uint8_t* destination, uint32_t group, uint32_t offset,
                   uint32_t length);
  // The whole section into a vector sized to it.
  bool ReadSection(uint32_t kind, uint32_t group, std::vector<uint8_t>& out);

  // plain[i] = stored[(i & ~255) + T[i & 255]]; source must hold `length`
  // rounded up to a whole block. The destination is cleared first.
  void Unpermute(uint8_t* destination, const uint8_t* source, uint32_t length) const;

  // stored[(i & ~255) + T[i & 255]] = plain[i]; false, doing nothing, unless
  // length is a whole number of blocks.
  static bool PermuteBlocks(uint8_t* destination, const uint8_t* source, uint32_t length,
                            const uint8_t table[256]);

  // Writes a base data file from the description's files. False when the table
  // is not a permutation, a group count is above 5, a ROM file is not exactly
  // 1,048,576 bytes, or a file cannot be read or written.
  static bool Build(const std::string& target, const DataArchiveDescription& description,
                    IArchiveProgress* progress);

 private:
  struct SectionEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
  };
  // Position of a section's entry in the header, or 0 for an unknown section.
  uint32_t EntryPosition(uint32_t kind, uint32_t group) const;
  uint32_t HeaderWord(uint32_t position) const;
  bool HeaderIsSound(uint64_t fileSize) const;

  static bool WriteSection(std::FILE* file, const std::string& path, const uint8_t table[256],
                           uint64_t& nextOffset, SectionEntry& entry, bool romFile);

  std::FILE* m_file = nullptr;
  uint8_t m_header[kHeaderSize] = {};
};
