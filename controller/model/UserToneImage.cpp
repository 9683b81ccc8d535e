/*
 * Turns the library's user patches and rhythm sets, with their part records, into one fixed-size
 * byte image and back. The image holds five blocks in order: identifier, packed patches, patch
 * records, packed rhythm sets, rhythm records. Saving packs both banks before it fills the output;
 * loading checks length, identifier and records before it takes the library's write lock. The two
 * CSynthModel methods at the end run this through a short-lived object that holds only two
 * pointers.
 */
#include "controller/model/UserToneImage.h"

#include <cstring>
#include <memory>

#include "common/ParamCatalogue.h"
#include "controller/PartParams.h"
#include "controller/SynthController.h"
#include "controller/model/ParamNotifier.h"
#include "controller/model/SynthModel.h"
#include "soundlib/PatchBank.h"
#include "soundlib/PatchLibrary.h"
#include "soundlib/RhythmBank.h"

namespace {

constexpr size_t kRecord = CPartParams::kImageSize;
constexpr size_t kPatchBytes = static_cast<size_t>(CPatchLibrary::kUserPatchBankBytes);
constexpr size_t kRhythmBytes = static_cast<size_t>(CPatchLibrary::kUserRhythmBankBytes);
constexpr uint32_t kPatches = CPatchLibrary::kUserPatches;
constexpr uint32_t kRhythmSets = CPatchLibrary::kUserRhythmSets;
// Each offset is the previous one plus the size of the block between them. The assertions pin the
// results, so a changed bank or record size stops the build instead of shifting the layout: the
// packed patches fill bytes 16 to 124013 and their records start at 124014.
constexpr size_t kPatchOffset = CUserToneImage::kIdSize;
constexpr size_t kPatchRecordsOffset = kPatchOffset + kPatchBytes;
constexpr size_t kRhythmOffset = kPatchRecordsOffset + kPatches * kRecord;
constexpr size_t kRhythmRecordsOffset = kRhythmOffset + kRhythmBytes;
static_assert(kPatchRecordsOffset == 124014);
static_assert(kRhythmOffset == 232878);
static_assert(kRhythmRecordsOffset == 634658);
static_assert(kRhythmRecordsOffset + kRhythmSets * kRecord == CUserToneImage::kFileSize);

constexpr ParamId kToneMenusChanged = MakeParamId(kGroupEditorCommand, EditorCommand::UserTonesChanged);

// The last index of each kind stands for the whole range: Save and LoadRecords go on to
// dereference each record with no null check of their own.
bool HasAllRecords(CPatchLibrary& library) {
  return library.GetUserPatchPartParams(kPatches - 1) != nullptr &&
         library.GetUserRhythmPartParams(kRhythmSets - 1) != nullptr;
}

}  // namespace

int32_t CUserToneImage::Save(std::vector<uint8_t>& out) const {
  // Cleared first, so that each early return of 0 leaves the caller an empty vector and no stale
  // bytes.
  out.clear();
  if (m_library == nullptr || !HasAllRecords(*m_library)) return 0;
  std::unique_ptr<uint8_t[]> patches;
  std::unique_ptr<uint8_t[]> rhythms;
  size_t patchSize = 0;
  size_t rhythmSize = 0;
  if (!m_library->UserPatches().Pack(patches, patchSize, 0, kPatches)) return 0;
  if (!m_library->UserRhythmSets().Pack(rhythms, rhythmSize, 0, kRhythmSets)) return 0;
  // The fixed layout needs the packed sizes of the full user areas.
  if (patchSize != kPatchBytes || rhythmSize != kRhythmBytes) return 0;
  out.assign(kFileSize, 0);
  std::memcpy(out.data(), kId, kIdSize);
  std::memcpy(out.data() + kPatchOffset, patches.get(), patchSize);
  for (uint32_t i = 0; i < kPatches; ++i)
    m_library->GetUserPatchPartParams(i)->WriteImage(out.data() + kPatchRecordsOffset + i * kRecord);
  std::memcpy(out.data() + kRhythmOffset, rhythms.get(), rhythmSize);
  for (uint32_t i = 0; i < kRhythmSets; ++i)
    m_library->GetUserRhythmPartParams(i)->WriteImage(out.data() + kRhythmRecordsOffset + i * kRecord);
  // Success is the byte count here, 652802, while Load reports it as 1; both use 0 for failure.
  return static_cast<int32_t>(out.size());
}

// Under the library's record lock, so that no program change copies a record
// half loaded; the menus hear of it once the lock is free again.
int32_t CUserToneImage::Load(const uint8_t* image, size_t length) {
  // The exact length is tested before the identifier is compared, so no later read can run past
  // the end of the image.
  if (m_library == nullptr || image == nullptr || length != kFileSize) return 0;
  if (std::memcmp(image, kId, kIdSize) != 0 || !HasAllRecords(*m_library)) return 0;
  bool loaded = false;
  {
    CPatchLibrary::CRecordWrite write(*m_library);
    loaded = LoadRecords(image);
  }
  if (!loaded) return 0;
  CParamNotifier(m_controller).BroadcastAlways(kToneMenusChanged);
  return 1;
}

// The banks load set by set: a store that fails part way puts both user
// areas back as they were, so that a refused file changes nothing.
bool CUserToneImage::LoadRecords(const uint8_t* image) {
  CPatchBank& patchBank = m_library->UserPatches();
  CRhythmBank& rhythmBank = m_library->UserRhythmSets();
  std::unique_ptr<uint8_t[]> oldPatches;
  std::unique_ptr<uint8_t[]> oldRhythms;
  size_t oldPatchSize = 0;
  size_t oldRhythmSize = 0;
  // Both old areas are packed before the first write, so a failing Pack returns with the library
  // untouched.
  if (!patchBank.Pack(oldPatches, oldPatchSize, 0, kPatches)) return false;
  if (!rhythmBank.Pack(oldRhythms, oldRhythmSize, 0, kRhythmSets)) return false;
  if (!patchBank.LoadFromMem(image + kPatchOffset, kPatchBytes, true, 0) ||
      !rhythmBank.LoadFromMem(image + kRhythmOffset, kRhythmBytes, true, 0)) {
    patchBank.LoadFromMem(oldPatches.get(), oldPatchSize, true, 0);
    rhythmBank.LoadFromMem(oldRhythms.get(), oldRhythmSize, true, 0);
    return false;
  }
  // The part records are read only once both banks are in, which is why the rollback above has to
  // cover the banks alone.
  for (uint32_t i = 0; i < kPatches; ++i)
    m_library->GetUserPatchPartParams(i)->ReadImage(image + kPatchRecordsOffset + i * kRecord);
  for (uint32_t i = 0; i < kRhythmSets; ++i)
    m_library->GetUserRhythmPartParams(i)->ReadImage(image + kRhythmRecordsOffset + i * kRecord);
  return true;
}

int32_t CSynthModel::SaveUserToneFile(std::vector<uint8_t>& out) {
  return CUserToneImage(CSynthController::GetPatchLibrary(), m_controller).Save(out);
}

int32_t CSynthModel::LoadUserToneFile(const uint8_t* image, size_t length) {
  return CUserToneImage(CSynthController::GetPatchLibrary(), m_controller).Load(image, length);
}
