#pragma once
// A patch library with seeded user areas and a bank map, built once per fuzz
// process, and helpers to lay fuzz input over a valid image.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "controller/PartParamsTable.h"
#include "platform/FileIo.h"
#include "soundlib/PatchLibrary.h"

inline CPatchLibrary& FuzzLibrary() {
  static CPatchLibrary* library = [] {
    auto* made = new CPatchLibrary(MakePartDefaultsTable);
    made->BuildPresetPartParams();
    made->InitUserAreas();
    made->BuildBankMap();
    return made;
  }();
  return *library;
}

inline std::string FuzzScratchPath(const char* name) {
  return "/tmp/belv-fuzz-" + std::to_string(getpid()) + "-" + name;
}

inline bool WriteScratchFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

inline std::vector<uint8_t> ReadBack(const std::string& path) {
  std::vector<uint8_t> data;
  ReadWholeFile(path, 1 << 20, data);
  return data;
}

// The first four input bytes choose where the rest is laid (XOR) over the image.
inline std::vector<uint8_t> LayOver(const std::vector<uint8_t>& image, const uint8_t* data, size_t size) {
  std::vector<uint8_t> laid = image;
  if (size < 4 || laid.empty()) return laid;
  const size_t at = (size_t{data[0]} | size_t{data[1]} << 8 | size_t{data[2]} << 16) % laid.size();
  for (size_t i = 4; i < size; ++i) laid[(at + i - 4) % laid.size()] ^= data[i];
  return laid;
}

inline void SilenceStdout() {
  // The rhythm loaders list every key on standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return;
}
