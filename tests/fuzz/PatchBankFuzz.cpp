// Any bytes as a packed patch bank, raw and laid over a valid bank of two
// records: read into a new bank and into part of a bank of 216; whatever was
// read packs and reads back equal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "soundlib/PatchBank.h"

namespace {

void CheckRoundTrip(const CPatchBank& bank) {
  std::unique_ptr<uint8_t[]> packed;
  size_t packedSize = 0;
  if (!bank.Pack(packed, packedSize, 0, bank.GetCount())) std::abort();
  CPatchBank again;
  if (!again.LoadFromMem(packed.get(), packedSize, false, 0)) std::abort();
  for (uint32_t i = 0; i < bank.GetCount(); ++i) {
    if (!(*again.GetRecord(i) == *bank.GetRecord(i))) std::abort();
  }
}

void Read(const uint8_t* data, size_t size) {
  CPatchBank fresh;
  if (fresh.LoadFromMem(data, size, false, 0)) CheckRoundTrip(fresh);
  // One user-sized bank serves every input; a load into it only overwrites records.
  static CPatchBank user;
  if (user.GetCount() == 0 && !user.Allocate(216)) return;
  user.LoadFromMem(data, size, true, size > 2 ? data[2] : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Read(data, size);

  static const std::vector<uint8_t> valid = [] {
    CPatchBank bank;
    bank.Allocate(2);
    std::unique_ptr<uint8_t[]> packed;
    size_t packedSize = 0;
    bank.Pack(packed, packedSize, 0, 2);
    return std::vector<uint8_t>(packed.get(), packed.get() + packedSize);
  }();
  std::vector<uint8_t> laid = valid;
  for (size_t i = 0; i < size; ++i) laid[i % laid.size()] ^= data[i];
  // The last input byte cuts the form short now and then.
  const size_t cut = size > 0 && data[size - 1] < 16 ? data[size - 1] * 64u : 0;
  Read(laid.data(), laid.size() - std::min(cut, laid.size()));
  return 0;
}
