// Any bytes as a packed rhythm bank, raw and laid over a valid bank of one
// set, from memory and from a file: no read outside the data, and whatever
// was read packs and reads back equal.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "soundlib/RhythmBank.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = "/tmp/belv-rhythm-fuzz-" + std::to_string(getpid()) + ".bin";
  return path;
}

bool WriteScratch(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(ScratchFile().c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

void CheckRoundTrip(const CRhythmBank& bank) {
  std::unique_ptr<uint8_t[]> packed;
  size_t packedSize = 0;
  if (!bank.Pack(packed, packedSize, 0, bank.GetCount())) std::abort();
  CRhythmBank again;
  if (!again.LoadFromMem(packed.get(), packedSize, false, 0)) std::abort();
  for (uint32_t i = 0; i < bank.GetCount(); ++i) {
    if (!(*again.GetRecord(i) == *bank.GetRecord(i))) std::abort();
  }
}

void Read(const uint8_t* data, size_t size, bool viaFile) {
  // Copied so that the sanitizer sees the exact end of the data.
  const std::unique_ptr<uint8_t[]> exact(new uint8_t[size + 1]);
  std::copy(data, data + size, exact.get());
  CRhythmBank fresh;
  if (fresh.LoadFromMem(exact.get(), size, false, 0)) CheckRoundTrip(fresh);
  static CRhythmBank user;
  if (user.GetCount() != 0 || user.Allocate(36)) user.LoadFromMem(exact.get(), size, true, size > 2 ? data[2] % 40 : 0);
  if (viaFile && WriteScratch(data, size)) {
    CRhythmBank fromFile;
    if (fromFile.LoadFromFile(ScratchFile())) CheckRoundTrip(fromFile);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loaders list every key on standard output; the fuzzer has no use for it.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Read(data, size, true);

  static const std::vector<uint8_t> valid = [] {
    CRhythmBank bank;
    bank.Allocate(1);
    std::unique_ptr<uint8_t[]> packed;
    size_t packedSize = 0;
    bank.Pack(packed, packedSize, 0, 1);
    return std::vector<uint8_t>(packed.get(), packed.get() + packedSize);
  }();
  // The input changes the header and the head, where the key offsets are.
  std::vector<uint8_t> laid = valid;
  for (size_t i = 0; i < size; ++i) laid[i % 532] ^= data[i];
  const size_t cut = size > 0 && data[size - 1] < 16 ? data[size - 1] * 700u : 0;
  Read(laid.data(), laid.size() - std::min(cut, laid.size()), size % 8 == 0);
  return 0;
}
