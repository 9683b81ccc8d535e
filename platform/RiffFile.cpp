/*
 * Reads chunks of a RIFF file by position, checking sizes against the real file length before use.
 * Open must succeed first; DescendForm then yields the outer chunk, Descend finds a sub-chunk in
 * it, and Read copies part of that chunk's data. File reads go through ReadAt, which seeks afresh
 * for each non-empty read, so calls do not depend on an earlier stream position.
 */
#include "platform/RiffFile.h"

#include <sys/stat.h>

#include "platform/FileIo.h"

namespace {

constexpr uint64_t kChunkHeader = 8;

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool CRiffFile::Open(const std::string& path) {
  Close();
  m_file = OpenRegularFileStream(path);
  if (m_file == nullptr) return false;
  struct stat info {};
  // Asked of the open stream rather than the path, so the size belongs to the file actually held.
  if (fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    Close();
    return false;
  }
  m_fileSize = static_cast<uint64_t>(info.st_size);
  return true;
}

void CRiffFile::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
  m_fileSize = 0;
}

bool CRiffFile::ReadAt(uint64_t position, void* out, uint64_t bytes) {
  // Comparing with the room left, instead of adding position and bytes, keeps a huge count from
  // wrapping past the test.
  if (m_file == nullptr || position > m_fileSize || bytes > m_fileSize - position) return false;
  if (bytes == 0) return true;
  if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) return false;
  return std::fread(out, 1, static_cast<size_t>(bytes), m_file) == bytes;
}

bool CRiffFile::DescendForm(uint32_t formType, RiffChunk& form) {
  uint8_t header[12];
  if (!ReadAt(0, header, sizeof header)) return false;
  if (ReadLe32(header) != RiffFourCc("RIFF") || ReadLe32(header + 8) != formType) return false;
  // Kept in 64 bits so that adding the header length to a size near 0xFFFFFFFF cannot wrap.
  const uint64_t size = ReadLe32(header + 4);
  // The form type is the first four bytes of the chunk's data.
  if (size < 4 || kChunkHeader + size > m_fileSize) return false;
  form.id = RiffFourCc("RIFF");
  form.formType = formType;
  form.dataOffset = kChunkHeader;
  form.size = size;
  return true;
}

bool CRiffFile::Descend(const RiffChunk& parent, uint32_t id, RiffChunk& chunk) {
  if (parent.formType == 0 || parent.size < 4) return false;
  const uint64_t end = parent.dataOffset + parent.size;
  if (end > m_fileSize) return false;
  // Sub-chunks start after the four-byte form type. From there the walk goes header by header: a
  // chunk at 12 with size 5 has its data at 20 to 24, one pad byte at 25, and the next header at
  // 26.
  uint64_t position = parent.dataOffset + 4;
  while (position + kChunkHeader <= end) {
    uint8_t header[8];
    if (!ReadAt(position, header, sizeof header)) return false;
    const uint32_t chunkId = ReadLe32(header);
    const uint64_t size = ReadLe32(header + 4);
    const uint64_t dataOffset = position + kChunkHeader;
    // One oversized chunk ends the search, since the place of the next header can no longer be
    // known.
    if (size > end - dataOffset) return false;
    if (chunkId == id) {
      chunk.id = chunkId;
      chunk.formType = 0;
      chunk.dataOffset = dataOffset;
      chunk.size = size;
      return true;
    }
    // Chunks are padded to an even length.
    position = dataOffset + size + (size & 1);
  }
  return false;
}

bool CRiffFile::Read(const RiffChunk& chunk, uint64_t offset, void* out, uint64_t bytes) {
  if (offset > chunk.size || bytes > chunk.size - offset) return false;
  return ReadAt(chunk.dataOffset + offset, out, bytes);
}
