#include "soundlib/DataArchive.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/FileIo.h"

namespace {

constexpr uint32_t kWordsPosition = 4;
constexpr uint32_t kTablePosition = 24;
constexpr uint32_t kGlobalEntries = 280;
constexpr uint32_t kGroupCountPosition = 304;
constexpr uint32_t kSpfEntries = 308;
constexpr uint32_t kWpfEntries = 348;
constexpr uint32_t kRomEntries = 388;
// No section file of ours comes near this; it bounds what Build reads into memory.
constexpr size_t kMaxSectionFile = 64u * 1024 * 1024;

void PutWord(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t FileLength(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

bool IsPermutation(const uint8_t table[256]) {
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) seen[table[i]] = true;
  for (bool present : seen) {
    if (!present) return false;
  }
  return true;
}

}  // namespace

CDataArchive::CDataArchive() = default;

CDataArchive::~CDataArchive() { Close(); }

bool CDataArchive::Open(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "rb");
  if (m_file == nullptr) return false;
  const uint64_t fileSize = FileLength(m_file);
  const bool read = std::fread(m_header, 1, kHeaderSize, m_file) == kHeaderSize;
  if (!read || HeaderWord(0) != kHeaderSize || !HeaderIsSound(fileSize)) {
    Close();
    std::memset(m_header, 0, sizeof m_header);
    return false;
  }
  return true;
}

void CDataArchive::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

uint32_t CDataArchive::HeaderWord(uint32_t position) const {
  const uint8_t* at = m_header + position;
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint32_t CDataArchive::GetGroupCount() const { return HeaderWord(kGroupCountPosition); }

uint32_t CDataArchive::GetDescriptionWord(uint32_t index) const {
  return index < 5 ? HeaderWord(kWordsPosition + 4 * index) : 0;
}

uint32_t CDataArchive::EntryPosition(uint32_t kind, uint32_t group) const {
  if (kind <= kPresetRhythm) return kGlobalEntries + 8 * kind;
  // Only the groups the header counts have sections; the table has five slots.
  if (kind > kRom || group >= kMaxGroups || group >= GetGroupCount()) return 0;
  const uint32_t base = kind == kSpf ? kSpfEntries : kind == kWpf ? kWpfEntries : kRomEntries;
  return base + 8 * group;
}

uint64_t CDataArchive::GetSectionOffset(uint32_t kind, uint32_t group) const {
  const uint32_t position = EntryPosition(kind, group);
  if (position == 0) return kHeaderSize;
  return kHeaderSize + static_cast<uint64_t>(HeaderWord(position));
}

uint32_t CDataArchive::GetSectionSize(uint32_t kind, uint32_t group) const {
  const uint32_t position = EntryPosition(kind, group);
  if (position == 0) return 0;
  return HeaderWord(position + 4);
}

// Every section must be whole blocks (ROM sections whole pages, at most 32)
// and lie inside the file, so no read ever runs past a section or the file.
bool CDataArchive::HeaderIsSound(uint64_t fileSize) const {
  if (GetGroupCount() > kMaxGroups) return false;
  for (uint32_t kind = kSection0; kind <= kRom; ++kind) {
    const uint32_t groups = kind <= kPresetRhythm ? 1 : GetGroupCount();
    for (uint32_t group = 0; group < groups; ++group) {
      const uint64_t size = GetSectionSize(kind, group);
      if (size % kBlockSize != 0) return false;
      if (kind == kRom && (size % kRomPageSize != 0 || size / kRomPageSize > kMaxRomPages)) {
        return false;
      }
      if (GetSectionOffset(kind, group) + size > fileSize) return false;
    }
  }
  return true;
}

void CDataArchive::Unpermute(uint8_t* destination, const uint8_t* source, uint32_t length) const {
  const uint8_t* table = m_header + kTablePosition;
  std::memset(destination, 0, length);
  for (uint32_t i = 0; i < length; ++i) {
    destination[i] = source[(i & ~255u) + table[i & 255u]];
  }
}

bool CDataArchive::ReadSection(uint32_t kind, uint8_t* destination, uint32_t group,
                               uint32_t offset, uint32_t length) {
  if (m_file == nullptr || destination == nullptr) return false;
  const uint64_t size = GetSectionSize(kind, group);
  if (offset > size) return false;
  // Length 0 reads the rest of the section; an offset inside a block would
  // break the block permutation, so reads start on a block.
  const uint64_t n = length != 0 ? length : size - offset;
  if (offset % kBlockSize != 0 || offset + n > size) return false;
  if (n == 0) return true;
  const uint64_t blocks = (n + kBlockSize - 1) / kBlockSize * kBlockSize;
  const uint64_t position = GetSectionOffset(kind, group) + offset;
  if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) return false;
  std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[blocks]);
  std::unique_ptr<uint8_t[]> plain(new (std::nothrow) uint8_t[blocks]);
  if (!stored || !plain) return false;
  if (std::fread(stored.get(), 1, blocks, m_file) != blocks) return false;
  Unpermute(plain.get(), stored.get(), static_cast<uint32_t>(blocks));
  std::memcpy(destination, plain.get(), n);
  return true;
}

bool CDataArchive::ReadSection(uint32_t kind, uint32_t group, std::vector<uint8_t>& out) {
  out.clear();
  const uint32_t size = GetSectionSize(kind, group);
  if (m_file == nullptr) return false;
  out.resize(size);
  if (size == 0) return true;
  if (!ReadSection(kind, out.data(), group, 0, size)) {
    out.clear();
    return false;
  }
  return true;
}

bool CDataArchive::PermuteBlocks(uint8_t* destination, const uint8_t* source, uint32_t length,
                                 const uint8_t table[256]) {
  if (length % kBlockSize != 0) return false;
  for (uint32_t i = 0; i < length; ++i) {
    destination[(i & ~255u) + table[i & 255u]] = source[i];
  }
  return true;
}

bool CDataArchive::WriteSection(std::FILE* file, const std::string& path, const uint8_t table[256],
                                uint64_t& nextOffset, SectionEntry& entry, bool romFile) {
  std::vector<uint8_t> plain;
  if (!ReadWholeFile(path, kMaxSectionFile, plain)) return false;
  if (romFile && plain.size() != kRomPageSize) return false;
  const uint64_t padded = (plain.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
  // Offsets and sizes are 32-bit fields.
  if (nextOffset + padded > UINT32_MAX) return false;
  plain.resize(padded, 0);
  std::vector<uint8_t> stored(padded);
  PermuteBlocks(stored.data(), plain.data(), static_cast<uint32_t>(padded), table);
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
  ok = ok && fseeko(file, 0, SEEK_SET) == 0 &&
       std::fwrite(header, 1, kHeaderSize, file) == kHeaderSize;
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) std::remove(target.c_str());
  return ok;
}
