#pragma once
#include <cstddef>

// Zero-filled memory on a 16-byte (or wider) boundary, for buffers the SSE loops touch.
// Returns nullptr when the memory cannot be had; free with AlignedFree.
void* AlignedAlloc(size_t bytes, size_t alignment = 16);
void AlignedFree(void* block);

template <typename T>
T* AlignedAllocArray(size_t count, size_t alignment = 16) {
  return static_cast<T*>(AlignedAlloc(count * sizeof(T), alignment));
}
