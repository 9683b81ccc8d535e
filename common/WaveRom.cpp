/*
 * Fills one block with wave data from page files, a single file or an archive's ROM section. The
 * loaders refuse to run while m_data is set, let Allocate size the block and then read straight
 * into it. A read that fails after Allocate leaves the block held, so another attempt needs a new
 * object.
 */
#include "common/WaveRom.h"

#include <cstdio>
#include <new>

#include "common/ArchiveSectionReader.h"
#include "platform/FileIo.h"
#include "platform/LoadingWindow.h"

// LoadFromArchive relies on both limits matching: it reads in kPageSize steps through sections the
// reader has checked against its own values.
static_assert(CWaveRom::kPageSize == CArchiveSectionReader::kRomPageSize);
static_assert(CWaveRom::kMaxPages == CArchiveSectionReader::kMaxRomPages);

namespace {

// Reads exactly `bytes` bytes of a regular file of that length.
bool ReadExactFile(const std::string& path, uint64_t bytes, uint8_t* to) {
  // The length is compared first, so a longer file is not accepted for its opening bytes.
  if (RegularFileSize(path) != static_cast<int64_t>(bytes)) return false;
  std::FILE* file = OpenRegularFileStream(path);
  if (file == nullptr) return false;
  const size_t got = std::fread(to, 1, bytes, file);
  std::fclose(file);
  return got == bytes;
}

void Step(CLoadingWindow* progress) {
  if (progress != nullptr) progress->Step();
}

}  // namespace

bool CWaveRom::Allocate(uint64_t size) {
  // The limit is 32 * 1048576 = 33554432 bytes, which keeps the narrowing to m_size lossless.
  if (size > static_cast<uint64_t>(kMaxPages) * kPageSize) return false;
  // A block of no pages still counts as held, so it refuses a second load.
  m_data.reset(new (std::nothrow) uint8_t[size == 0 ? 1 : size]());
  if (!m_data) return false;
  m_size = static_cast<uint32_t>(size);
  return true;
}

bool CWaveRom::LoadFiles(const std::string* paths, uint32_t count, CLoadingWindow* progress, uint32_t* failedFile) {
  if (m_data || (count > 0 && paths == nullptr)) return false;
  if (!Allocate(static_cast<uint64_t>(count) * kPageSize)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadExactFile(paths[i], kPageSize, m_data.get() + static_cast<size_t>(i) * kPageSize)) {
      if (failedFile != nullptr) *failedFile = i;
      return false;
    }
    Step(progress);
  }
  return true;
}

bool CWaveRom::LoadFiles(const std::vector<std::string>& paths, CLoadingWindow* progress, uint32_t* failedFile) {
  // Checked before the cast, which could cut a huge count down to a small one.
  if (paths.size() > kMaxPages) return false;
  return LoadFiles(paths.data(), static_cast<uint32_t>(paths.size()), progress, failedFile);
}

bool CWaveRom::LoadFile(const std::string& path) {
  if (m_data) return false;
  const int64_t size = RegularFileSize(path);
  // Sizes of zero or less are refused before the cast to unsigned. A size of one and a half pages
  // is accepted, and GetPageCount then gives 1.
  if (size <= 0 || !Allocate(static_cast<uint64_t>(size))) return false;
  return ReadExactFile(path, static_cast<uint64_t>(size), m_data.get());
}

bool CWaveRom::LoadFromArchive(const std::string& archivePath, uint32_t group, CLoadingWindow* progress) {
  if (m_data) return false;
  CArchiveSectionReader archive;
  // Without the group check an unknown group would have size 0 and load as an empty ROM.
  if (!archive.Open(archivePath) || group >= archive.GetGroupCount()) return false;
  // Open has checked that ROM sections are whole pages, at most 32 of them.
  const uint32_t size = archive.GetSectionSize(CArchiveSectionReader::kRom, group);
  if (!Allocate(size)) return false;
  for (uint32_t offset = 0; offset < size; offset += kPageSize) {
    // Page offsets are multiples of 256, as ReadSection requires.
    if (!archive.ReadSection(CArchiveSectionReader::kRom, m_data.get() + offset, group, offset, kPageSize)) {
      return false;
    }
    Step(progress);
  }
  return true;
}
