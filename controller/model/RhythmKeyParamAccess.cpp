#include "controller/model/RhythmKeyParamAccess.h"

#include <algorithm>
#include <cstring>

#include "common/ParamCatalogue.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "engine/EngineLock.h"

namespace {

// The key pan is held around 64.
constexpr int32_t kPanCentre = 64;
constexpr ParamInfo kPanRange = ParamRangeOf(kGroupRhythmKey, RhythmKeyParam::InstPan);
static_assert(kPanRange.min == -kPanCentre);

// Level, pan and the sends live in the working rhythm set.
bool KeyField(uint32_t number, CPart::RhythmKeyField& field) {
  switch (number) {
    case RhythmKeyParam::InstLevel: field = CPart::kKeyLevel; return true;
    case RhythmKeyParam::InstPan: field = CPart::kKeyPan; return true;
    case RhythmKeyParam::InstRevSend: field = CPart::kKeyReverbSend; return true;
    case RhythmKeyParam::InstChoSend: field = CPart::kKeyChorusSend; return true;
    default: return false;
  }
}

}  // namespace

CPart* CRhythmKeyParamAccess::PartOf(uint32_t part, uint32_t key) const {
  if (m_controller == nullptr || part >= static_cast<uint32_t>(kPartCount)) return nullptr;
  const bool isKey = key >= static_cast<uint32_t>(CPartParams::kFirstRhythmKey) &&
                     key <= static_cast<uint32_t>(CPartParams::kLastRhythmKey);
  if (!isKey) return nullptr;
  return &m_controller->GetPart(static_cast<int>(part));
}

int32_t CRhythmKeyParamAccess::Get(uint32_t part, uint32_t number, uint32_t key) const {
  const CPart* target = PartOf(part, key);
  if (target == nullptr) return -1;
  const int k = static_cast<int>(key);
  // The rhythm set is the part's working copy, which a program change on the
  // audio thread rewrites: read under the engine lock.
  CEngineLock hold(EngineOf(m_controller));
  CPart::RhythmKeyField field;
  if (KeyField(number, field)) {
    const int value = target->GetRhythmKeyValue(field, k);
    return number == RhythmKeyParam::InstPan && value >= 0 ? value - kPanCentre : value;
  }
  switch (number) {
    case RhythmKeyParam::InstCoarseTune: return target->GetParams().GetRhythmKeyCoarse(k);
    case RhythmKeyParam::InstFineTune: return target->GetParams().GetRhythmKeyFine(k);
    case RhythmKeyParam::InstStereo: return StereoOf(*target, k);
    default: return -1;
  }
}

// 0 when none of the key's wave slots has two waves, else 1 stereo off, 2 on.
int32_t CRhythmKeyParamAccess::StereoOf(const CPart& target, int key) {
  const CRhythmKey* record = target.GetRhythmSet().Key(key - CPartParams::kFirstRhythmKey);
  if (record == nullptr) return 0;
  bool twoWaves = false;
  // A slot counts only when both of its wave numbers are non-zero, and the search ends at the
  // first such slot.
  for (int l = 0; l < 4 && !twoWaves; ++l) twoWaves = record->GetWaveNumber1(l) != 0 && record->GetWaveNumber2(l) != 0;
  if (!twoWaves) return 0;
  // The record holds the switch inverted, as "stereo off", so a zero there reads as 2.
  return target.GetParams().GetRhythmKeyStereoOff(key) != 0 ? 1 : 2;
}

int32_t CRhythmKeyParamAccess::Set(uint32_t part, uint32_t number, uint32_t key, int32_t value, int32_t notifyMode) {
  CPart* target = PartOf(part, key);
  if (target == nullptr) return 0;
  const ParamId id = MakeParamId(kGroupRhythmKey, number, part, key);
  if (number == RhythmKeyParam::InstName) {
    // The name is not set here: the editor only asks for it to be shown again.
    m_notifier.BroadcastAlways(id);
    return 1;
  }
  {
    // Voices read the key at their start on the audio thread.
    CEngineLock hold(EngineOf(m_controller));
    if (Store(*target, number, static_cast<int>(key), value) == 0) return 0;
  }
  m_notifier.Announce(id, value, notifyMode);
  return 1;
}

// The part's accessors check the range, refuse a part that holds a patch where
// the value lives in the rhythm set, and mark the part modified.
int32_t CRhythmKeyParamAccess::Store(CPart& target, uint32_t number, int key, int32_t value) {
  CPart::RhythmKeyField field;
  if (KeyField(number, field)) {
    const bool pan = number == RhythmKeyParam::InstPan;
    if (pan && !kPanRange.Contains(value)) return 0;
    return target.SetRhythmKeyValue(field, key, pan ? value + kPanCentre : value) ? 1 : 0;
  }
  switch (number) {
    case RhythmKeyParam::InstCoarseTune: return target.GetParams().SetRhythmKeyCoarse(key, value) ? 1 : 0;
    case RhythmKeyParam::InstFineTune:
      if (!target.GetParams().SetRhythmKeyFine(key, value)) return 0;
      target.MarkDirtyBits(kDirtyPitch);
      return 1;
    case RhythmKeyParam::InstStereo:
      if (value == 0) return 0;
      return target.GetParams().SetRhythmKeyStereoOff(key, value == 1 ? 1 : 0) ? 1 : 0;
    default: return 0;
  }
}

int32_t CRhythmKeyParamAccess::GetRhythmKeyName(uint32_t part, uint32_t key, char* buffer, size_t size) const {
  const CPart* target = PartOf(part, key);
  if (target == nullptr || buffer == nullptr || size == 0) return 0;
  char name[13] = {};
  {
    CEngineLock hold(EngineOf(m_controller));
    if (!target->GetRhythmKeyName(static_cast<int>(key), name)) return 0;
  }
  const size_t length = std::min(std::strlen(name), size - 1);
  std::memcpy(buffer, name, length);
  buffer[length] = 0;
  return static_cast<int32_t>(length);
}
