// Any bytes as a base data file, raw and laid over a valid one: Open either
// refuses the header or every section reads inside its bounds, and the wave
// ROM loader takes only whole pages.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/WaveRom.h"
#include "platform/FileIo.h"
#include "soundlib/DataArchive.h"

namespace {

const std::string& Folder() {
  // Made on first use and kept for the process. mkdtemp writes the chosen name into pattern, which
  // must therefore be a writable array; if it fails, the files go straight into /tmp.
  static const std::string folder = [] {
    char pattern[] = "/tmp/belv-fuzz-archive-XXXXXX";
    return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
  }();
  return folder;
}

void Read(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/input.dat";
  // A plain write: the safe write's flush to disk would slow every run.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  const bool written = std::fwrite(data, 1, size, file) == size;
  // fclose comes first so that the file is closed even after a short write, and a failed flush
  // also drops the input.
  if (std::fclose(file) != 0 || !written) return;
  CDataArchive archive;
  if (!archive.Open(path)) {
    if (archive.IsOpen()) std::abort();
    return;
  }
  if (archive.GetGroupCount() > CDataArchive::kMaxGroups) std::abort();
  std::vector<uint8_t> section;
  for (uint32_t kind = 0; kind <= 6; ++kind) {
    // The valid archive has two groups, so groups 2 to 5 ask it for sections past its count.
    for (uint32_t group = 0; group < 6; ++group) {
      const uint32_t sectionSize = archive.GetSectionSize(kind, group);
      if (sectionSize % CDataArchive::kBlockSize != 0) std::abort();
      if (archive.GetSectionOffset(kind, group) + sectionSize > size) std::abort();
      if (archive.ReadSection(kind, group, section) && section.size() != sectionSize) std::abort();
      uint8_t block[256];
      archive.ReadSection(kind, block, group, sectionSize, 0);
      archive.ReadSection(kind, block, group, 256, 256);
    }
  }
  for (uint32_t group = 0; group < 6; ++group) {
    CWaveRom rom;
    if (rom.LoadFromArchive(path, group) && rom.GetSize() % CWaveRom::kPageSize != 0) std::abort();
  }
}

std::vector<uint8_t> ValidArchive() {
  const std::string folder = Folder();
  const std::vector<uint8_t> small(300, 7);
  WriteWholeFile(folder + "/section", small);
  DataArchiveDescription description;
  // Reversing 0 to 255 uses each byte value once, so this is a true permutation: 0 maps to 255 and
  // 255 to 0.
  for (int i = 0; i < 256; ++i) description.permutation[i] = static_cast<uint8_t>(255 - i);
  description.patchPath = description.rhythmPath = folder + "/section";
  description.groupCount = 2;
  for (int g = 0; g < 2; ++g) description.groups[g].spfPath = description.groups[g].wpfPath = folder + "/section";
  std::vector<uint8_t> bytes;
  if (CDataArchive::Build(folder + "/valid.dat", description, nullptr)) {
    ReadWholeFile(folder + "/valid.dat", 1 << 20, bytes);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Read(data, size);
  static const std::vector<uint8_t> valid = ValidArchive();
  // An empty image means the build or the read back gave nothing; going on would take a remainder
  // by zero below.
  if (valid.empty()) return 0;
  std::vector<uint8_t> laid = valid;
  // XOR leaves the image unchanged where the input byte is 0, and input longer than the image
  // wraps to its start.
  for (size_t i = 0; i < size; ++i) laid[i % laid.size()] ^= data[i];
  Read(laid.data(), laid.size());
  return 0;
}
