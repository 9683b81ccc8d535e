#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The sample data of one wave set: 1,048,576-byte pages one after another in
// one block, cleared to zero when allocated.
class CWaveRom {
 public:
  static constexpr uint32_t kPageSize = 1048576;
  static constexpr uint32_t kMaxPages = 32;
  // One progress step per page loaded (the loading window's Step).
  using ProgressStep = std::function<void()>;

  CWaveRom() = default;
  ~CWaveRom() = default;
  CWaveRom(const CWaveRom&) = delete;
  CWaveRom& operator=(const CWaveRom&) = delete;

  // Each of the count files must be exactly one page. A file that cannot be
  // read or has another length ends the load with false; the block stays.
  bool LoadFiles(const std::string* paths, uint32_t count, const ProgressStep& step = {});
  bool LoadFiles(const std::vector<std::string>& paths, const ProgressStep& step = {});
  // One file of any size up to 32 pages into a block of its size.
  bool LoadFile(const std::string& path);
  // The ROM section of a group of the base data file.
  bool LoadFromArchive(const std::string& archivePath, uint32_t group,
                       const ProgressStep& step = {});

  const uint8_t* GetData() const { return m_data.get(); }
  size_t GetSize() const { return m_size; }
  uint32_t GetPageCount() const { return static_cast<uint32_t>(m_size / kPageSize); }

 private:
  bool Allocate(size_t size);

  std::unique_ptr<uint8_t[]> m_data;
  size_t m_size = 0;
};
