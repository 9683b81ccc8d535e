/*
 * Hands out zeroed, aligned heap blocks through posix_memalign.
 */
#include "platform/AlignedMemory.h"

#include <cstdlib>
#include <cstring>

void* AlignedAlloc(size_t bytes, size_t alignment) {
  // posix_memalign rejects an alignment smaller than a pointer.
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  if (bytes == 0) bytes = alignment;
  void* block = nullptr;
  if (posix_memalign(&block, alignment, bytes) != 0) return nullptr;
  std::memset(block, 0, bytes);
  return block;
}

void AlignedFree(void* block) { std::free(block); }
