// Any bytes as WPF data with any ROM size: a load either fails or every record
// that still plays keeps the decoder inside its ROM.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "soundlib/WpfTable.h"

namespace {

void Read(const uint8_t* data, size_t size, uint64_t romBytes) {
  CWpfTable table;
  if (!table.LoadFromMem(data, size, romBytes)) {
    if (table.GetRecordCount() != 0) std::abort();
    return;
  }
  if (CWpfTable::kHeaderSize + uint64_t{table.GetRecordCount()} * CWpfTable::kRecordSize > size) std::abort();
  for (uint32_t r = 0; r <= table.GetRecordCount(); ++r) {
    const WpfRecord* record = table.GetRecord(r);
    if ((record == nullptr) != (r == table.GetRecordCount())) std::abort();
    if (record == nullptr || !table.IsWave(r)) continue;
    if (record->start == 0 || record->start > record->loopStart || record->loopStart > record->end ||
        record->end >= romBytes) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes choose the ROM size: 0 (not loaded) to 32 pages.
  const uint64_t romBytes = size > 0 ? static_cast<uint64_t>(data[0] % 33) * 1048576 : 0;
  Read(data, size, romBytes);
  static const std::vector<uint8_t> valid = [] {
    WpfRecord a, b;
    a.start = 40000, a.loopStart = 50000, a.end = 60000;
    b.start = 1048576 + 40000, b.loopStart = b.start, b.end = b.start + 100;
    return CWpfTable::Serialize({a, b});
  }();
  std::vector<uint8_t> laid = valid;
  for (size_t i = 1; i < size; ++i) laid[i % laid.size()] ^= data[i];
  Read(laid.data(), laid.size(), romBytes);
  return 0;
}
