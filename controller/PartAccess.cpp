/*
 * Resolves a bank and program number to the tone stored there and to the part settings that go
 * with it, and writes an edited tone into a user slot. The library's lookup yields a reference
 * whose kind and index select the settings, while the record itself is fetched by bank and
 * program. Reading accepts preset and user tones; storing accepts user ones only.
 */
#include "controller/PartAccess.h"

#include "controller/PartParamsTable.h"

namespace PartAccess {

namespace {
enum : uint32_t { kPresetPatch = 0, kUserPatch = 1, kPresetRhythm = 2, kUserRhythm = 3 };

CPartParams* DefaultsOf(CPatchLibrary& library, const ProgramRef& ref) {
  // A kind outside the four gives null, so callers must allow for a tone without defaults.
  switch (ref.kind) {
    case kPresetPatch:
      return PartParamsOf(library.GetPresetPatchPartParams(ref.index));
    case kUserPatch:
      return PartParamsOf(library.GetUserPatchPartParams(ref.index));
    case kPresetRhythm:
      return PartParamsOf(library.GetPresetRhythmPartParams(ref.index));
    case kUserRhythm:
      return PartParamsOf(library.GetUserRhythmPartParams(ref.index));
    default:
      return nullptr;
  }
}
}  // namespace

ToneRef LookupTone(CPatchLibrary& library, uint32_t bank, uint32_t program) {
  ToneRef tone;
  const ProgramRef* ref = library.Lookup(bank, program);
  // A missing or empty slot returns a ToneRef whose three pointers are all null.
  if (ref == nullptr || ref->IsEmpty()) return tone;
  CPatch* patch = nullptr;
  CRhythmSet* rhythm = nullptr;
  if (library.GetRecord(bank, program, patch, rhythm) == 0) return tone;
  tone.patch = patch;
  tone.rhythm = rhythm;
  tone.defaults = DefaultsOf(library, *ref);
  return tone;
}

bool HasProgram(CPatchLibrary& library, uint32_t bank, uint32_t program) {
  return library.HasBank(bank) && library.IsProgramFilled(bank, program);
}

bool StoreTone(CPatchLibrary& library, uint32_t bank, uint32_t program, const CPatch* patch, const CRhythmSet* rhythm,
               CPartParams*& defaults) {
  defaults = nullptr;
  const ProgramRef* ref = library.Lookup(bank, program);
  if (ref == nullptr || ref->IsEmpty()) return false;
  // The source must match the slot's kind: a rhythm set alone is refused for a user patch slot.
  const bool userPatch = ref->kind == kUserPatch && patch != nullptr;
  const bool userRhythm = ref->kind == kUserRhythm && rhythm != nullptr;
  if (!userPatch && !userRhythm) return false;
  CPatch* targetPatch = nullptr;
  CRhythmSet* targetRhythm = nullptr;
  if (library.GetRecord(bank, program, targetPatch, targetRhythm) == 0) return false;
  if (userPatch && targetPatch != nullptr) *targetPatch = *patch;
  if (userRhythm && targetRhythm != nullptr) *targetRhythm = *rhythm;
  defaults = DefaultsOf(library, *ref);
  return true;
}

}  // namespace PartAccess
