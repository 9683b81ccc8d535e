#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLoadingWindow;

// One wave ROM in memory: pages of 1,048,576 bytes one after another, from
// separate ROM files or from a group of the base data file. The engine's own
// reader of them (the engine reads nothing of the sound library): it reads
// the base data file through the archive section reader in common/.
class CWaveRomImage {
 public:
  static constexpr uint32_t kPageBytes = 1048576;
  static constexpr uint32_t kMaxPages = 32;

  CWaveRomImage() = default;
  CWaveRomImage(const CWaveRomImage&) = delete;
  CWaveRomImage& operator=(const CWaveRomImage&) = delete;

  // Files of exactly one page each, into one zeroed block of count pages; one
  // progress step per file. False when a file does not open or has another
  // length (the block stays with the object), or when a block is held already.
  bool LoadFiles(const std::vector<std::string>& paths, CLoadingWindow* progress);
  // One file of any size (at most kMaxPages pages) into a block of its size.
  bool LoadFile(const std::string& path);
  // The ROM section of a group of the base data file; one progress step per page.
  bool LoadFromArchive(const std::string& path, uint32_t group, CLoadingWindow* progress);

  const uint8_t* Data() const { return m_data.get(); }
  uint32_t Size() const { return m_size; }

 private:
  bool Allocate(uint64_t bytes);

  std::unique_ptr<uint8_t[]> m_data;
  uint32_t m_size = 0;
};
