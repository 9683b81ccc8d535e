// Stepping a part through the tones of the library and storing its tone as a
// user tone: operations of the model that work on whole library slots.
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/model/PartParamAccess.h"
#include "controller/model/SynthModel.h"
#include "engine/EngineLock.h"

namespace {

constexpr uint32_t kFirstUserBank = 128;

}  // namespace

// Tone Inc. and Tone Dec. step through the same access class.
int32_t CSynthModel::SelectNextTone(int32_t part, int32_t notifyMode) {
  if (part < 0) return 0;
  return CPartParamAccess(m_controller).SelectNextTone(static_cast<uint32_t>(part), notifyMode);
}

int32_t CSynthModel::SelectPreviousTone(int32_t part, int32_t notifyMode) {
  if (part < 0) return 0;
  return CPartParamAccess(m_controller).SelectPreviousTone(static_cast<uint32_t>(part), notifyMode);
}

// The slot's kind decides what is stored; a slot of another kind is left
// alone. The user bank changed notification goes out either way.
int32_t CSynthModel::StoreUserTone(int32_t part, uint32_t userBank, uint32_t program, int32_t notifyMode) {
  if (m_controller == nullptr || part < 0 || part >= kPartCount) return 0;
  const uint32_t bank = kFirstUserBank + (userBank & 127);
  bool stored = false;
  {
    // The part's working tone is what a program change on the audio thread rewrites.
    CEngineLock hold(Engine());
    stored = m_controller->GetPart(part).StoreToUser(bank, program);
  }
  Broadcast(MakeParamId(kGroupEditorCommand, EditorCommand::UserTonesChanged, 1, userBank & 127), notifyMode);
  return stored ? 1 : 0;
}
