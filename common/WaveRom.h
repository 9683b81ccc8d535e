#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLoadingWindow;

// The sample data of one wave set: 1,048,576-byte pages one after another in
// one block, cleared to zero when allocated. Loaded from separate ROM files or
// from a group of the base data file (through the archive section reader), so
// the engine's wave memory and the tools share it.
class CWaveRom {
 public:
  static constexpr uint32_t kPageSize = 1048576;
  static constexpr uint32_t kMaxPages = 32;

  CWaveRom() = default;
  ~CWaveRom() = default;
  CWaveRom(const CWaveRom&) = delete;
  CWaveRom& operator=(const CWaveRom&) = delete;

  // Each of the count files (at most 32) must be exactly one page; one progress
  // step per file. A file that cannot be read or has another length ends the
  // load with false (its index in `failedFile` when given); the block stays.
  bool LoadFiles(const std::string* paths, uint32_t count, CLoadingWindow* progress = nullptr,
                 uint32_t* failedFile = nullptr);
  bool LoadFiles(const std::vector<std::string>& paths, CLoadingWindow* progress = nullptr,
                 uint32_t* failedFile = nullptr);
  // One file of any size from 1 byte up to 32 pages into a block of its size.
  bool LoadFile(const std::string& path);
  // The ROM section of a group the base data file counts; one progress step per page.
  bool LoadFromArchive(const std::string& archivePath, uint32_t group, CLoadingWindow* progress = nullptr);

  // Every loader is false when a block is held already.
  const uint8_t* GetData() const { return m_data.get(); }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetPageCount() const { return m_size / kPageSize; }

 private:
  bool Allocate(uint64_t size);

  std::unique_ptr<uint8_t[]> m_data;
  uint32_t m_size = 0;
};
