#pragma once
#include <cstdint>
#include <random>

#include "soundlib/FieldCodec.h"

// Fills a working block with random values that fit their packed fields, so
// that packing and unpacking must give them back exactly.
inline void FillFitting(uint8_t* working, const FieldDescriptor* rows, int count, std::mt19937& rng) {
  int pieceBits = 0;
  for (int i = 0; i < count; ++i) {
    const FieldDescriptor& row = rows[i];
    int bits = row.width < 0 ? -row.width : row.width;
    uint32_t offset = 0;
    if (row.width > 0) {
      offset = CFieldCodec::CentringOffset(row);
    } else if (row.width > -8) {
      pieceBits += bits;
    } else {
      bits -= pieceBits;
      pieceBits = 0;
    }
    working[i] = static_cast<uint8_t>((rng() & ((1u << bits) - 1)) + offset);
  }
}
