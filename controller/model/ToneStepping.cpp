// Stepping a part through the tones of the library and storing its tone as a
// user tone: operations of the model that work on whole library slots.
#include <optional>

#include "common/ScopedLock.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "soundlib/PatchLibrary.h"

namespace {

constexpr uint32_t kProgramParam = 0;
constexpr uint32_t kToneParam = 4;
constexpr uint32_t kUserToneStoredCommand = 9;
constexpr uint32_t kFirstUserBank = 128;

}  // namespace

int32_t CSynthModel::SelectNextTone(int32_t part, int32_t notifyMode) { return StepTone(part, true, notifyMode); }

int32_t CSynthModel::SelectPreviousTone(int32_t part, int32_t notifyMode) { return StepTone(part, false, notifyMode); }

// From the bank and program the part has applied (its record, not its bank
// register); never reported to the control-change map.
int32_t CSynthModel::StepTone(int32_t part, bool forward, int32_t notifyMode) {
  const CPatchLibrary* library = CSynthController::GetPatchLibrary();
  if (m_controller == nullptr || library == nullptr || part < 0 || part >= kPartCount) return 1;
  CPart& target = m_controller->GetPart(part);
  uint32_t bank = target.GetParams().GetBank();
  uint32_t program = target.GetParams().GetProgram();
  if (forward) {
    library->NextProgram(program, bank);
  } else {
    library->PrevProgram(program, bank);
  }
  {
    CCriticalSection* lock = EngineLockOf();
    std::optional<CScopedLock> hold;
    if (lock != nullptr) hold.emplace(*lock);
    target.OnControlChange(0, static_cast<int32_t>(bank / 128));
    target.OnControlChange(32, static_cast<int32_t>(bank % 128));
    target.OnProgramChange(static_cast<int32_t>(program));
  }
  const uint32_t p = static_cast<uint32_t>(part);
  Broadcast(MakeParamId(kGroupPart, kToneParam, p), notifyMode);
  Broadcast(MakeParamId(kGroupPart, kProgramParam, p), kNotifyAll);
  return 1;
}

// The slot's kind decides what is stored; a slot of another kind is left
// alone. The user bank changed notification goes out either way.
int32_t CSynthModel::StoreUserTone(int32_t part, uint32_t userBank, uint32_t program, int32_t notifyMode) {
  if (m_controller == nullptr || part < 0 || part >= kPartCount) return 0;
  const uint32_t bank = kFirstUserBank + (userBank & 127);
  const bool stored = m_controller->GetPart(part).StoreToUser(bank, program);
  Broadcast(MakeParamId(kGroupEditorCommand, kUserToneStoredCommand, 1, userBank & 127), notifyMode);
  return stored ? 1 : 0;
}
