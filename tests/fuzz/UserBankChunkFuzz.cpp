// Any bytes as a user bank chunk, raw and laid over a valid chunk of bank 128.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "LibraryFuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPatchLibrary& library = FuzzLibrary();
  static const std::vector<uint8_t> valid = [&] {
    std::unique_ptr<uint8_t[]> chunk;
    size_t chunkSize = 0;
    if (!library.ExportUserBank(128, chunk, chunkSize)) std::abort();
    return std::vector<uint8_t>(chunk.get(), chunk.get() + chunkSize);
  }();
  const std::unique_ptr<uint8_t[]> exact(new uint8_t[size + 1]);
  std::copy(data, data + size, exact.get());
  library.CheckUserBankChunk(exact.get(), size);
  library.ImportUserBank(size > 0 ? 128 + data[0] % 8 : 128, exact.get(), size);

  // Importing a whole chunk is slow; every eighth input is laid over one.
  if (size % 8 != 0) return 0;
  const std::vector<uint8_t> laid = LayOver(valid, data, size);
  if (library.CheckUserBankChunk(laid.data(), laid.size())) library.ImportUserBank(128, laid.data(), laid.size());
  return 0;
}
