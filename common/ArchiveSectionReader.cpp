#include "common/ArchiveSectionReader.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kPermutationAt = 24;
constexpr uint32_t kBlock = 256;
}  // namespace

bool CArchiveSectionReader::Open(const std::string& path) {
  Close();
  m_file = std::fopen(path.c_str(), "rb");
  if (m_file == nullptr) return false;
  if (std::fread(m_header, 1, kHeaderSize, m_file) != kHeaderSize) {
    Close();
    return false;
  }
  return true;
}

void CArchiveSectionReader::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

uint32_t CArchiveSectionReader::ReadU32(uint32_t at) const {
  return static_cast<uint32_t>(m_header[at]) | static_cast<uint32_t>(m_header[at + 1]) << 8 |
         static_cast<uint32_t>(m_header[at + 2]) << 16 | static_cast<uint32_t>(m_header[at + 3]) << 24;
}

uint32_t CArchiveSectionReader::EntryOf(uint32_t kind, uint32_t group) {
  if (kind <= kRhythmSection) return 280 + 8 * kind;
  if (kind > kRomSection || group >= kMaxGroups) return 0;
  return 308 + 40 * (kind - kSpfSection) + 8 * group;
}

uint64_t CArchiveSectionReader::SectionOffset(uint32_t kind, uint32_t group) const {
  uint32_t entry = EntryOf(kind, group);
  if (entry == 0) return kHeaderSize;
  return kHeaderSize + static_cast<uint64_t>(ReadU32(entry));
}

uint32_t CArchiveSectionReader::SectionSize(uint32_t kind, uint32_t group) const {
  uint32_t entry = EntryOf(kind, group);
  return entry == 0 ? 0 : ReadU32(entry + 4);
}

bool CArchiveSectionReader::ReadSection(uint32_t kind, uint32_t group, uint32_t offset, uint32_t length,
                                        uint8_t* to) {
  if (m_file == nullptr || offset % kBlock != 0) return false;
  uint64_t size = SectionSize(kind, group);
  uint64_t end = static_cast<uint64_t>(offset) + length;
  if (end > size) return false;
  // Whole blocks covering the range, never past the end of the section.
  uint64_t stored = (static_cast<uint64_t>(length) + kBlock - 1) / kBlock * kBlock;
  if (offset + stored > size) stored = size - offset;
  uint64_t position = SectionOffset(kind, group) + offset;
  if (position > static_cast<uint64_t>(INT64_MAX)) return false;
  if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) return false;
  std::vector<uint8_t> blocks(stored);
  if (std::fread(blocks.data(), 1, stored, m_file) != stored) return false;
  const uint8_t* table = m_header + kPermutationAt;
  for (uint32_t i = 0; i < length; ++i) {
    uint64_t from = (i & ~(kBlock - 1)) + table[i & (kBlock - 1)];
    // A short last block of the section holds zero padding only.
    to[i] = from < stored ? blocks[from] : 0;
  }
  return true;
}
