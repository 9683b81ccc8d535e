#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/ArchiveSectionReader.h"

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

// Reader and writer of the base data file. Reading (header checks, section
// table, block permutation) is the archive section reader's; this adds the
// writer, which only the data-set tool calls.
class CDataArchive : public CArchiveSectionReader {
 public:
  CDataArchive() = default;
  CDataArchive(const CDataArchive&) = delete;
  CDataArchive& operator=(const CDataArchive&) = delete;

  // stored[(i & ~255) + T[i & 255]] = plain[i]; false, doing nothing, unless
  // length is a whole number of blocks.
  static bool PermuteBlocks(uint8_t* destination, const uint8_t* source, uint32_t length, const uint8_t table[256]);

  // Writes a base data file from the description's files. False when the table
  // is not a permutation, a group count is above 5, a ROM file is not exactly
  // 1,048,576 bytes, or a file cannot be read or written.
  static bool Build(const std::string& target, const DataArchiveDescription& description, IArchiveProgress* progress);

 private:
  struct SectionEntry {
    uint32_t offset = 0;
    uint32_t size = 0;
  };

  static bool WriteSection(std::FILE* file, const std::string& path, const uint8_t table[256], uint64_t& nextOffset,
                           SectionEntry& entry, bool romFile);
};
