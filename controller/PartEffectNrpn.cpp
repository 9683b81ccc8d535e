/*
 * Turns NRPN values into changes of the engine's shared reverb and chorus units and broadcasts the
 * parameters touched. The LSB picks either a directly handled setting, such as switch, type, level
 * or preset, or a row of a table chosen by the unit's current type, so the same LSB can reach
 * different parameters. Values outside the accepted range are dropped without a change or a
 * broadcast. Delay times need two calls: the MSB is remembered first, per part, and the LSB then
 * completes the time and applies it.
 */
#include "controller/PartEffectNrpn.h"

#include <cstring>

#include "common/MidiNumbers.h"
#include "common/ParamCatalogue.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "engine/SynthEngine.h"

namespace {

constexpr ParamId kReverbEdited = MakeParamId(kGroupReverb, ReverbParam::PresetEdited);
constexpr ParamId kChorusEdited = MakeParamId(kGroupChorus, ChorusParam::PresetEdited);
constexpr uint32_t kDelayType = 2;
constexpr uint32_t kDelayTimeLow = 200;
constexpr uint32_t kDelayTimeHigh = 1000;
// Remembered MSBs are masked to 0..127, so 0xFF can't collide with a received one.
constexpr uint8_t kNoDelayMsb = 0xFF;

// One effect parameter an NRPN LSB reaches: the accepted values, the parameter
// number its broadcast carries, the element of the unit's block it writes and
// what is taken off the value before it is stored.
struct EffectNrpnRow {
  // Both limits are inclusive and apply to the received value, before the offset is taken off.
  uint8_t lsb;
  uint8_t low;
  uint8_t high;
  uint8_t param;
  // Serves both as index into the parameter block and as bit number in the mask passed with it, so
  // it must stay below the unit's kParamCount.
  uint8_t element;
  // Must not exceed the low limit, or the unsigned stored value would wrap. Delay feedback takes
  // 15..113 with offset 15, so 15 is stored as 0 and 113 as 98.
  uint8_t offset;
};

// These LSBs overlap the table below with other meanings and limits: 0x45 with value 12 sets the
// damping here, but is out of range for the size there.
constexpr EffectNrpnRow kReverbType1Rows[] = {
    {0x43, 0, 7, ReverbParam::Type1Character, 0, 0},
    {0x44, 0, 127, ReverbParam::Type1Time, 1, 0},
    {0x45, 0, 17, ReverbParam::Type1Damping, 2, 0},
    {0x46, 0, 127, ReverbParam::Type1DelayFeedback, 3, 0},
};
constexpr EffectNrpnRow kReverbRows[] = {
    {0x43, 0, 125, ReverbParam::PreDly, 0, 0},    {0x44, 0, 127, ReverbParam::Time, 1, 0},
    {0x45, 0, 7, ReverbParam::Size, 2, 0},        {0x46, 0, 20, ReverbParam::HighCut, 3, 0},
    {0x47, 0, 127, ReverbParam::Density, 4, 0},   {0x48, 0, 127, ReverbParam::Diffusion, 5, 0},
    {0x49, 0, 19, ReverbParam::LfDampFreq, 6, 0}, {0x4A, 0, 36, ReverbParam::LfDampGain, 7, 0},
    {0x4B, 0, 5, ReverbParam::HfDampFreq, 8, 0},  {0x4C, 0, 36, ReverbParam::HfDampGain, 9, 0},
};
constexpr EffectNrpnRow kChorusRows[] = {
    {0x54, 0, 127, ChorusParam::Rate, 0, 0},      {0x55, 0, 127, ChorusParam::Depth, 1, 0},
    {0x56, 0, 127, ChorusParam::Feedback, 2, 0},  {0x57, 0, 90, ChorusParam::Phase, 3, 0},
    {0x58, 0, 125, ChorusParam::PreDly, 4, 0},    {0x59, 0, 2, ChorusParam::FilterType, 5, 0},
    {0x5A, 0, 16, ChorusParam::CutoffFreq, 6, 0},
};
// The delay's three times (0x54..0x56) come as MSB and LSB and are not here.
constexpr EffectNrpnRow kDelayRows[] = {
    {0x57, 0, 17, ChorusParam::DelayHfDamp, 3, 0},       {0x58, 15, 113, ChorusParam::DelayFeedback, 4, 15},
    {0x59, 0, 127, ChorusParam::DelayLevelCenter, 5, 0}, {0x5A, 0, 127, ChorusParam::DelayLevelLeft, 6, 0},
    {0x5B, 0, 127, ChorusParam::DelayLevelRight, 7, 0},
};
// Delay times by LSB 0x54 + i: centre, left, right.
constexpr ChorusParam::Number kDelayTimeParams[3] = {ChorusParam::DelayTimeCenter, ChorusParam::DelayTimeLeft,
                                                     ChorusParam::DelayTimeRight};

// Yields null both for an unknown LSB and for a value out of range, so callers need a single
// check.
template <size_t N>
const EffectNrpnRow* FindRow(const EffectNrpnRow (&rows)[N], int lsb, int value) {
  for (const EffectNrpnRow& row : rows) {
    if (row.lsb != lsb) continue;
    // The search ends at the first row with this LSB even when the value doesn't fit, so an LSB
    // may appear only once per table.
    return value >= row.low && value <= row.high ? &row : nullptr;
  }
  return nullptr;
}

bool IsDelayTimeLsb(int lsb) { return lsb >= MidiNrpn::kDelayFirstTime && lsb <= MidiNrpn::kDelayLastTime; }

}  // namespace

CSynthController* CPartEffectNrpn::Controller() const { return m_part.GetController(); }

CSynthEngine* CPartEffectNrpn::Engine() const { return EngineOf(Controller()); }

// A part that has no controller stays silent.
void CPartEffectNrpn::Notify(ParamId id) const {
  if (CSynthController* controller = Controller()) controller->NotifyParamChanged(id);
}

// Sends the parameter itself first, then the unit's PresetEdited id. The on/off switches use plain
// Notify instead.
void CPartEffectNrpn::NotifyEdited(ParamId id, ParamId edited) const {
  Notify(id);
  Notify(edited);
}

void CPartEffectNrpn::Reverb(int lsb, int value) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr) return;
  CReverb& reverb = engine->GetReverb();
  const bool inRange = value >= 0 && value <= 127;
  switch (lsb) {
    case MidiNrpn::kReverbSwitch:
      // The switch takes no range check: anything from kCentre up turns the unit on, anything
      // below turns it off.
      reverb.SetSwitch(value >= MidiValue::kCentre ? 1 : 0);
      Notify(MakeParamId(kGroupReverb, ReverbParam::Switch));
      return;
    case MidiNrpn::kReverbType:
      if (value < 1 || value > 3) return;
      // Accepted values are shifted up by one: 1 selects type 2 and 3 selects type 4.
      reverb.SetType(static_cast<uint32_t>(value + 1));
      NotifyEdited(MakeParamId(kGroupReverb, ReverbParam::Type), kReverbEdited);
      return;
    case MidiNrpn::kReverbLevel:
      if (!inRange) return;
      reverb.SetLevel(static_cast<uint32_t>(value));
      NotifyEdited(MakeParamId(kGroupReverb, ReverbParam::Level), kReverbEdited);
      return;
    case MidiNrpn::kReverbPreset:
      if (value < 0 || value > 15) return;
      engine->GetPresetBanks().ApplyReverb(value);
      NotifyEdited(MakeParamId(kGroupReverb, ReverbParam::Preset), kReverbEdited);
      return;
    default: break;
  }
  // The type is read anew for each message, so a type change redirects the LSBs that follow it.
  const EffectNrpnRow* row =
      reverb.GetType() == 1 ? FindRow(kReverbType1Rows, lsb, value) : FindRow(kReverbRows, lsb, value);
  if (row == nullptr) return;
  // Only the element whose mask bit is set carries a value; the zeros elsewhere are filler.
  // Element and mask must therefore come from the same row.
  uint16_t block[CReverb::kParamCount] = {};
  block[row->element] = static_cast<uint16_t>(value - row->offset);
  reverb.ApplyParams(block, 1u << row->element, true, false);
  NotifyEdited(MakeParamId(kGroupReverb, row->param), kReverbEdited);
}

void CPartEffectNrpn::Chorus(int lsb, int value) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr) return;
  CChorus& chorus = engine->GetChorus();
  const bool inRange = value >= 0 && value <= 127;
  switch (lsb) {
    case MidiNrpn::kChorusSwitch:
      chorus.SetSwitch(value >= MidiValue::kCentre ? 1 : 0);
      Notify(MakeParamId(kGroupChorus, ChorusParam::Switch));
      return;
    case MidiNrpn::kChorusType:
      if (value < 0 || value > 1) return;
      // Value 0 gives type 1 and value 1 gives type 2, which is the delay.
      chorus.SetType(static_cast<uint32_t>(value + 1));
      NotifyEdited(MakeParamId(kGroupChorus, ChorusParam::Type), kChorusEdited);
      return;
    case MidiNrpn::kChorusSendToReverb:
      if (!inRange) return;
      chorus.SetSendToReverb(static_cast<uint32_t>(value));
      NotifyEdited(MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), kChorusEdited);
      return;
    case MidiNrpn::kChorusLevel:
      if (!inRange) return;
      chorus.SetLevel(static_cast<uint32_t>(value));
      NotifyEdited(MakeParamId(kGroupChorus, ChorusParam::Level), kChorusEdited);
      return;
    case MidiNrpn::kChorusPreset:
      if (value < 0 || value > 15) return;
      engine->GetPresetBanks().ApplyChorus(value);
      NotifyEdited(MakeParamId(kGroupChorus, ChorusParam::Preset), kChorusEdited);
      return;
    default: break;
  }
  // While the delay is selected, 0x54..0x56 match no row and end here without effect, as their
  // times go through the MSB and LSB pair. With another type, 0x54 is the rate, 0x55 the depth and
  // 0x56 the feedback.
  const bool delay = chorus.GetType() == kDelayType;
  const EffectNrpnRow* row = delay ? FindRow(kDelayRows, lsb, value) : FindRow(kChorusRows, lsb, value);
  if (row == nullptr) return;
  ApplyChorusElement(row->element, static_cast<uint16_t>(value - row->offset), row->param);
}

// Every part keeps its own MSBs, so the part that completes the time has it.
bool CPartEffectNrpn::RememberDelayTimeMsb(int lsb, int value) {
  // True means the value was kept as a delay time MSB; false leaves the memory untouched. Nothing
  // is sent to the chorus unit yet.
  CSynthEngine* engine = Engine();
  if (engine == nullptr || !IsDelayTimeLsb(lsb) || engine->GetChorus().GetType() != kDelayType) return false;
  m_delayTimeMsb[lsb - MidiNrpn::kDelayFirstTime] = static_cast<uint8_t>(value & 127);
  return true;
}

void CPartEffectNrpn::CompleteDelayTime(int lsb, int value) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr || !IsDelayTimeLsb(lsb)) return;
  // The memory belongs to the delay: a chorus type in between makes its times meaningless.
  if (engine->GetChorus().GetType() != kDelayType) return;
  const int index = lsb - MidiNrpn::kDelayFirstTime;
  const uint8_t msb = m_delayTimeMsb[index];
  // Without an MSB since the last ForgetDelayTimes an LSB does nothing. The MSB isn't cleared by
  // use, so further LSBs can refine the time under the same one.
  if (msb == kNoDelayMsb) return;
  // The two 7-bit halves form the time: MSB 1 and LSB 72 give 200, the lowest accepted, and MSB 7
  // and LSB 104 give 1000, the highest. MSB 1 with LSB 71 gives 199 and is dropped before the
  // message is claimed.
  const uint32_t ms = static_cast<uint32_t>(msb) * 128 + static_cast<uint32_t>(value & 127);
  if (ms < kDelayTimeLow || ms > kDelayTimeHigh) return;
  // An instrument-wide change: the first part on the channel to complete it acts.
  if (!Controller()->GetRouter()->ClaimSharedMessage()) return;
  ApplyChorusElement(index, static_cast<uint16_t>(ms), kDelayTimeParams[index]);
}

// A byte-wise fill works because each entry is a single byte.
void CPartEffectNrpn::ForgetDelayTimes() { std::memset(m_delayTimeMsb, kNoDelayMsb, sizeof(m_delayTimeMsb)); }

// Shared by the table rows and the completed delay times. The caller has already checked the range
// and removed any offset, so the value is written as it is.
void CPartEffectNrpn::ApplyChorusElement(int element, uint16_t stored, uint32_t param) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr) return;
  uint16_t block[CChorus::kParamCount] = {};
  block[element] = stored;
  engine->GetChorus().ApplyParams(block, 1u << element, false);
  NotifyEdited(MakeParamId(kGroupChorus, param), kChorusEdited);
}
