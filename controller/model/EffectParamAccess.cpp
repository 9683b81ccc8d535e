/*
 * Reads and writes the reverb and chorus/delay parameters of the controller's engine by number,
 * and turns each accepted change into notifications. A number is first looked up in a row table: a
 * hit names an element of the unit's 16-bit parameter block, a miss falls to a switch over the
 * values that have their own setters. A block write puts one element into the caller's scratch
 * block and hands the unit a mask with just that element's bit. Getters answer -1 and setters 0
 * when there is no engine or the request is refused, and a refused set notifies nobody.
 */
#include "controller/model/EffectParamAccess.h"

#include <algorithm>

#include "common/ParamCatalogue.h"
#include "controller/SynthController.h"
#include "engine/SynthEngine.h"
#include "engine/effects/Chorus.h"
#include "engine/effects/EffectPresetBank.h"
#include "engine/effects/Reverb.h"

namespace {

// Both ends belong to the range, so a slot test passes the last valid index, not the count.
bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
ParamId ReverbId(uint32_t number) { return MakeParamId(kGroupReverb, number); }
ParamId ChorusId(uint32_t number) { return MakeParamId(kGroupChorus, number); }
// The ranges come from the shared parameter catalogue, so a change there also changes what the
// setters here accept.
constexpr ParamInfo ReverbRange(uint32_t number) { return ParamRangeOf(kGroupReverb, number); }
constexpr ParamInfo ChorusRange(uint32_t number) { return ParamRangeOf(kGroupChorus, number); }

// Pre-delay to HF damping gain are elements 0 to 9 of the current type's
// block; size is held one lower and the damping gains 36 higher than they read.
struct ReverbRow {
  uint32_t number;
  // Serves both as index into the block and as bit number in the apply mask, so it has to stay
  // inside the unit's block, the scratch block and 32 bits.
  int32_t element;
  // Added on a write and taken off again on a read, so both directions have to use the same row.
  int32_t offset;
};

constexpr ReverbRow kReverbRows[] = {
    {ReverbParam::PreDly, 0, 0},      {ReverbParam::Time, 1, 0},        {ReverbParam::Size, 2, -1},
    {ReverbParam::HighCut, 3, 0},     {ReverbParam::Density, 4, 0},     {ReverbParam::Diffusion, 5, 0},
    {ReverbParam::LfDampFreq, 6, 0},  {ReverbParam::LfDampGain, 7, 36}, {ReverbParam::HfDampFreq, 8, 0},
    {ReverbParam::HfDampGain, 9, 36},
};

// A null answer is no error by itself: the getter goes on to its switch, while the block setter
// refuses the number.
const ReverbRow* FindReverbRow(uint32_t number) {
  for (const ReverbRow& row : kReverbRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// Pre-delay to cutoff belong to the chorus (type 1), the delay times to the
// HF damping to the delay (type 2); the unit indexes its tables with them
// unchecked, so each is held to its span.
constexpr uint32_t kChorusType = 1;
constexpr uint32_t kDelayType = 2;

// Unlike the reverb rows these carry no offset, because the block holds the values as they read;
// the type says which of the two blocks the element belongs to.
struct ChorusRow {
  uint32_t number;
  uint32_t type;
  int32_t element;
};

// Element numbers repeat between the types: element 0 is the rate for the chorus and the centre
// delay time for the delay. A row therefore means something only together with its type. The order
// of the elements also differs from that of the parameters; the left delay time is element 1,
// after the centre one.
constexpr ChorusRow kChorusRows[] = {
    {ChorusParam::PreDly, kChorusType, 4},         {ChorusParam::Rate, kChorusType, 0},
    {ChorusParam::Depth, kChorusType, 1},          {ChorusParam::Phase, kChorusType, 3},
    {ChorusParam::Feedback, kChorusType, 2},       {ChorusParam::FilterType, kChorusType, 5},
    {ChorusParam::CutoffFreq, kChorusType, 6},     {ChorusParam::DelayTimeLeft, kDelayType, 1},
    {ChorusParam::DelayTimeCenter, kDelayType, 0}, {ChorusParam::DelayTimeRight, kDelayType, 2},
    {ChorusParam::DelayLevelLeft, kDelayType, 6},  {ChorusParam::DelayLevelCenter, kDelayType, 5},
    {ChorusParam::DelayLevelRight, kDelayType, 7}, {ChorusParam::DelayFeedback, kDelayType, 4},
    {ChorusParam::DelayHfDamp, kDelayType, 3},
};

const ChorusRow* FindChorusRow(uint32_t number) {
  for (const ChorusRow& row : kChorusRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

}  // namespace

// Looked up anew on each call and not kept, so this object holds no pointer into an engine; null
// without a controller or an engine.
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
    // Takes the offset off again: a low damping gain stored as 30 reads as 30 - 36 = -6, a size
    // stored as 0 reads as 1.
    return reverb->CopyParams(block) ? static_cast<int32_t>(block[row->element]) - row->offset : -1;
  }
  switch (number) {
    case ReverbParam::Switch: return reverb->GetSwitch() != 0 ? 1 : 0;
    case ReverbParam::Level: return static_cast<int32_t>(reverb->GetLevel());
    // Types outside the offered 2 to 4 read as the nearest of them, so a stored 1 shows as 2.
    case ReverbParam::Type: return static_cast<int32_t>(std::clamp<uint32_t>(reverb->GetType(), 2, 4));
    case ReverbParam::Preset: return static_cast<int32_t>(reverb->m_presetIndex);
    case ReverbParam::PresetEdited: return reverb->m_edited != 0 ? 1 : 0;
    default: return -1;  // the preset name is text only; type 1's block is never offered
  }
}

// Every value set but the switch also tells that the preset was edited.
int32_t CEffectParamAccess::SetReverbParam(uint32_t number, int32_t value, int32_t notifyMode) {
  CReverb* reverb = Reverb();
  if (reverb == nullptr) return 0;
  // A preset leaves early because it announces the type rather than its own number and needs none
  // of the shared tail below.
  if (number == ReverbParam::Preset) return SelectReverbPreset(value, notifyMode);
  switch (number) {
    case ReverbParam::Switch:
      // Any positive value means on, so 5 becomes 1 and -3 becomes 0; listeners are told the
      // reduced value, not the one passed in.
      value = value > 0 ? 1 : 0;
      reverb->SetSwitch(static_cast<uint8_t>(value));
      m_notifier.Announce(ReverbId(number), value, notifyMode);
      return 1;
    case ReverbParam::Level:
      // The unit indexes its level table with it.
      if (!ReverbRange(ReverbParam::Level).Contains(value)) return 0;
      reverb->SetLevel(static_cast<uint32_t>(value));
      break;
    case ReverbParam::Type:
      // Type 1 is never offered.
      if (!ReverbRange(ReverbParam::Type).Contains(value)) return 0;
      reverb->SetType(static_cast<uint32_t>(value));
      break;
    default:
      // For a block value, success means that the number has a row and the value fits 16 bits; the
      // algorithm's own range is not tested here.
      if (SetReverbBlockValue(*reverb, number, value) == 0) return 0;
      break;
  }
  // Sent after the unit has changed, so a listener that reads the parameter back gets the new
  // value.
  m_notifier.Broadcast(ReverbId(number), notifyMode);
  m_notifier.BroadcastAlways(ReverbId(ReverbParam::PresetEdited));
  m_notifier.Report(ReverbId(number), value, notifyMode);
  return 1;
}

// The algorithms ignore values outside their ranges; a value that does not
// fit the 16-bit block at all is refused here so that it cannot wrap into one
// they accept.
int32_t CEffectParamAccess::SetReverbBlockValue(CReverb& reverb, uint32_t number, int32_t value) {
  const ReverbRow* row = FindReverbRow(number);
  if (row == nullptr) return 0;
  // Worked out in 64 bits because a value near the top of the 32-bit range plus 36 would overflow.
  // With the check below, a size of 0 gives -1 and is refused, and 65536 is refused where a plain
  // cast would make it 0.
  const int64_t stored = static_cast<int64_t>(value) + row->offset;
  if (stored < 0 || stored > 0xFFFF) return 0;
  m_scratch[row->element] = static_cast<uint16_t>(stored);
  // The other scratch elements may hold leftovers of earlier writes, so the mask names this
  // element alone; element 7 gives 0x80.
  reverb.ApplyParams(m_scratch, 1u << row->element, true, false);
  return 1;
}

int32_t CEffectParamAccess::SelectReverbPreset(int32_t index, int32_t notifyMode) {
  CEffectPresetBank* banks = Banks();
  // The index is tested before the bank sees it; a valid one answers 1 whatever the slot holds.
  if (banks == nullptr || !InRange(index, 0, kPresetSlots - 1)) return 0;
  banks->ApplyReverb(index);
  // The preset may bring another type.
  m_notifier.Broadcast(ReverbId(ReverbParam::Type), notifyMode);
  m_notifier.BroadcastAlways(ReverbId(ReverbParam::PresetEdited));
  m_notifier.Report(ReverbId(ReverbParam::Preset), index, notifyMode);
  return 1;
}

// ---------------------------------------------------------------------------
// Chorus and delay

// A stored 0 reads as the chorus, anything above 2 as the delay.
uint32_t CEffectParamAccess::ChorusTypeOf(const CChorus& chorus) {
  const uint32_t type = chorus.GetType();
  // After these two lines the result is 1 or 2, the values the rows carry, so it can be compared
  // with a row's type directly.
  if (type == 0) return kChorusType;
  return type > kDelayType ? kDelayType : type;
}

int32_t CEffectParamAccess::GetChorusParam(uint32_t number) const {
  const CChorus* chorus = Chorus();
  if (chorus == nullptr) return -1;
  if (const ChorusRow* row = FindChorusRow(number)) {
    const uint32_t type = ChorusTypeOf(*chorus);
    uint16_t block[CChorus::kParamCount];
    // The type is compared before the block is copied. Without that test, asking for the chorus
    // rate while the delay is selected would return the centre delay time, as both are element 0.
    if (row->type != type || !chorus->CopyParams(type, block)) return -1;
    return static_cast<int32_t>(block[row->element]);
  }
  switch (number) {
    case ChorusParam::Switch: return chorus->GetSwitch() != 0 ? 1 : 0;
    case ChorusParam::ReverbSendLevel: return static_cast<int32_t>(chorus->GetSendToReverb());
    case ChorusParam::Level: return static_cast<int32_t>(chorus->GetLevel());
    case ChorusParam::Type: return static_cast<int32_t>(ChorusTypeOf(*chorus));
    case ChorusParam::Preset: return static_cast<int32_t>(chorus->m_presetIndex);
    case ChorusParam::PresetEdited: return chorus->m_edited != 0 ? 1 : 0;
    default: return -1;
  }
}

// The block parameters depend on the selected type, so a caller that restores a whole delay has to
// set the type to 2 before its times and levels; in the other order they are refused with 0.
int32_t CEffectParamAccess::SetChorusParam(uint32_t number, int32_t value, int32_t notifyMode) {
  CChorus* chorus = Chorus();
  if (chorus == nullptr) return 0;
  if (number == ChorusParam::Preset) return SelectChorusPreset(value, notifyMode);
  switch (number) {
    case ChorusParam::Switch:
      value = value > 0 ? 1 : 0;
      chorus->SetSwitch(static_cast<uint8_t>(value));
      m_notifier.Announce(ChorusId(number), value, notifyMode);
      return 1;
    case ChorusParam::ReverbSendLevel:
    case ChorusParam::Level:
      // Both levels pass the same test, each against its own catalogue range, before the number
      // picks the setter.
      if (!ChorusRange(number).Contains(value)) return 0;
      if (number == ChorusParam::ReverbSendLevel) chorus->SetSendToReverb(static_cast<uint32_t>(value));
      if (number == ChorusParam::Level) chorus->SetLevel(static_cast<uint32_t>(value));
      break;
    case ChorusParam::Type:
      if (!ChorusRange(ChorusParam::Type).Contains(value)) return 0;
      chorus->SetType(static_cast<uint32_t>(value));
      break;
    default:
      if (SetChorusBlockValue(*chorus, number, value) == 0) return 0;
      break;
  }
  m_notifier.Broadcast(ChorusId(number), notifyMode);
  m_notifier.BroadcastAlways(ChorusId(ChorusParam::PresetEdited));
  m_notifier.Report(ChorusId(number), value, notifyMode);
  return 1;
}

// A parameter of the other type is ignored.
int32_t CEffectParamAccess::SetChorusBlockValue(CChorus& chorus, uint32_t number, int32_t value) {
  const ChorusRow* row = FindChorusRow(number);
  // The row is tested for null first since the type test reads it. The range test comes before the
  // cast to 16 bits, so an outside value is never cut down into the block.
  if (row == nullptr || row->type != ChorusTypeOf(chorus) || !ChorusRange(number).Contains(value)) return 0;
  m_scratch[row->element] = static_cast<uint16_t>(value);
  chorus.ApplyParams(m_scratch, 1u << row->element, false);
  return 1;
}

int32_t CEffectParamAccess::SelectChorusPreset(int32_t index, int32_t notifyMode) {
  CEffectPresetBank* banks = Banks();
  if (banks == nullptr || !InRange(index, 0, kPresetSlots - 1)) return 0;
  banks->ApplyChorus(index);
  // The preset may switch between chorus and delay, which changes the set of block parameters that
  // answer, so the type is announced as well as the preset.
  m_notifier.Broadcast(ChorusId(ChorusParam::Type), notifyMode);
  m_notifier.BroadcastAlways(ChorusId(ChorusParam::PresetEdited));
  m_notifier.Report(ChorusId(ChorusParam::Preset), index, notifyMode);
  return 1;
}
