/*
 * Fills one zeroed block with sample pages from separate files, a single file or an archive
 * section. Every loader refuses to run once a block exists, so an object is filled once. The
 * page-by-page loaders allocate before reading, so after a failure there the block remains and
 * further loads are refused too.
 */
#include "soundlib/WaveRom.h"

#include <cstring>
#include <new>

#include "platform/FileIo.h"
#include "soundlib/DataArchive.h"

bool CWaveRom::Allocate(size_t size) {
  // A size of 0 still yields a non-null block, so loading zero files succeeds and counts as
  // loaded.
  m_data.reset(new (std::nothrow) uint8_t[size]());
  if (!m_data) return false;
  m_size = size;
  return true;
}

bool CWaveRom::LoadFiles(const std::string* paths, uint32_t count, const ProgressStep& step) {
  if (m_data || (count > 0 && paths == nullptr) || count > kMaxPages) return false;
  if (!Allocate(static_cast<size_t>(count) * kPageSize)) return false;
  std::vector<uint8_t> page;
  for (uint32_t i = 0; i < count; ++i) {
    // The exact length matters, as a short page would leave a gap of zeros before the next one.
    if (!ReadWholeFile(paths[i], kPageSize, page) || page.size() != kPageSize) return false;
    std::memcpy(m_data.get() + static_cast<size_t>(i) * kPageSize, page.data(), kPageSize);
    if (step) step();
  }
  return true;
}

bool CWaveRom::LoadFiles(const std::vector<std::string>& paths, const ProgressStep& step) {
  return LoadFiles(paths.data(), static_cast<uint32_t>(paths.size()), step);
}

// Reads the file before allocating, so a failed read leaves the object ready for another try.
bool CWaveRom::LoadFile(const std::string& path) {
  if (m_data) return false;
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, static_cast<size_t>(kMaxPages) * kPageSize, data)) return false;
  if (data.empty() || !Allocate(data.size())) return false;
  std::memcpy(m_data.get(), data.data(), data.size());
  return true;
}

bool CWaveRom::LoadFromArchive(const std::string& archivePath, uint32_t group,
                               const ProgressStep& step) {
  if (m_data) return false;
  CDataArchive archive;
  if (!archive.Open(archivePath)) return false;
  // The archive's header check guarantees whole pages, at most 32.
  const uint32_t size = archive.GetSectionSize(CDataArchive::kRom, group);
  if (size == 0 || !Allocate(size)) return false;
  // One page is reused for each section read and copied to its place only when the read succeeded.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kPageSize]);
  if (!buffer) return false;
  for (uint32_t i = 0; i < size / kPageSize; ++i) {
    if (!archive.ReadSection(CDataArchive::kRom, buffer.get(), group, i * kPageSize, kPageSize)) {
      return false;
    }
    std::memcpy(m_data.get() + static_cast<size_t>(i) * kPageSize, buffer.get(), kPageSize);
    if (step) step();
  }
  return true;
}
