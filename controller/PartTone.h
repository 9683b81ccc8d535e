#pragma once
#include <cstdint>

class CPartParams;
class CPatch;
class CPatchLibrary;
class CRhythmSet;

// The tone a part takes from a slot of the patch library: a patch or a rhythm
// set (neither for an empty slot), with the part defaults that come with it.
struct PartTone {
  const CPatch* patch = nullptr;
  const CRhythmSet* rhythm = nullptr;
  const CPartParams* defaults = nullptr;

  // Callers hold a read of the library's records.
  static PartTone Lookup(CPatchLibrary& library, uint32_t bank, uint32_t program);
  // Writes a working patch into a user patch slot or a working rhythm set
  // into a user rhythm slot; any other slot refuses. defaults is the slot's
  // part-default record. Callers hold a write of the library's records.
  static bool StoreToUser(CPatchLibrary& library, uint32_t bank, uint32_t program, const CPatch* patch,
                          const CRhythmSet* rhythm, CPartParams*& defaults);
};
