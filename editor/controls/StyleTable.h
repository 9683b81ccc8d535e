#pragma once
#include <cstddef>

// The row of a style table for a layout type code. Row 0 (the family's first
// code) is empty by convention and is never handed out.
template <typename Row, size_t N>
const Row* StyleRowForCode(const Row (&rows)[N], int firstCode, int code) {
  const int row = code - firstCode;
  if (row < 1 || row >= static_cast<int>(N)) return nullptr;
  return &rows[row];
}
