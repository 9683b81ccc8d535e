#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

// What the patch bank and the rhythm bank share: the big-endian fields of
// their stored forms and the array of records they hold.
namespace BankRecords {

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 3; i >= 0; --i) {
    p[i] = static_cast<uint8_t>(v);
    v >>= 8;
  }
}

// Makes `count` default records; the array is expected empty. No records for
// a count of zero.
template <typename T>
bool Allocate(std::unique_ptr<T[]>& records, uint16_t& held, uint16_t count) {
  if (count == 0) return true;
  records.reset(new (std::nothrow) T[count]);
  if (!records) return false;
  held = count;
  return true;
}

// Copies `source` over records first.., clipped to the records held.
template <typename T>
bool Fill(T* records, uint16_t held, uint32_t first, uint32_t count, const T& source) {
  if (first >= held) return false;
  const uint64_t end = std::min<uint64_t>(uint64_t{first} + count, held);
  for (uint64_t i = first; i < end; ++i) records[i] = source;
  return true;
}

}  // namespace BankRecords
