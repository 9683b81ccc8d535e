#pragma once
#include <cstddef>
#include <cstdint>

// One resource embedded in the module at build time from a file under resources/.
struct ModuleResource {
  const char* type;
  uint32_t id;
  const uint8_t* data;
  size_t size;
};

// The generated table (one entry per embedded file) and its length.
extern const ModuleResource kModuleResources[];
extern const size_t kModuleResourceCount;

// Finds the resource of this type (matched without regard to case) and
// numeric identifier. The data stay mapped for the life of the module, so
// there is nothing to release. False, with the outputs untouched, when missing.
bool FindModuleResource(const char* type, uint32_t id, const uint8_t** data, size_t* size);
