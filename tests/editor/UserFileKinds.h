/*
 * Gives tests one way to handle all kinds of user file: ChangeUserFileState puts the model in one
 * of two states, and UserFileImage returns the bytes a file of that kind would hold. A test can
 * change, save, change again, load and compare images without knowing the kind.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "common/ParamCatalogue.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "editor/dialogs/UserFileIo.h"
#include "soundlib/PatchLibrary.h"

// What each kind of user file holds, as the model writes it, and a setting
// of each kind that its file keeps: two states a load must tell apart.
inline std::vector<uint8_t> UserFileImage(CSynthModel& model, int32_t kind) {
  std::vector<uint8_t> image;
  switch (kind) {
    case CUserFileIo::kUserTone: model.SaveUserToneFile(image); break;
    case CUserFileIo::kReverbPreset: model.SaveReverbPresetFile(image); break;
    case CUserFileIo::kChorusPreset: model.SaveChorusPresetFile(image); break;
    case CUserFileIo::kCcMap: model.SaveCcMapFile(image); break;
    // A kind not named above is treated as a performance, here and in ChangeUserFileState alike.
    default: model.SavePerformanceFile(image); break;
  }
  return image;
}

// Step 0 gives one state and any other step the second. The changed setting must be one that the
// same kind's image contains, or the two images would be equal.
inline void ChangeUserFileState(CSynthModel& model, int32_t kind, int32_t step) {
  switch (kind) {
    case CUserFileIo::kUserTone:
      CSynthController::GetPatchLibrary()->UserPatches().GetRecord(5)->Common().SetName(step ? "Changed" : "Stored");
      break;
    case CUserFileIo::kReverbPreset: model.StoreReverbPreset(9, step ? "Rv B" : "Rv A"); break;
    case CUserFileIo::kChorusPreset: model.StoreChorusPreset(9, step ? "Ch B" : "Ch A"); break;
    case CUserFileIo::kCcMap:
      model.AssignController(MakeParamId(kGroupPart, PartParam::Volume, 2), 5, step ? 20 : 21);
      break;
    default: model.SetPartParam(0, 7, step ? 20 : 77, 0); break;
  }
}

constexpr int32_t kAllUserFileKinds[] = {CUserFileIo::kUserTone, CUserFileIo::kReverbPreset, CUserFileIo::kChorusPreset,
                                         CUserFileIo::kCcMap, CUserFileIo::kPerformance};
