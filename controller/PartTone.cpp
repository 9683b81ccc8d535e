/*
 * Resolves a bank and program to the library's own patch or rhythm set with its part defaults, and
 * copies a working tone back into a user slot. Both directions look up the slot first and then
 * fetch its record. The results are pointers into the library, not copies, so they depend on the
 * caller's hold on the records.
 */
#include "controller/PartTone.h"

#include "controller/PartParamsTable.h"
#include "soundlib/PatchLibrary.h"

namespace {

CPartParams* DefaultsOf(CPatchLibrary& library, const ProgramRef& ref) {
  switch (ref.kind) {
    case ProgramRef::kPresetPatch: return PartParamsOf(library.GetPresetPatchPartParams(ref.index));
    case ProgramRef::kUserPatch: return PartParamsOf(library.GetUserPatchPartParams(ref.index));
    case ProgramRef::kPresetRhythm: return PartParamsOf(library.GetPresetRhythmPartParams(ref.index));
    case ProgramRef::kUserRhythm: return PartParamsOf(library.GetUserRhythmPartParams(ref.index));
    default: return nullptr;
  }
}

}  // namespace

PartTone PartTone::Lookup(CPatchLibrary& library, uint32_t bank, uint32_t program) {
  PartTone tone;
  const ProgramRef* ref = library.Lookup(bank, program);
  if (ref == nullptr || ref->IsEmpty()) return tone;
  CPatch* patch = nullptr;
  CRhythmSet* rhythm = nullptr;
  // The local pointers are passed on only after GetRecord succeeds, so a failure leaves all three
  // pointers of the tone null.
  if (library.GetRecord(bank, program, patch, rhythm) == 0) return tone;
  tone.patch = patch;
  tone.rhythm = rhythm;
  tone.defaults = DefaultsOf(library, *ref);
  return tone;
}

bool PartTone::StoreToUser(CPatchLibrary& library, uint32_t bank, uint32_t program, const CPatch* patch,
                           const CRhythmSet* rhythm, CPartParams*& defaults) {
  defaults = nullptr;
  const ProgramRef* ref = library.Lookup(bank, program);
  if (ref == nullptr || ref->IsEmpty()) return false;
  // Slot kind and source must agree: a user patch slot given only a rhythm set is refused, and a
  // preset slot matches neither test.
  const bool userPatch = ref->kind == ProgramRef::kUserPatch && patch != nullptr;
  const bool userRhythm = ref->kind == ProgramRef::kUserRhythm && rhythm != nullptr;
  if (!userPatch && !userRhythm) return false;
  CPatch* targetPatch = nullptr;
  CRhythmSet* targetRhythm = nullptr;
  if (library.GetRecord(bank, program, targetPatch, targetRhythm) == 0) return false;
  if (userPatch && targetPatch != nullptr) *targetPatch = *patch;
  if (userRhythm && targetRhythm != nullptr) *targetRhythm = *rhythm;
  // The defaults record is handed back with its settings untouched; only the tone itself is
  // written here.
  defaults = DefaultsOf(library, *ref);
  return true;
}
