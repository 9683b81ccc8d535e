/*
 * Opens the base data file, keeps its header in memory and hands out sections with the block
 * permutation undone. Open checks the whole section table against the file length once, and the
 * getters and reads afterwards work from that cached header without checking it again. Each
 * section read looks up offset and size there, seeks, loads whole blocks into a scratch buffer and
 * copies out the bytes asked for.
 */
#include "common/ArchiveSectionReader.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/FileIo.h"

namespace {

// A result of 0 stands for failure too; HeaderIsSound then refuses the file, because even an empty
// section starts at byte 428 or later.
uint64_t FileLength(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

}  // namespace

bool CArchiveSectionReader::Open(const std::string& path) {
  Close();
  m_file = OpenRegularFileStream(path);
  if (m_file == nullptr) return false;
  const uint64_t fileSize = FileLength(m_file);
  const bool read = std::fread(m_header, 1, kHeaderSize, m_file) == kHeaderSize;
  if (!read || HeaderWord(0) != kHeaderSize || !HeaderIsSound(fileSize)) {
    Close();
    // With a zeroed header the getters report no groups and empty sections after a refused file.
    std::memset(m_header, 0, sizeof m_header);
    return false;
  }
  return true;
}

// The cached header survives, so the getters still answer after closing while ReadSection refuses.
void CArchiveSectionReader::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

uint32_t CArchiveSectionReader::HeaderWord(uint32_t position) const {
  const uint8_t* at = m_header + position;
  // Little-endian whatever the host's byte order: AC 01 00 00 gives 172 + 256 = 428.
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

uint32_t CArchiveSectionReader::GetGroupCount() const { return HeaderWord(kGroupCountPosition); }

uint32_t CArchiveSectionReader::GetDescriptionWord(uint32_t index) const {
  return index < 5 ? HeaderWord(kWordsPosition + 4 * index) : 0;
}

uint32_t CArchiveSectionReader::EntryPosition(uint32_t kind, uint32_t group) const {
  if (kind <= kPresetRhythm) return kGlobalEntries + 8 * kind;
  // Only the groups the header counts have sections; the table has five slots.
  if (kind > kRom || group >= kMaxGroups || group >= GetGroupCount()) return 0;
  // An entry is eight bytes, offset then size: kWpf group 2 sits at 348 + 16 = 364.
  const uint32_t base = kind == kSpf ? kSpfEntries : kind == kWpf ? kWpfEntries : kRomEntries;
  return base + 8 * group;
}

uint64_t CArchiveSectionReader::GetSectionOffset(uint32_t kind, uint32_t group) const {
  const uint32_t position = EntryPosition(kind, group);
  if (position == 0) return kHeaderSize;
  // Widened before adding, so an offset near 4 GiB cannot wrap round to a small position.
  return kHeaderSize + static_cast<uint64_t>(HeaderWord(position));
}

uint32_t CArchiveSectionReader::GetSectionSize(uint32_t kind, uint32_t group) const {
  const uint32_t position = EntryPosition(kind, group);
  if (position == 0) return 0;
  return HeaderWord(position + 4);
}

// Every section must be whole blocks (ROM sections whole pages, at most 32)
// and lie inside the file, so no read ever runs past a section or the file.
bool CArchiveSectionReader::HeaderIsSound(uint64_t fileSize) const {
  // Comes first because the count bounds the group loop below.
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

void CArchiveSectionReader::Unpermute(uint8_t* destination, const uint8_t* source, uint32_t length) const {
  const uint8_t* table = m_header + kTablePosition;
  // Source and destination must be separate buffers, or this would wipe the input.
  std::memset(destination, 0, length);
  for (uint32_t i = 0; i < length; ++i) {
    // For i = 300 this reads source[256 + table[44]], which can be any byte of the second block.
    destination[i] = source[(i & ~255u) + table[i & 255u]];
  }
}

bool CArchiveSectionReader::ReadSection(uint32_t kind, uint8_t* destination, uint32_t group, uint32_t offset,
                                        uint32_t length) {
  if (m_file == nullptr || destination == nullptr) return false;
  const uint64_t size = GetSectionSize(kind, group);
  // Keeps size - offset below from wrapping; offset == size passes and reads nothing.
  if (offset > size) return false;
  // Length 0 reads the rest of the section; an offset inside a block would
  // break the block permutation, so reads start on a block.
  const uint64_t n = length != 0 ? length : size - offset;
  if (offset % kBlockSize != 0 || offset + n > size) return false;
  if (n == 0) return true;
  // 300 bytes become 512. The rounded read still ends inside the section, since offset and section
  // size are both multiples of 256.
  const uint64_t blocks = (n + kBlockSize - 1) / kBlockSize * kBlockSize;
  const uint64_t position = GetSectionOffset(kind, group) + offset;
  if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) return false;
  std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[blocks]);
  std::unique_ptr<uint8_t[]> plain(new (std::nothrow) uint8_t[blocks]);
  if (!stored || !plain) return false;
  if (std::fread(stored.get(), 1, blocks, m_file) != blocks) return false;
  Unpermute(plain.get(), stored.get(), static_cast<uint32_t>(blocks));
  // The destination is written only here, so a failed read leaves it untouched.
  std::memcpy(destination, plain.get(), n);
  return true;
}

bool CArchiveSectionReader::ReadSection(uint32_t kind, uint32_t group, std::vector<uint8_t>& out) {
  out.clear();
  const uint32_t size = GetSectionSize(kind, group);
  if (m_file == nullptr) return false;
  out.resize(size);
  // An empty or unknown section counts as success with an empty vector.
  if (size == 0) return true;
  if (!ReadSection(kind, out.data(), group, 0, size)) {
    out.clear();
    return false;
  }
  return true;
}
