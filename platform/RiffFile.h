#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A chunk of a RIFF file: where its data begin in the file and how many bytes
// they hold. The size is always within the chunk's parent (or the file).
struct RiffChunk {
  uint32_t id = 0;
  uint32_t formType = 0;  // RIFF and LIST chunks only
  uint64_t dataOffset = 0;
  uint64_t size = 0;
};

// Four characters as a chunk identifier, first character in the low byte.
constexpr uint32_t RiffFourCc(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Read-only RIFF file, in the manner of the multimedia file reader: descend
// into the form chunk, find sub-chunks in it, read their data. No size in the
// file is trusted: a chunk that claims to reach past its parent or the end of
// the file is refused, and nothing is read outside a chunk.
class CRiffFile {
 public:
  CRiffFile() = default;
  ~CRiffFile() { Close(); }
  CRiffFile(const CRiffFile&) = delete;
  CRiffFile& operator=(const CRiffFile&) = delete;

  bool Open(const std::string& path);
  void Close();

  // The "RIFF" chunk at the start of the file, of this form type.
  bool DescendForm(uint32_t formType, RiffChunk& form);
  // The first sub-chunk with this identifier in the parent (a form or list).
  bool Descend(const RiffChunk& parent, uint32_t id, RiffChunk& chunk);
  // Bytes [offset, offset + bytes) of the chunk's data; false when that range
  // is not inside the chunk or cannot be read.
  bool Read(const RiffChunk& chunk, uint64_t offset, void* out, uint64_t bytes);

  uint64_t GetFileSize() const { return m_fileSize; }

 private:
  bool ReadAt(uint64_t position, void* out, uint64_t bytes);

  FILE* m_file = nullptr;
  uint64_t m_fileSize = 0;
};
