#include "soundlib/DataArchive.h"

#include <cstring>

#include "platform/FileIo.h"

namespace {

// No section file of ours comes near this; it bounds what Build reads into memory.
constexpr size_t kMaxSectionFile = 64u * 1024 * 1024;

// Stores the low byte first whatever the machine's own byte order: 0x00010203 becomes 03 02 01 00.
void PutWord(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// With 256 entries and 256 possible values, finding every value also proves that none occurs
// twice, so the mapping can be undone.
bool IsPermutation(const uint8_t table[256]) {
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) seen[table[i]] = true;
  for (bool present : seen) {
    if (!present) return false;
  }
  return true;
}

}  // namespace

bool CDataArchive::PermuteBlocks(uint8_t* destination, const uint8_t* source, uint32_t length,
                                 const uint8_t table[256]) {
  if (length % kBlockSize != 0) return false;
  for (uint32_t i = 0; i < length; ++i) {
    // The upper bits of i keep the block and the table moves the byte inside it: i = 300 lands at
    // 256 + table[44]. The two buffers must not overlap, or bytes would be overwritten before they
    // are read.
    destination[(i & ~255u) + table[i & 255u]] = source[i];
  }
  return true;
}

bool CDataArchive::WriteSection(std::FILE* file, const std::string& path, const uint8_t table[256],
                                uint64_t& nextOffset, SectionEntry& entry, bool romFile) {
  std::vector<uint8_t> plain;
  if (!ReadWholeFile(path, kMaxSectionFile, plain)) return false;
  // Tested on the unpadded size, because Build derives a group's ROM size from its page count
  // alone.
  if (romFile && plain.size() != kRomPageSize) return false;
  // Rounds up to whole blocks: with 256-byte blocks, 300 bytes become 512, and an empty file stays
  // at 0. The entry records this padded size, so the file's own length is not kept.
  const uint64_t padded = (plain.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
  // Offsets and sizes are 32-bit fields.
  if (nextOffset + padded > UINT32_MAX) return false;
  plain.resize(padded, 0);
  std::vector<uint8_t> stored(padded);
  PermuteBlocks(stored.data(), plain.data(), static_cast<uint32_t>(padded), table);
  // Section offsets count from the end of the header, not from the start of the file.
  if (fseeko(file, static_cast<off_t>(kHeaderSize + nextOffset), SEEK_SET) != 0) return false;
  if (std::fwrite(stored.data(), 1, padded, file) != padded) return false;
  entry.offset = static_cast<uint32_t>(nextOffset);
  entry.size = static_cast<uint32_t>(padded);
  nextOffset += padded;
  return true;
}

bool CDataArchive::Build(const std::string& target, const DataArchiveDescription& description,
                         IArchiveProgress* progress) {
  if (!IsPermutation(description.permutation)) return false;
  if (description.groupCount > kMaxGroups) return false;
  uint32_t romFiles = 0;
  for (uint32_t g = 0; g < description.groupCount; ++g) {
    if (description.groups[g].romPaths.size() > kMaxRomPages) return false;
    romFiles += static_cast<uint32_t>(description.groups[g].romPaths.size());
  }
  std::FILE* file = std::fopen(target.c_str(), "wb");
  if (file == nullptr) return false;
  uint8_t header[kHeaderSize] = {};
  SectionEntry global[3];
  SectionEntry spf[kMaxGroups], wpf[kMaxGroups], rom[kMaxGroups];
  uint64_t next = 0;
  bool ok = std::fwrite(header, 1, kHeaderSize, file) == kHeaderSize;
  if (progress != nullptr) progress->OnBegin(romFiles);
  const uint8_t* table = description.permutation;
  if (ok && !description.section0Path.empty()) {
    ok = WriteSection(file, description.section0Path, table, next, global[0], false);
  }
  ok = ok && WriteSection(file, description.patchPath, table, next, global[1], false);
  ok = ok && WriteSection(file, description.rhythmPath, table, next, global[2], false);
  uint32_t written = 0;
  for (uint32_t g = 0; ok && g < description.groupCount; ++g) {
    const DataArchiveDescription::Group& group = description.groups[g];
    ok = WriteSection(file, group.spfPath, table, next, spf[g], false) &&
         WriteSection(file, group.wpfPath, table, next, wpf[g], false);
    rom[g].offset = static_cast<uint32_t>(next);
    for (size_t r = 0; ok && r < group.romPaths.size(); ++r) {
      SectionEntry page;
      ok = WriteSection(file, group.romPaths[r], table, next, page, true);
      if (ok && progress != nullptr) progress->OnRomFileWritten(++written);
    }
    rom[g].size = static_cast<uint32_t>(group.romPaths.size()) * kRomPageSize;
  }
  PutWord(header, kHeaderSize);
  for (int i = 0; i < 5; ++i) PutWord(header + kWordsPosition + 4 * i, description.words[i]);
  std::memcpy(header + kTablePosition, table, 256);
  for (int k = 0; k < 3; ++k) {
    PutWord(header + kGlobalEntries + 8 * k, global[k].offset);
    PutWord(header + kGlobalEntries + 8 * k + 4, global[k].size);
  }
  PutWord(header + kGroupCountPosition, description.groupCount);
  for (uint32_t g = 0; g < kMaxGroups; ++g) {
    PutWord(header + kSpfEntries + 8 * g, spf[g].offset);
    PutWord(header + kSpfEntries + 8 * g + 4, spf[g].size);
    PutWord(header + kWpfEntries + 8 * g, wpf[g].offset);
    PutWord(header + kWpfEntries + 8 * g + 4, wpf[g].size);
    PutWord(header + kRomEntries + 8 * g, rom[g].offset);
    PutWord(header + kRomEntries + 8 * g + 4, rom[g].size);
  }
  ok = ok && fseeko(file, 0, SEEK_SET) == 0 && std::fwrite(header, 1, kHeaderSize, file) == kHeaderSize;
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) std::remove(target.c_str());
  return ok;
}
