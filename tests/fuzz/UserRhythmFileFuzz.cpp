// Any bytes as a user rhythm file, raw and laid over a valid file of the exact size.
#include <cstdlib>

#include "LibraryFuzzSetup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPatchLibrary& library = FuzzLibrary();
  static const std::string path = FuzzScratchPath("user-rhythm");
  static const std::vector<uint8_t> valid = [&] {
    library.SaveUserRhythmFile(path);
    return ReadBack(path);
  }();
  if (valid.size() != CPatchLibrary::kUserRhythmFileSize) std::abort();

  if (WriteScratchFile(path, data, size)) library.LoadUserRhythmFile(path);
  // A whole file is slow to read; every eighth input is laid over one. It may
  // load or be refused, but never reads outside the file.
  if (size % 8 != 0) return 0;
  const std::vector<uint8_t> laid = LayOver(valid, data, size);
  if (WriteScratchFile(path, laid.data(), laid.size())) library.LoadUserRhythmFile(path);
  return 0;
}
