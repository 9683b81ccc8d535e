/*
 * Fills one zeroed heap block with wave ROM pages, from page-sized files, from a single file or
 * from an archive section. Each loader first refuses an object that already holds a block, then
 * sizes the block through Allocate and reads straight into it. A failed read leaves the block in
 * place, so that object refuses further loads and a retry needs a new one.
 */
#include "engine/WaveRomImage.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/ArchiveSectionReader.h"
#include "platform/FileIo.h"
#include "platform/LoadingWindow.h"

namespace {

// Reads exactly `bytes` bytes of a regular file of that length.
bool ReadExactFile(const std::string& path, uint64_t bytes, uint8_t* to) {
  if (RegularFileSize(path) != static_cast<int64_t>(bytes)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  size_t got = std::fread(to, 1, bytes, file);
  std::fclose(file);
  return got == bytes;
}

}  // namespace

bool CWaveRomImage::Allocate(uint64_t bytes) {
  if (bytes > static_cast<uint64_t>(kMaxPages) * kPageBytes) return false;
  // A size of zero still gets one byte, so m_data is non-null and a second load is refused as
  // after any other; m_size stays 0.
  m_data.reset(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]);
  if (!m_data) return false;
  std::memset(m_data.get(), 0, bytes == 0 ? 1 : bytes);
  m_size = static_cast<uint32_t>(bytes);
  return true;
}

bool CWaveRomImage::LoadFiles(const std::vector<std::string>& paths, CLoadingWindow* progress) {
  if (m_data) return false;
  if (!Allocate(static_cast<uint64_t>(paths.size()) * kPageBytes)) return false;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!ReadExactFile(paths[i], kPageBytes, m_data.get() + i * kPageBytes)) return false;
    if (progress != nullptr) progress->Step();
  }
  return true;
}

bool CWaveRomImage::LoadFile(const std::string& path) {
  if (m_data) return false;
  int64_t size = RegularFileSize(path);
  if (size < 0 || !Allocate(static_cast<uint64_t>(size))) return false;
  return ReadExactFile(path, static_cast<uint64_t>(size), m_data.get());
}

bool CWaveRomImage::LoadFromArchive(const std::string& path, uint32_t group, CLoadingWindow* progress) {
  if (m_data) return false;
  CArchiveSectionReader archive;
  if (!archive.Open(path)) return false;
  uint32_t size = archive.SectionSize(CArchiveSectionReader::kRomSection, group);
  if (!Allocate(size)) return false;
  // Allocate has capped size at 32 pages, so offset cannot wrap. A section of 2,621,440 bytes is
  // read as two full pages and one of 524,288.
  for (uint32_t offset = 0; offset < size; offset += kPageBytes) {
    // The section should hold whole pages; a short last one is read as far as it goes.
    uint32_t length = size - offset < kPageBytes ? size - offset : kPageBytes;
    if (!archive.ReadSection(CArchiveSectionReader::kRomSection, group, offset, length, m_data.get() + offset)) {
      return false;
    }
    if (progress != nullptr) progress->Step();
  }
  return true;
}
