/*
 * Reads and writes a part's twelve scale-tune offsets for the parameter model. Both calls check
 * the controller, part and note first; a write then stores, marks the part's pitch dirty and
 * announces, in that order.
 */
#include "controller/model/ScaleTuneParamAccess.h"

#include "common/ParamCatalogue.h"
#include "controller/Part.h"
#include "controller/SynthController.h"

namespace {

// Every note has the same range.
constexpr ParamInfo kOffsetRange = ParamRangeOf(kGroupScaleTune, ScaleTuneParam::C);

bool IsNote(uint32_t part, uint32_t note) {
  return part < static_cast<uint32_t>(kPartCount) && note < ScaleTuneParam::kNoteCount;
}

}  // namespace

int32_t CScaleTuneParamAccess::Get(uint32_t part, uint32_t note) const {
  if (m_controller == nullptr || !IsNote(part, note)) return -1;
  return m_controller->GetPart(static_cast<int>(part)).GetParams().GetScaleTune(static_cast<int32_t>(note));
}

// The report carries the value as it came, before the clamp.
int32_t CScaleTuneParamAccess::Set(uint32_t part, uint32_t note, int32_t value, int32_t notifyMode) {
  if (m_controller == nullptr || !IsNote(part, note)) return 0;
  CPart& target = m_controller->GetPart(static_cast<int>(part));
  // The catalogue range bounds what is stored: 80 is kept as 63, while the announcement below
  // still carries 80.
  target.GetParams().SetScaleTune(static_cast<int32_t>(note), kOffsetRange.Clamp(value));
  target.MarkDirtyBits(kDirtyPitch);
  m_notifier.Announce(MakeParamId(kGroupScaleTune, note, part), value, notifyMode);
  return 1;
}
