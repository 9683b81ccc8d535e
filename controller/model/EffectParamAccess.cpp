#include "controller/model/EffectParamAccess.h"

#include <algorithm>

#include "controller/SynthController.h"
#include "engine/SynthEngine.h"
#include "engine/effects/Chorus.h"
#include "engine/effects/EffectPresetBank.h"
#include "engine/effects/Reverb.h"

namespace {

constexpr uint32_t kReverbType = 2;
constexpr uint32_t kReverbPreset = 18;
constexpr uint32_t kReverbEdited = 19;
constexpr uint32_t kChorusType = 3;
constexpr uint32_t kChorusPreset = 20;
constexpr uint32_t kChorusEdited = 21;

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
ParamId ReverbId(uint32_t number) { return MakeParamId(kGroupReverb, number); }
ParamId ChorusId(uint32_t number) { return MakeParamId(kGroupChorus, number); }

// Reverb parameters 8 to 17 are elements 0 to 9 of the current type's block;
// size is held one lower and the damping gains 36 higher than they read.
struct ReverbRow {
  uint32_t number;
  int32_t element;
  int32_t offset;
};

constexpr ReverbRow kReverbRows[] = {
    {8, 0, 0}, {9, 1, 0}, {10, 2, -1}, {11, 3, 0}, {12, 4, 0},
    {13, 5, 0}, {14, 6, 0}, {15, 7, 36}, {16, 8, 0}, {17, 9, 36},
};

const ReverbRow* FindReverbRow(uint32_t number) {
  for (const ReverbRow& row : kReverbRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// Chorus parameters 5 to 11 belong to the chorus (type 1), 12 to 19 to the
// delay (type 2); the unit indexes its tables with them unchecked, so each
// has its span.
struct ChorusRow {
  uint32_t number;
  uint32_t type;
  int32_t element;
  int32_t low;
  int32_t high;
};

constexpr ChorusRow kChorusRows[] = {
    {5, 1, 4, 0, 125},     {6, 1, 0, 0, 127},     {7, 1, 1, 0, 127},     {8, 1, 3, 0, 90},
    {9, 1, 2, 0, 127},     {10, 1, 5, 0, 2},      {11, 1, 6, 0, 16},     {12, 2, 1, 200, 1000},
    {13, 2, 0, 200, 1000}, {14, 2, 2, 200, 1000}, {15, 2, 6, 0, 127},    {16, 2, 5, 0, 127},
    {17, 2, 7, 0, 127},    {18, 2, 4, 0, 98},     {19, 2, 3, 0, 17},
};

const ChorusRow* FindChorusRow(uint32_t number) {
  for (const ChorusRow& row : kChorusRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

}  // namespace

CReverb* CEffectParamAccess::Reverb() const {
  CSynthEngine* engine = m_controller != nullptr ? m_controller->GetEngine() : nullptr;
  return engine != nullptr ? &engine->GetReverb() : nullptr;
}

CChorus* CEffectParamAccess::Chorus() const {
  CSynthEngine* engine = m_controller != nullptr ? m_controller->GetEngine() : nullptr;
  return engine != nullptr ? &engine->GetChorus() : nullptr;
}

CEffectPresetBank* CEffectParamAccess::Banks() const {
  CSynthEngine* engine = m_controller != nullptr ? m_controller->GetEngine() : nullptr;
  return engine != nullptr ? &engine->GetPresetBanks() : nullptr;
}

// ---------------------------------------------------------------------------
// Reverb

int32_t CEffectParamAccess::GetReverbParam(uint32_t number) const {
  const CReverb* reverb = Reverb();
  if (reverb == nullptr) return -1;
  if (const ReverbRow* row = FindReverbRow(number)) {
    uint16_t block[CReverb::kParamCount];
    return reverb->CopyParams(block) ? static_cast<int32_t>(block[row->element]) - row->offset : -1;
  }
  switch (number) {
    case 0: return reverb->GetSwitch() != 0 ? 1 : 0;
    case 1: return static_cast<int32_t>(reverb->GetLevel());
    case kReverbType: return static_cast<int32_t>(std::clamp<uint32_t>(reverb->GetType(), 2, 4));
    case kReverbPreset: return static_cast<int32_t>(reverb->m_presetIndex);
    case kReverbEdited: return reverb->m_edited != 0 ? 1 : 0;
    default: return -1;  // 3 is text only; 4 to 7 belong to a type no setting selects
  }
}

// Every value set but the switch also tells that the preset was edited.
int32_t CEffectParamAccess::SetReverbParam(uint32_t number, int32_t value, int32_t notifyMode) {
  CReverb* reverb = Reverb();
  if (reverb == nullptr) return 0;
  if (number == kReverbPreset) return SelectReverbPreset(value, notifyMode);
  switch (number) {
    case 0:
      value = value > 0 ? 1 : 0;
      reverb->SetSwitch(static_cast<uint8_t>(value));
      m_notifier.Announce(ReverbId(number), value, notifyMode);
      return 1;
    case 1:
      // The unit indexes its level table with it.
      if (!InRange(value, 0, 127)) return 0;
      reverb->SetLevel(static_cast<uint32_t>(value));
      break;
    case kReverbType:
      // Type 1 is never offered.
      if (!InRange(value, 2, 4)) return 0;
      reverb->SetType(static_cast<uint32_t>(value));
      break;
    default:
      if (SetReverbBlockValue(*reverb, number, value) == 0) return 0;
      break;
  }
  m_notifier.Broadcast(ReverbId(number), notifyMode);
  m_notifier.BroadcastAlways(ReverbId(kReverbEdited));
  m_notifier.Report(ReverbId(number), value, notifyMode);
  return 1;
}

// The algorithms ignore values outside their ranges; a value that does not
// fit the 16-bit block at all is refused here so that it cannot wrap into one
// they accept.
int32_t CEffectParamAccess::SetReverbBlockValue(CReverb& reverb, uint32_t number, int32_t value) {
  const ReverbRow* row = FindReverbRow(number);
  if (row == nullptr) return 0;
  const int64_t stored = static_cast<int64_t>(value) + row->offset;
  if (stored < 0 || stored > 0xFFFF) return 0;
  m_scratch[row->element] = static_cast<uint16_t>(stored);
  reverb.ApplyParams(m_scratch, 1u << row->element, true, false);
  return 1;
}

int32_t CEffectParamAccess::SelectReverbPreset(int32_t index, int32_t notifyMode) {
  CEffectPresetBank* banks = Banks();
  if (banks == nullptr || !InRange(index, 0, kPresetSlots - 1)) return 0;
  banks->ApplyReverb(index);
  // The preset may bring another type.
  m_notifier.Broadcast(ReverbId(kReverbType), notifyMode);
  m_notifier.BroadcastAlways(ReverbId(kReverbEdited));
  m_notifier.Report(ReverbId(kReverbPreset), index, notifyMode);
  return 1;
}

// ---------------------------------------------------------------------------
// Chorus and delay

// A stored 0 reads as the chorus, anything above 2 as the delay.
uint32_t CEffectParamAccess::ChorusTypeOf(const CChorus& chorus) {
  const uint32_t type = chorus.GetType();
  if (type == 0) return 1;
  return type > 2 ? 2 : type;
}

int32_t CEffectParamAccess::GetChorusParam(uint32_t number) const {
  const CChorus* chorus = Chorus();
  if (chorus == nullptr) return -1;
  if (const ChorusRow* row = FindChorusRow(number)) {
    const uint32_t type = ChorusTypeOf(*chorus);
    uint16_t block[CChorus::kParamCount];
    if (row->type != type || !chorus->CopyParams(type, block)) return -1;
    return static_cast<int32_t>(block[row->element]);
  }
  switch (number) {
    case 0: return chorus->GetSwitch() != 0 ? 1 : 0;
    case 1: return static_cast<int32_t>(chorus->GetSendToReverb());
    case 2: return static_cast<int32_t>(chorus->GetLevel());
    case kChorusType: return static_cast<int32_t>(ChorusTypeOf(*chorus));
    case kChorusPreset: return static_cast<int32_t>(chorus->m_presetIndex);
    case kChorusEdited: return chorus->m_edited != 0 ? 1 : 0;
    default: return -1;
  }
}

int32_t CEffectParamAccess::SetChorusParam(uint32_t number, int32_t value, int32_t notifyMode) {
  CChorus* chorus = Chorus();
  if (chorus == nullptr) return 0;
  if (number == kChorusPreset) return SelectChorusPreset(value, notifyMode);
  switch (number) {
    case 0:
      value = value > 0 ? 1 : 0;
      chorus->SetSwitch(static_cast<uint8_t>(value));
      m_notifier.Announce(ChorusId(number), value, notifyMode);
      return 1;
    case 1:
    case 2:
      if (!InRange(value, 0, 127)) return 0;
      if (number == 1) chorus->SetSendToReverb(static_cast<uint32_t>(value));
      if (number == 2) chorus->SetLevel(static_cast<uint32_t>(value));
      break;
    case kChorusType:
      if (!InRange(value, 1, 2)) return 0;
      chorus->SetType(static_cast<uint32_t>(value));
      break;
    default:
      if (SetChorusBlockValue(*chorus, number, value) == 0) return 0;
      break;
  }
  m_notifier.Broadcast(ChorusId(number), notifyMode);
  m_notifier.BroadcastAlways(ChorusId(kChorusEdited));
  m_notifier.Report(ChorusId(number), value, notifyMode);
  return 1;
}

// A parameter of the other type is ignored.
int32_t CEffectParamAccess::SetChorusBlockValue(CChorus& chorus, uint32_t number, int32_t value) {
  const ChorusRow* row = FindChorusRow(number);
  if (row == nullptr || row->type != ChorusTypeOf(chorus) || !InRange(value, row->low, row->high)) return 0;
  m_scratch[row->element] = static_cast<uint16_t>(value);
  chorus.ApplyParams(m_scratch, 1u << row->element, false);
  return 1;
}

int32_t CEffectParamAccess::SelectChorusPreset(int32_t index, int32_t notifyMode) {
  CEffectPresetBank* banks = Banks();
  if (banks == nullptr || !InRange(index, 0, kPresetSlots - 1)) return 0;
  banks->ApplyChorus(index);
  m_notifier.Broadcast(ChorusId(kChorusType), notifyMode);
  m_notifier.BroadcastAlways(ChorusId(kChorusEdited));
  m_notifier.Report(ChorusId(kChorusPreset), index, notifyMode);
  return 1;
}
