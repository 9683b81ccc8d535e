#include "controller/model/PartParamAccess.h"

#include <algorithm>
#include <cstring>

#include "common/MidiNumbers.h"
#include "common/ParamCatalogue.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "engine/EngineLock.h"
#include "engine/SynthEngine.h"
#include "soundlib/PatchLibrary.h"

namespace {

int32_t Flag(int32_t value) { return value >= 1 ? 1 : 0; }
ParamId PartId(uint32_t number, uint32_t part) { return MakeParamId(kGroupPart, number, part); }
// The pan keyfollow of the first partial is held around 64.
constexpr int32_t kPanKeyfollowCentre = 64;
constexpr ParamInfo RangeOf(uint32_t number) { return ParamRangeOf(kGroupPart, number); }
static_assert(RangeOf(PartParam::ReceiveChannel).max == static_cast<int32_t>(CPartParams::kChannelOff));

// The offsets and settings of the record that follow the setter convention
// unchanged: the record's own setter checks the range and marks it modified.
struct RecordRow {
  uint32_t number;
  // False means that the record refused the value; the set then ends without dirty bits or
  // notification.
  bool (CPartParams::*set)(int32_t);
  int32_t (CPartParams::*get)() const;
  // Bits for MarkDirtyBits after a successful set; 0 means that the part is not marked.
  uint32_t dirty;
};

constexpr RecordRow kRecordRows[] = {
    {PartParam::FilterCutoff, &CPartParams::SetCutoff, &CPartParams::GetCutoff, kDirtyCutoff},
    {PartParam::FilterResonance, &CPartParams::SetResonance, &CPartParams::GetResonance, kDirtyResonance},
    {PartParam::Character, &CPartParams::SetCharacter, &CPartParams::GetCharacter, 0},
    {PartParam::EnvAttack, &CPartParams::SetEnvAttack, &CPartParams::GetEnvAttack, 0},
    {PartParam::EnvDecay, &CPartParams::SetEnvDecay, &CPartParams::GetEnvDecay, 0},
    {PartParam::EnvRelease, &CPartParams::SetEnvRelease, &CPartParams::GetEnvRelease, 0},
    {PartParam::VibratoRate, &CPartParams::SetVibratoRate, &CPartParams::GetVibratoRate, kDirtyModulation},
    {PartParam::VibratoDepth, &CPartParams::SetVibratoDepth, &CPartParams::GetVibratoDepth, kDirtyModulation},
    {PartParam::VibratoDelay, &CPartParams::SetVibratoDelay, &CPartParams::GetVibratoDelay, kDirtyModulation},
    {PartParam::CoarseTuning, &CPartParams::SetCoarseTune, &CPartParams::GetCoarseTune, 0},
    {PartParam::FineTuning, &CPartParams::SetFineTune, &CPartParams::GetFineTuneCentsInt, kDirtyPitch},
    {PartParam::ModDepth, &CPartParams::SetModDepthValue, &CPartParams::GetModDepthValue, kDirtyModulation},
    {PartParam::TremoloDepth, &CPartParams::SetTremoloDepth, &CPartParams::GetTremoloDepth, kDirtyModulation},
    {PartParam::TremoloRate, &CPartParams::SetTremoloRate, &CPartParams::GetTremoloRate, kDirtyModulation},
    {PartParam::VelDynamicsSens, &CPartParams::SetVelocityDynamicsSens, &CPartParams::GetVelocityDynamicsSens, 0},
    {PartParam::VelCurve, &CPartParams::SetVelocityCurve, &CPartParams::GetVelocityCurve, 0},
    {PartParam::VelSwitchSens, &CPartParams::SetVelocitySwitchSens, &CPartParams::GetVelocitySwitchSens, 0},
    {PartParam::VelAttackSens, &CPartParams::SetVelocityAttackSens, &CPartParams::GetVelocityAttackSens, 0},
    {PartParam::RandModRate, &CPartParams::SetRandomModRate, &CPartParams::GetRandomModRate, kDirtyModulation},
    {PartParam::RandModDepth, &CPartParams::SetRandomModDepth, &CPartParams::GetRandomModDepth, kDirtyModulation},
};

// Serves as a lookup and as a test: nullptr tells the caller to try the next path. The pointer
// refers to the constant table and stays valid.
const RecordRow* FindRecordRow(uint32_t number) {
  for (const RecordRow& row : kRecordRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// The equaliser bands: the record holds gains -12..12, the equaliser takes
// them as indexes 3..27 (offset 15); frequency and Q are table indexes.
struct EqRow {
  uint32_t number;
  bool (CPartParams::*set)(int32_t);
  int32_t (CPartParams::*get)() const;
  // Takes the part index and the record value with the offset already added.
  void (CPartEq::*apply)(int, uint32_t);
  int32_t offset;
};

constexpr EqRow kEqRows[] = {
    {PartParam::LowGain, &CPartParams::SetEqLowGain, &CPartParams::GetEqLowGain, &CPartEq::SetLowGain, 15},
    {PartParam::MidGain, &CPartParams::SetEqMidGain, &CPartParams::GetEqMidGain, &CPartEq::SetMidGain, 15},
    {PartParam::MidFrequency, &CPartParams::SetEqMidFreq, &CPartParams::GetEqMidFreq, &CPartEq::SetMidFrequency, 0},
    {PartParam::MidQ, &CPartParams::SetEqMidQ, &CPartParams::GetEqMidQ, &CPartEq::SetMidQ, 0},
    {PartParam::HighGain, &CPartParams::SetEqHighGain, &CPartParams::GetEqHighGain, &CPartEq::SetHighGain, 15},
};

const EqRow* FindEqRow(uint32_t number) {
  for (const EqRow& row : kEqRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// Bank select LSB 2 and 3 hold one group of tones, 4 another, 5 and 6 a third.
int32_t ToneGroupOf(uint32_t bankLsb) {
  switch (bankLsb) {
    case 2:
    case 3: return 1;
    case 4: return 2;
    case 5:
    case 6: return 3;
    default: return 0;
  }
}

}  // namespace

// Get, Set, GetPartName, SetPartName and StepTone start here. The helpers that take a CPart
// reference rely on it and use m_controller without a test of their own.
CPart* CPartParamAccess::PartOf(uint32_t part) const {
  if (m_controller == nullptr || part >= static_cast<uint32_t>(kPartCount)) return nullptr;
  return &m_controller->GetPart(static_cast<int>(part));
}

// ---------------------------------------------------------------------------
// Getters

int32_t CPartParamAccess::Get(uint32_t part, uint32_t number) const {
  const CPart* target = PartOf(part);
  if (target == nullptr) return -1;
  if (number == PartParam::ModRate) number = PartParam::VibratoRate;
  const CPartParams& params = target->GetParams();
  if (const RecordRow* row = FindRecordRow(number)) {
    const int32_t value = (params.*row->get)();
    return number == PartParam::FineTuning ? std::clamp(value, -50, 50) : value;
  }
  if (const EqRow* row = FindEqRow(number)) return (params.*row->get)();
  switch (number) {
    case PartParam::ReceiveChannel: return static_cast<int32_t>(params.GetReceiveChannel());
    case PartParam::BankSelectMsb: return static_cast<int32_t>((params.GetBank() >> 7) & 127);
    case PartParam::BankSelectLsb: return static_cast<int32_t>(params.GetBank() & 127);
    case PartParam::Program: return static_cast<int32_t>(params.GetProgram());
    case PartParam::ProgramShown: return static_cast<int32_t>(params.GetProgram()) + 1;
    case PartParam::Volume: return params.GetVolume();
    case PartParam::Pan: return params.GetPan();
    case PartParam::ChorusSend: return params.GetChorusSend();
    case PartParam::ReverbSend: return params.GetReverbSend();
    case PartParam::EqSwitch: return params.GetEqSwitch() != 0 ? 1 : 0;
    case PartParam::BendRange: return params.GetBendRange();
    case PartParam::PartOn: return params.GetReceiveChannel() != CPartParams::kChannelOff ? 1 : 0;
    case PartParam::Modified: return params.GetModified() != 0 ? 1 : 0;
    case PartParam::ToneGroup: return ToneGroupOf(params.GetBank() & 127);
    case PartParam::KeyRangeLow: return params.GetKeyRangeLower();
    case PartParam::KeyRangeHigh: return params.GetKeyRangeUpper();
    case PartParam::ToneInc:
    case PartParam::ToneDec: return 0;
    default: return GetToneValue(*target, number);
  }
}

// Values that live in the working tone or follow from it. A program change on
// the audio thread rewrites the working tone: read under the engine lock.
int32_t CPartParamAccess::GetToneValue(const CPart& target, uint32_t number) const {
  CEngineLock hold(EngineOf(m_controller));
  switch (number) {
    case PartParam::PortamentoSw: return target.GetPortamentoSwitch() != 0 ? 1 : 0;
    case PartParam::PortamentoTime: return target.GetPortamentoTime();
    case PartParam::SoloSwitch: return target.IsMonoPlay() ? 1 : 0;
    case PartParam::Category: return static_cast<int32_t>(target.GetPatch().Common().GetCategory());
    case PartParam::SoloRetrigger:
      return target.IsTonePart() && target.GetPatch().Common().GetSoloRetrigger() != 0 ? 1 : 0;
    case PartParam::PanKeyfollow: return target.GetPanKeyfollow() - kPanKeyfollowCentre;
    case PartParam::Stereo: return StereoOf(target);
    default: return -1;
  }
}

// 0 when no partial of the working tone has two waves, else 1 stereo off, 2 on.
int32_t CPartParamAccess::StereoOf(const CPart& target) {
  const CPatch& patch = target.GetPatch();
  bool twoWaves = false;
  for (int t = 0; t < CPatch::kPartials && !twoWaves; ++t) {
    // Wave number 0 counts as no wave, so both must be nonzero within the same partial. The loop
    // stops at the first partial that has two.
    twoWaves = patch.Partial(t).GetWaveNumber1() != 0 && patch.Partial(t).GetWaveNumber2() != 0;
  }
  if (!twoWaves) return 0;
  // The record stores the opposite, stereo off, so a set flag gives 1.
  return target.GetParams().GetStereoOff() != 0 ? 1 : 2;
}

// Returns the length copied, cut to size - 1, or 0 for a missing part or an unusable buffer, which
// is then left untouched.
int32_t CPartParamAccess::GetPartName(uint32_t part, char* buffer, size_t size) const {
  const CPart* target = PartOf(part);
  if (target == nullptr || buffer == nullptr || size == 0) return 0;
  char name[CPartParams::kNameSize];
  std::memcpy(name, target->GetParams().GetName(), sizeof name);
  // Forces an end into the local copy, so that strlen stops inside it even when the record's name
  // fills its whole field.
  name[CPartParams::kNameSize - 1] = 0;
  const size_t length = std::min(std::strlen(name), size - 1);
  std::memcpy(buffer, name, length);
  buffer[length] = 0;
  return static_cast<int32_t>(length);
}

// ---------------------------------------------------------------------------
// Setters

int32_t CPartParamAccess::Set(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode) {
  CPart* target = PartOf(part);
  if (target == nullptr || number == PartParam::Name || number > PartParam::kLast) return 0;
  // Mod. Rate is the vibrato rate under a second number: it announces as the vibrato rate.
  if (number == PartParam::ModRate) number = PartParam::VibratoRate;
  if (number == PartParam::EqSwitch || FindEqRow(number) != nullptr) {
    return SetEqRow(*target, number, value, notifyMode);
  }
  if (FindRecordRow(number) != nullptr) return SetRecordRow(*target, number, value, notifyMode);
  switch (number) {
    case PartParam::ReceiveChannel:
    case PartParam::BankSelectMsb:
    case PartParam::BankSelectLsb:
    case PartParam::Program:
    case PartParam::ShowPart:
    case PartParam::PartOn:
    case PartParam::ToneInc:
    case PartParam::ToneDec: return SetSelection(*target, number, value, notifyMode);
    default: return SetToneRow(*target, number, value, notifyMode);
  }
}

int32_t CPartParamAccess::SetRecordRow(CPart& target, uint32_t number, int32_t value, int32_t notifyMode) {
  const RecordRow* row = FindRecordRow(number);
  // The record's own setter does the range check. A refused value returns before the part is
  // marked or a listener is told.
  if (row == nullptr || !(target.GetParams().*row->set)(value)) return 0;
  if (row->dirty != 0) target.MarkDirtyBits(row->dirty);
  m_notifier.Announce(PartId(number, static_cast<uint32_t>(target.GetIndex())), value, notifyMode);
  return 1;
}

// The equaliser takes the value at once; listeners hear the band and then
// that the part's equaliser changed.
int32_t CPartParamAccess::SetEqRow(CPart& target, uint32_t number, int32_t value, int32_t notifyMode) {
  CPartParams& params = target.GetParams();
  CSynthEngine* engine = m_controller->GetEngine();
  const int part = target.GetIndex();
  if (number == PartParam::EqSwitch) {
    value = Flag(value);
    params.SetEqSwitch(value);
    if (engine != nullptr) engine->GetPartEq().SetSwitch(part, static_cast<uint8_t>(value));
  } else {
    const EqRow* row = FindEqRow(number);
    if (row == nullptr || !(params.*row->set)(value)) return 0;
    if (engine != nullptr) (engine->GetPartEq().*row->apply)(part, static_cast<uint32_t>(value + row->offset));
  }
  const uint32_t p = static_cast<uint32_t>(part);
  m_notifier.Broadcast(PartId(number, p), notifyMode);
  m_notifier.Broadcast(PartId(PartParam::EqChanged, p), notifyMode);
  m_notifier.Report(PartId(number, p), value, notifyMode);
  return 1;
}

int32_t CPartParamAccess::SetSelection(CPart& target, uint32_t number, int32_t value, int32_t notifyMode) {
  const uint32_t part = static_cast<uint32_t>(target.GetIndex());
  switch (number) {
    case PartParam::ReceiveChannel: {
      // The part moves to the channel; 16 switches it off. Nothing else exists.
      if (!RangeOf(PartParam::ReceiveChannel).Contains(value)) return 0;
      CEngineLock hold(EngineOf(m_controller));
      target.SetReceiveChannel(static_cast<uint32_t>(value));
      m_notifier.Broadcast(PartId(number, part), notifyMode);
      return 1;
    }
    case PartParam::BankSelectMsb:
    case PartParam::BankSelectLsb:
      // Only the bank register changes until a program is selected; no broadcast.
      // MIDI bank selects write the same register on the audio thread.
      if (!RangeOf(number).Contains(value)) return 0;
      {
        CEngineLock hold(EngineOf(m_controller));
        target.OnControlChange(number == PartParam::BankSelectMsb ? MidiCc::kBankSelectMsb : MidiCc::kBankSelectLsb,
                               value);
      }
      return 1;
    case PartParam::Program:
      if (!RangeOf(PartParam::Program).Contains(value)) return 0;
      SelectProgram(target, static_cast<uint32_t>(value), notifyMode);
      return 1;
    case PartParam::ShowPart:
      // A request to the editor to show the part, whatever the mode.
      m_notifier.BroadcastAlways(PartId(number, part));
      return 1;
    case PartParam::PartOn: return SetPartOn(target, Flag(value), notifyMode);
    case PartParam::ToneInc: return SelectNextTone(part, notifyMode);
    case PartParam::ToneDec: return SelectPreviousTone(part, notifyMode);
    default: return 0;
  }
}

// A program change with the part's bank register: an existing bank and a
// filled slot are stored and selected.
void CPartParamAccess::SelectProgram(CPart& target, uint32_t program, int32_t notifyMode) {
  CPatchLibrary* library = CSynthController::GetPatchLibrary();
  const uint32_t bank = target.GetChannelState().GetBank();
  if (library != nullptr && library->HasBank(bank) && library->IsProgramFilled(bank, program)) {
    CEngineLock hold(EngineOf(m_controller));
    target.GetParams().SetBank(bank);
    target.GetParams().SetProgram(program);
    target.SelectProgram(bank, program);
  }
  const uint32_t part = static_cast<uint32_t>(target.GetIndex());
  m_notifier.Broadcast(PartId(PartParam::Program, part), notifyMode);
  // The name changed with the tone.
  m_notifier.BroadcastAlways(PartId(PartParam::Name, part));
}

// A part that is already on keeps its channel: taking the next free one
// would move a part that nobody asked to move.
int32_t CPartParamAccess::SetPartOn(CPart& target, int32_t on, int32_t notifyMode) {
  const uint32_t current = target.GetParams().GetReceiveChannel();
  uint32_t channel = CPartParams::kChannelOff;
  if (on != 0) {
    channel = current;
    if (current == CPartParams::kChannelOff) {
      const int32_t unused = m_controller->GetRouter()->FindUnusedChannel();
      if (unused < 0 || unused >= static_cast<int32_t>(CPartParams::kChannelOff)) return 0;
      channel = static_cast<uint32_t>(unused);
    }
  }
  {
    CEngineLock hold(EngineOf(m_controller));
    target.SetReceiveChannel(channel);
  }
  m_notifier.Broadcast(PartId(PartParam::PartOn, static_cast<uint32_t>(target.GetIndex())), notifyMode);
  return 1;
}

int32_t CPartParamAccess::SetToneRow(CPart& target, uint32_t number, int32_t value, int32_t notifyMode) {
  if (number == PartParam::SoloSwitch) return SetSolo(target, Flag(value), notifyMode);
  if (number == PartParam::Stereo) return SetStereo(target, value, notifyMode);
  if (StoreToneValue(target, number, value) == 0) return 0;
  m_notifier.Announce(PartId(number, static_cast<uint32_t>(target.GetIndex())), value, notifyMode);
  return 1;
}

// The working tone, which voices read at their start on the audio thread:
// written under the engine lock. 0 for a refused value or no setter.
int32_t CPartParamAccess::StoreToneValue(CPart& target, uint32_t number, int32_t& value) {
  CEngineLock hold(EngineOf(m_controller));
  switch (number) {
    case PartParam::PortamentoSw:
      value = Flag(value);
      target.SetPortamentoSwitch(value);
      break;
    case PartParam::PortamentoTime:
      // The patch field's own range; the time indexes the conversion tables.
      if (!RangeOf(PartParam::PortamentoTime).Contains(value)) return 0;
      target.SetPortamentoTime(value);
      break;
    case PartParam::BendRange:
      if (!target.SetBendRangeDirect(value)) return 0;
      break;
    case PartParam::SoloRetrigger:
      value = Flag(value);
      if (!target.SetSoloRetrigger(value)) return 0;
      break;
    case PartParam::PanKeyfollow:
      // The partial field holds -10..10 around 64.
      if (!RangeOf(PartParam::PanKeyfollow).Contains(value)) return 0;
      target.SetPanKeyfollow(value + kPanKeyfollowCentre);
      break;
    default: return 0;  // no setter
  }
  return 1;
}

// Solo on is the record's poly flag clear; the part falls silent first.
int32_t CPartParamAccess::SetSolo(CPart& target, int32_t solo, int32_t notifyMode) {
  {
    CEngineLock hold(EngineOf(m_controller));
    target.AllSoundOff();
  }
  target.GetParams().SetPoly(solo != 0 ? 0 : 1);
  target.GetParams().MarkModified();
  m_notifier.Announce(PartId(PartParam::SoloSwitch, static_cast<uint32_t>(target.GetIndex())), solo, notifyMode);
  return 1;
}

// 1 stereo off, 2 on; refused while the tone has no two-wave partial.
int32_t CPartParamAccess::SetStereo(CPart& target, int32_t value, int32_t notifyMode) {
  if (value == 0) return 0;
  {
    CEngineLock hold(EngineOf(m_controller));
    if (StereoOf(target) == 0) return 0;
  }
  target.GetParams().SetStereoOff(value == 1 ? 1 : 0);
  m_notifier.Announce(PartId(PartParam::Stereo, static_cast<uint32_t>(target.GetIndex())), value, notifyMode);
  return 1;
}

// A name under 32 characters replaces the record's; either way the part
// counts as modified and the name is announced.
void CPartParamAccess::SetPartName(uint32_t part, const char* text, int32_t notifyMode) {
  CPart* target = PartOf(part);
  if (target == nullptr) return;
  target->GetParams().SetName(text);
  target->GetParams().MarkModified();
  m_notifier.Broadcast(PartId(PartParam::Name, part), notifyMode);
}

// ---------------------------------------------------------------------------
// Tone stepping

int32_t CPartParamAccess::SelectNextTone(uint32_t part, int32_t notifyMode) { return StepTone(part, true, notifyMode); }

int32_t CPartParamAccess::SelectPreviousTone(uint32_t part, int32_t notifyMode) {
  return StepTone(part, false, notifyMode);
}

// From the applied bank and program of the record, not the bank register.
int32_t CPartParamAccess::StepTone(uint32_t part, bool forward, int32_t notifyMode) {
  CPart* target = PartOf(part);
  if (target == nullptr) return 0;
  uint32_t bank = target->GetParams().GetBank();
  uint32_t program = target->GetParams().GetProgram();
  const CPatchLibrary* library = CSynthController::GetPatchLibrary();
  if (library != nullptr && forward) library->NextProgram(program, bank);
  if (library != nullptr && !forward) library->PrevProgram(program, bank);
  target->OnControlChange(MidiCc::kBankSelectMsb, static_cast<int32_t>((bank >> 7) & 127));
  target->OnControlChange(MidiCc::kBankSelectLsb, static_cast<int32_t>(bank & 127));
  SelectProgram(*target, program & 127, notifyMode);
  return 1;
}
