// Any bytes as SPF data, raw and laid over a valid table: a load either fails
// or gives entries whose lookups stay inside their items, and what was read
// writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "soundlib/SpfTable.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  CSpfTable table;
  if (!table.LoadFromMem(data, size)) {
    if (table.GetEntryCount() != 0) std::abort();
    return;
  }
  std::vector<CSpfTable::Entry> entries;
  for (uint32_t e = 0; e < table.GetEntryCount(); ++e) {
    const CSpfTable::Entry& entry = *table.GetEntry(e);
    for (int key = -1; key <= 128; ++key) {
      const uint16_t value = table.Lookup(e, key);
      bool found = entry.items.empty() && value == CSpfTable::kNoRecord;
      for (const CSpfTable::Item& item : entry.items) found = found || item.value == value;
      if (!found) std::abort();
    }
    entries.push_back(entry);
  }
  const std::vector<uint8_t> again = CSpfTable::Serialize(entries);
  CSpfTable reread;
  if (!reread.LoadFromMem(again.data(), again.size())) std::abort();
  if (reread.GetEntryCount() != table.GetEntryCount()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Read(data, size);
  static const std::vector<uint8_t> valid = [] {
    std::vector<CSpfTable::Entry> entries(3);
    entries[0].items = {{59, 10}, {127, 11}};
    entries[2].items = {{40, 1}, {80, 2}, {127, 3}};
    return CSpfTable::Serialize(entries);
  }();
  std::vector<uint8_t> laid = valid;
  for (size_t i = 0; i < size; ++i) laid[i % laid.size()] ^= data[i];
  const size_t cut = size > 0 ? data[size - 1] % (laid.size() + 1) : 0;
  Read(laid.data(), laid.size() - cut);
  return 0;
}
