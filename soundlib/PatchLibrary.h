#pragma once
#include <cstdint>

#include "controller/PartParams.h"
#include "soundlib/Patch.h"
#include "soundlib/RhythmSet.h"

// Stand-in of the process-wide patch library: it holds no bank, so every
// program is empty. The patch library replaces this file.
struct ProgramRef {
  uint32_t kind = 0xFFFFFFFFu;  // 0 preset patch, 1 user patch, 2 preset rhythm set, 3 user rhythm set
  uint32_t index = 0xFFFFFFFFu;
  bool IsEmpty() const { return kind == 0xFFFFFFFFu && index == 0xFFFFFFFFu; }
};

class CPatchLibrary {
 public:
  bool Load(const char* /*registryKey*/) { return true; }
  void Shutdown() {}
  bool HasBank(uint32_t /*bank*/) const { return false; }
  bool IsProgramFilled(uint32_t /*bank*/, uint32_t /*program*/) const { return false; }
  const ProgramRef* Lookup(uint32_t /*bank*/, uint32_t /*program*/) const { return nullptr; }
  int GetRecord(uint32_t /*bank*/, uint32_t /*program*/, CPatch** patch, CRhythmSet** rhythm) {
    *patch = nullptr;
    *rhythm = nullptr;
    return 0;
  }
  CPartParams* GetPresetPatchPartParams(uint32_t /*index*/) { return nullptr; }
  CPartParams* GetPresetRhythmPartParams(uint32_t /*index*/) { return nullptr; }
  CPartParams* GetUserPatchPartParams(uint32_t /*index*/) { return nullptr; }
  CPartParams* GetUserRhythmPartParams(uint32_t /*index*/) { return nullptr; }
};
