/*
 * Scans the generated table linearly; the first entry matching both identifier and type wins.
 */
#include "platform/ModuleResources.h"

#include <strings.h>

bool FindModuleResource(const char* type, uint32_t id, const uint8_t** data, size_t* size) {
  if (type == nullptr) return false;
  for (size_t i = 0; i < kModuleResourceCount; ++i) {
    const ModuleResource& resource = kModuleResources[i];
    if (resource.id != id || strcasecmp(resource.type, type) != 0) continue;
    // Either output may be null, for callers needing only the other.
    if (data != nullptr) *data = resource.data;
    if (size != nullptr) *size = resource.size;
    return true;
  }
  return false;
}
