/*
 * Routes parameter identifiers from the editor, the host and bound controllers to the place where
 * the value lives. The dispatchers split an identifier into group, number, part and key and pass
 * it to a method for that group; setters store first, then notify through Broadcast and Report as
 * the notify mode allows. Nothing works on parts or the engine until SetController has linked a
 * controller. The last section keeps the control-change map and four switches in a user option
 * file, whose path is found by loading and used again by saving.
 */
#include "controller/model/SynthModel.h"

#include <algorithm>
#include <cstring>

#include "common/ErrorBox.h"
#include "common/ParamCatalogue.h"
#include "controller/CcMapManager.h"
#include "controller/Part.h"
#include "controller/PartParamsTable.h"
#include "controller/SynthController.h"
#include "controller/model/EffectParamAccess.h"
#include "controller/model/MeterReader.h"
#include "controller/model/PartParamAccess.h"
#include "controller/model/RhythmKeyParamAccess.h"
#include "controller/model/ScaleTuneParamAccess.h"
#include "engine/EngineLock.h"
#include "engine/SynthEngine.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "soundlib/PatchLibrary.h"

namespace {

// Both voice readings stop here: 130 sounding voices read as 128.
constexpr uint32_t kMaxVoiceReading = 128;
constexpr int32_t kPreviewVelocity = 100;
// Must stay a power of two, because SetOutputParam masks a stored pair with kOutputPairs - 1 (4 -
// 1 = 3) to get an index.
constexpr uint32_t kOutputPairs = 4;

// Option bytes after the map image.
constexpr int32_t kToneRemainByte = 7681;
constexpr int32_t kRecordPanelByte = 7682;
constexpr int32_t kPhrasePreviewByte = 7683;
constexpr int32_t kLightLoadByte = 7684;
// The map image fills bytes 0..7680 and the four switches bytes 7681..7684, so the file is 7685
// bytes long. Resizing the map or adding a switch stops the build here until the offsets agree
// again.
static_assert(kLightLoadByte + 1 == CSynthModel::kUserOptionSize);
static_assert(kToneRemainByte == CCcMap::kImageSize);

// The limits come from the parameter catalogue, so the setters below clamp to the same ranges that
// the catalogue states.
constexpr ParamInfo kVolumeRange = ParamRangeOf(kGroupSystem, SystemParam::MasterVolume);
constexpr ParamInfo kTuningRange = ParamRangeOf(kGroupSystem, SystemParam::MasterTuning);
constexpr ParamInfo kKeyShiftRange = ParamRangeOf(kGroupSystem, SystemParam::MasterKeyShift);
constexpr ParamInfo kPolyphonyRange = ParamRangeOf(kGroupSystem, SystemParam::PolyphonyLimit);
constexpr ParamInfo kOutputPairRange = ParamRangeOf(kGroupOutputAssign, OutputAssignParam::PartOutput);
static_assert(kTuningRange.min == static_cast<int32_t>(CMasterSettings::kMinTuneHz) &&
              kTuningRange.max == static_cast<int32_t>(CMasterSettings::kMaxTuneHz));
// The highest pair the catalogue allows is 3, so a value that passes kOutputPairRange can index
// the four counts.
static_assert(kOutputPairRange.max + 1 == static_cast<int32_t>(kOutputPairs));

// Reduces a switch value to 0 or 1: 5 gives 1, while 0 and -1 give 0.
int32_t Flag(int32_t value) { return value >= 1 ? 1 : 0; }

// The unsigned comparison also refuses a negative part that was cast on the way in, since -1
// becomes a very large number.
bool IsPart(uint32_t part) { return part < static_cast<uint32_t>(kPartCount); }

// The part-default record that comes with a library slot.
const CPartParams* SlotDefaults(CPatchLibrary* library, const ProgramRef* ref) {
  // A missing library, a failed lookup and an empty slot all end as null, which both callers turn
  // into a result of 0.
  if (library == nullptr || ref == nullptr || ref->IsEmpty()) return nullptr;
  switch (ref->kind) {
    case ProgramRef::kPresetPatch: return PartParamsOf(library->GetPresetPatchPartParams(ref->index));
    case ProgramRef::kUserPatch: return PartParamsOf(library->GetUserPatchPartParams(ref->index));
    case ProgramRef::kPresetRhythm: return PartParamsOf(library->GetPresetRhythmPartParams(ref->index));
    case ProgramRef::kUserRhythm: return PartParamsOf(library->GetUserRhythmPartParams(ref->index));
    default: return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Links and helpers

void CSynthModel::SetController(CSynthController* controller) {
  m_controller = controller;
  // The link runs both ways, as the control-change manager gets this model to work with. With
  // null, just the pointer held here is cleared.
  if (controller != nullptr) controller->GetCcMapManager().SetModel(this);
}

// Null without a controller; the methods that dereference the result test it first.
CSynthEngine* CSynthModel::Engine() const { return m_controller != nullptr ? m_controller->GetEngine() : nullptr; }

CCcMapManager* CSynthModel::Manager() const {
  // The forwarding methods near the end rest on this null: without a controller they give a
  // neutral result instead of reaching a manager.
  return m_controller != nullptr ? &m_controller->GetCcMapManager() : nullptr;
}

// One half of a notification, the other being Report. kNotifyReportOnly silences this half,
// kNotifyBroadcastOnly silences Report, and other modes let both through.
void CSynthModel::Broadcast(ParamId id, int32_t notifyMode) const {
  if (notifyMode == kNotifyReportOnly || m_controller == nullptr) return;
  m_controller->NotifyParamChanged(id);
}

// Passes the change to the control-change manager with its value, whereas Broadcast sends the
// identifier alone and leaves receivers to read the value back.
void CSynthModel::Report(ParamId id, int32_t value, int32_t notifyMode) const {
  if (notifyMode == kNotifyBroadcastOnly || m_controller == nullptr) return;
  m_controller->GetCcMapManager().ReportParamChange(id, value);
}

// ---------------------------------------------------------------------------
// Dispatch

int32_t CSynthModel::GetParam(ParamId id) {
  // The identifier packs group, number, part and key into one byte each. 0x03050200 is group 3,
  // number 5, part 2, and so ends in GetScaleTuneParam(2, 5).
  const uint32_t number = ParamNumberOf(id);
  const uint32_t part = ParamPartOf(id);
  switch (ParamGroupOf(id)) {
    case kGroupSystem: return GetSystemParam(number);
    case kGroupPart: return GetPartParam(part, number);
    case kGroupRhythmKey: return GetRhythmKeyParam(part, number, ParamKeyOf(id));
    case kGroupScaleTune: return GetScaleTuneParam(part, number);
    case kGroupReverb: return GetReverbParam(number);
    case kGroupChorus: return GetChorusParam(number);
    case kGroupSimpleReverb:
    // These two groups store nothing, so a number the catalogue knows reads as 0 and an unknown
    // one as -1.
    case kGroupSimpleChorus: return FindParamInfo(ParamGroupOf(id), number) != nullptr ? 0 : -1;
    // A command is something to execute and has no value to read back.
    case kGroupEditorCommand: return 0;
    case kGroupMeters: return GetMeterParam(id);
    case kGroupOutputAssign: return GetOutputParam(number, part);
    default: return -1;
  }
}

// Identifiers that name no settable parameter change nothing and give 0.
int32_t CSynthModel::SetParam(ParamId id, int32_t value, int32_t notifyMode) {
  const uint32_t number = ParamNumberOf(id);
  const uint32_t part = ParamPartOf(id);
  switch (ParamGroupOf(id)) {
    case kGroupSystem: return SetSystemParam(number, value, notifyMode);
    case kGroupPart: return SetPartParam(part, number, value, notifyMode);
    case kGroupRhythmKey: return SetRhythmKeyParam(part, number, ParamKeyOf(id), value, notifyMode);
    case kGroupScaleTune: return SetScaleTuneParam(part, number, value, notifyMode);
    case kGroupReverb: return SetReverbParam(number, value, notifyMode);
    case kGroupChorus: return SetChorusParam(number, value, notifyMode);
    case kGroupSimpleReverb:
    case kGroupSimpleChorus: return 1;  // reserved: the value is accepted and ignored
    // Commands take no notify mode; ExecuteCommand decides by itself what is sent out.
    case kGroupEditorCommand: return ExecuteCommand(number, part, ParamKeyOf(id), value);
    case kGroupOutputAssign: return SetOutputParam(number, part, value, notifyMode);
    // Meters and program names end here too, since they can be read but not set.
    default: return 0;
  }
}

void CSynthModel::ResetParam(ParamId id, int32_t notifyMode) {
  const uint32_t number = ParamNumberOf(id);
  if (ParamGroupOf(id) == kGroupSystem) {
    ResetSystemParam(number, notifyMode);
    return;
  }
  // Groups other than system and part have no reset and are left unchanged without a sign to the
  // caller.
  if (ParamGroupOf(id) == kGroupPart) ResetPartParam(ParamPartOf(id), number, notifyMode);
}

// Gives the text length when it is positive, 0 for an empty text and -1 for a failure or a group
// that has no text.
int32_t CSynthModel::GetParamText(ParamId id, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return -1;
  int32_t result = -1;
  const uint32_t group = ParamGroupOf(id);
  // The number and part bytes carry the bank here: 0x09574005 has MSB 87 and LSB 64, so the bank
  // word is 87 * 128 + 64 = 11200 and the program is 5.
  if (group == kGroupProgramName) {
    // 0x09MMLLnn: bank select MSB, LSB and program.
    result = GetProgramName(ParamNumberOf(id) * 128 + ParamPartOf(id), ParamKeyOf(id), buffer, size);
  } else if (group <= kGroupSimpleChorus) {
    // Emptied beforehand because the last line of this method judges a zero result by whether the
    // buffer is still empty.
    buffer[0] = 0;
    result = GetValueText(id, buffer, size);
  }
  if (result > 0) return result;
  if (result < 0) return -1;
  // GetProgramName leaves the buffer untouched when it finds no tone, so for that group the
  // caller's own first byte decides between 0 and -1.
  return buffer[0] == 0 ? 0 : -1;
}

// Only the part name can be set as a text.
void CSynthModel::SetParamName(ParamId id, const char* text, int32_t notifyMode) {
  if (ParamGroupOf(id) != kGroupPart || ParamNumberOf(id) != PartParam::Name) return;
  CPartParamAccess(m_controller).SetPartName(ParamPartOf(id), text, notifyMode);
}

void CSynthModel::AddListener(IMidiListener* listener) {
  if (m_controller != nullptr) m_controller->AddListener(listener);
}

void CSynthModel::RemoveListener(IMidiListener* listener) {
  if (m_controller != nullptr) m_controller->RemoveListener(listener);
}

// ---------------------------------------------------------------------------
// Library queries

std::string CSynthModel::GetRegistryKey() const {
  CSynthEngine* engine = Engine();
  return engine != nullptr ? engine->GetRegistryKey() : std::string();
}

int32_t CSynthModel::IsUserBank(uint32_t bankWord) const {
  const CPatchLibrary* library = CSynthController::GetPatchLibrary();
  return library != nullptr && library->IsUserBank(bankWord) ? 1 : 0;
}

int32_t CSynthModel::IsRhythmPart(int32_t part) const {
  if (m_controller == nullptr || part < 0 || part >= kPartCount) return 0;
  return m_controller->GetPart(part).IsRhythm() != 0 ? 1 : 0;
}

int32_t CSynthModel::GetToneMenuCode(uint32_t bankMsb, uint32_t bankLsb, uint32_t program) const {
  CPatchLibrary* library = CSynthController::GetPatchLibrary();
  // The two bank bytes must stay within 7 bits, or one bank would pass for another: MSB 1 with LSB
  // 128 gives 256, the same word as MSB 2 with LSB 0.
  if (library == nullptr || bankMsb > 127 || bankLsb > 127 || program > 127) return 0;
  const CPartParams* defaults = SlotDefaults(library, library->Lookup(bankMsb * 128 + bankLsb, program));
  return defaults != nullptr ? static_cast<int32_t>(defaults->GetToneMenuCode()) : 0;
}

// Gives 0 when there is no such tone, -1 when the buffer is shorter than the name field and 32
// otherwise. The result is the size of the field, not the length of the visible name, and a buffer
// of exactly 32 bytes gets no terminating zero, so the caller must go by the count.
int32_t CSynthModel::GetProgramName(uint32_t bankWord, uint32_t program, char* buffer, size_t size) const {
  CPatchLibrary* library = CSynthController::GetPatchLibrary();
  if (library == nullptr || buffer == nullptr || program > 127) return 0;
  const CPartParams* defaults = SlotDefaults(library, library->Lookup(bankWord, program));
  if (defaults == nullptr) return 0;
  constexpr size_t kName = CPartParams::kNameSize;
  // The whole 32-byte name, and a terminating zero where the buffer has room.
  if (size < kName) return -1;
  std::memcpy(buffer, defaults->GetName(), kName);
  if (size > kName) buffer[kName] = 0;
  return static_cast<int32_t>(kName);
}

// ---------------------------------------------------------------------------
// System parameters

int32_t CSynthModel::GetSystemParam(uint32_t number) {
  if (m_controller == nullptr) return -1;
  const CMasterSettings& master = m_controller->GetMaster();
  CSynthEngine* engine = Engine();
  switch (number) {
    case SystemParam::MasterVolume: return static_cast<int32_t>(master.GetVolume());
    case SystemParam::MasterTuning: return static_cast<int32_t>(master.GetTuneHz());
    case SystemParam::MasterKeyShift: return master.GetKeyShift();
    case SystemParam::PolyphonyLimit: return static_cast<int32_t>(master.GetVoiceLimit());
    case SystemParam::VoicesInUse: {
      if (engine == nullptr) return 0;
      // A negative count is raised to 0 before the cast to unsigned; otherwise -1 would turn into
      // 4294967295 and show as 128 voices.
      const int count = m_controller->CountActiveGenerators(false);
      return static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(std::max(count, 0)), kMaxVoiceReading));
    }
    case SystemParam::PeakVoices: {
      if (engine == nullptr) return 0;
      // A lone number for display, so relaxed order is enough. It is held to 0..128 in the same
      // way as the count above, and ResetPeakVoiceCount starts it again from 0.
      const int32_t peak = engine->GetWaveMemory().m_peakStreams.load(std::memory_order_relaxed);
      return static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(std::max(peak, 0)), kMaxVoiceReading));
    }
    case SystemParam::ScaleTuningSwitch: return master.GetScaleTuningSwitch() != 0 ? 1 : 0;
    // Given as the manager holds it, not reduced to 0 or 1 like the other switches.
    case SystemParam::RecordPanelOperations: return m_controller->GetCcMapManager().GetOutputMode();
    case SystemParam::EnablePhrasePreview: return m_phrasePlayer.GetPhraseMode() != 0 ? 1 : 0;
    case SystemParam::LightLoadMode: return engine != nullptr && engine->GetLowRateMode() ? 1 : 0;
    case SystemParam::ToneRemain: return master.GetToneRemain() != 0 ? 1 : 0;
    default: return -1;
  }
}

// Volume, tuning, key shift, the scale-tuning switch and tone remain always
// succeed, clamped or ignored, and report the value they now hold; the
// polyphony limit and the option switches never report.
int32_t CSynthModel::SetSystemParam(uint32_t number, int32_t value, int32_t notifyMode) {
  if (m_controller == nullptr) return 0;
  CMasterSettings& master = m_controller->GetMaster();
  const ParamId id = MakeParamId(kGroupSystem, number);
  // Cases that end in break share the broadcast and report after the switch; cases that return
  // have sent their own broadcast and skip the report. A new case has to choose between the two.
  switch (number) {
    case SystemParam::MasterVolume: master.SetVolume(kVolumeRange.Clamp(value)); break;
    case SystemParam::MasterTuning: master.SetTuneHz(kTuningRange.Clamp(value)); break;
    case SystemParam::MasterKeyShift:
      // Outside its range the key shift stays, but the change is still announced.
      if (kKeyShiftRange.Contains(value)) master.SetKeyShift(value);
      break;
    case SystemParam::PolyphonyLimit:
      master.SetVoiceLimit(kPolyphonyRange.Clamp(value));
      Broadcast(id, notifyMode);
      return 1;
    case SystemParam::ScaleTuningSwitch:
      master.SetScaleTuningSwitch(static_cast<uint32_t>(Flag(value)));
      // The switch belongs to the master settings and not to one part, so the pitch of all parts
      // is marked dirty.
      CPart::MarkDirtyAll(m_controller, kDirtyPitch);
      break;
    case SystemParam::RecordPanelOperations:
      // The value goes through without Flag, because the manager keeps an output mode here and not
      // a plain on or off.
      m_controller->GetCcMapManager().SetOutputMode(value);
      Broadcast(id, notifyMode);
      return 1;
    case SystemParam::EnablePhrasePreview:
      m_phrasePlayer.SetPhraseMode(Flag(value));
      Broadcast(id, notifyMode);
      return 1;
    case SystemParam::LightLoadMode:
      // Without an engine there is nothing to switch, yet the broadcast still goes out and the
      // call gives 1. GetSystemParam then reads 0.
      if (Engine() != nullptr) Engine()->SetLowRateMode(Flag(value) != 0);
      Broadcast(id, notifyMode);
      return 1;
    case SystemParam::ToneRemain: master.SetToneRemain(static_cast<uint32_t>(Flag(value))); break;
    default: return 0;  // the voice counts are read only
  }
  Broadcast(id, notifyMode);
  // Reads the value back instead of passing the argument on: a switch set to 5 reports 1, and a
  // key shift outside its range reports the one still in force.
  Report(id, GetSystemParam(number), notifyMode);
  return 1;
}

// Puts back a fixed default for four of the system parameters. Unlike SetSystemParam it sends no
// report, so the control-change manager is not told of the reset.
void CSynthModel::ResetSystemParam(uint32_t number, int32_t notifyMode) {
  if (m_controller == nullptr) return;
  CMasterSettings& master = m_controller->GetMaster();
  switch (number) {
    case SystemParam::MasterVolume: master.SetVolume(100); break;
    case SystemParam::MasterTuning: master.SetTuneHz(4400); break;
    case SystemParam::MasterKeyShift:
      master.SetKeyShift(0);
      master.NotifySystem(1);
      break;
    case SystemParam::PolyphonyLimit: master.SetVoiceLimit(48); break;
    default: return;
  }
  Broadcast(MakeParamId(kGroupSystem, number), notifyMode);
}

void CSynthModel::ResetPeakVoiceCount() {
  CSynthEngine* engine = Engine();
  // The counter is atomic, so it can be cleared here without taking the engine lock.
  if (engine != nullptr) engine->GetWaveMemory().m_peakStreams.store(0, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Part parameters

int32_t CSynthModel::GetPartKeyRangeLow(int32_t part) {
  if (part < 0 || part >= kPartCount) return 0;
  // The mask keeps the low byte, so a -1 from GetPartParam comes out as 255, while a part out of
  // range has already given 0 above.
  return GetPartParam(static_cast<uint32_t>(part), PartParam::KeyRangeLow) & 0xFF;
}

int32_t CSynthModel::GetPartKeyRangeHigh(int32_t part) {
  if (part < 0 || part >= kPartCount) return 0;
  return GetPartParam(static_cast<uint32_t>(part), PartParam::KeyRangeHigh) & 0xFF;
}

int32_t CSynthModel::GetPartParam(uint32_t part, uint32_t number) {
  if (m_controller == nullptr || !IsPart(part)) return -1;
  const CPartParams& params = m_controller->GetPart(static_cast<int>(part)).GetParams();
  // The four mixer values are read straight from the part's record; other numbers go to
  // CPartParamAccess, which also decides what an unknown number gives.
  switch (number) {
    case PartParam::Volume: return params.GetVolume();
    case PartParam::Pan: return params.GetPan();
    case PartParam::ChorusSend: return params.GetChorusSend();
    case PartParam::ReverbSend: return params.GetReverbSend();
    default: return CPartParamAccess(m_controller).Get(part, number);
  }
}

int32_t CSynthModel::SetPartParam(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode) {
  if (m_controller == nullptr || !IsPart(part)) return 0;
  // These four numbers must match the cases in SetPartMixer: one listed here but missing there
  // would store nothing and give 0.
  switch (number) {
    case PartParam::Volume:
    case PartParam::Pan:
    case PartParam::ChorusSend:
    case PartParam::ReverbSend: return SetPartMixer(part, number, value, notifyMode);
    default: return CPartParamAccess(m_controller).Set(part, number, value, notifyMode);
  }
}

// Volume, pan and the two sends: no modified mark, only their dirty bit.
int32_t CSynthModel::SetPartMixer(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode) {
  // The part index is used unchecked; SetPartParam has already tested it and the controller.
  CPart& target = m_controller->GetPart(static_cast<int>(part));
  CPartParams& params = target.GetParams();
  bool stored = false;
  switch (number) {
    case PartParam::Volume: stored = params.SetVolume(value); break;
    case PartParam::Pan: stored = params.SetPan(value); break;
    case PartParam::ChorusSend: stored = params.SetChorusSend(value); break;
    case PartParam::ReverbSend: stored = params.SetReverbSend(value); break;
    default: break;
  }
  // A value the record refuses ends the call before the dirty mark and the notifications, so
  // receivers hear just of changes that were stored.
  if (!stored) return 0;
  // Pan has a dirty bit of its own, while volume and both sends share the level bit.
  target.MarkDirtyBits(number == PartParam::Pan ? kDirtyPan : kDirtyLevel);
  const ParamId id = MakeParamId(kGroupPart, number, part);
  Broadcast(id, notifyMode);
  Report(id, value, notifyMode);
  return 1;
}

// Restores the fixed default of the four mixer values and ignores other numbers. Unlike
// SetPartMixer it does not look at the setter's result, so the dirty mark and both notifications
// follow even when the value was already the default.
void CSynthModel::ResetPartParam(uint32_t part, uint32_t number, int32_t notifyMode) {
  if (m_controller == nullptr || !IsPart(part)) return;
  CPart& target = m_controller->GetPart(static_cast<int>(part));
  CPartParams& params = target.GetParams();
  int32_t value = 0;
  switch (number) {
    case PartParam::Volume:
      value = 100;
      params.SetVolume(value);
      break;
    case PartParam::Pan:
      value = 0;
      params.SetPan(value);
      break;
    case PartParam::ChorusSend:
      value = 0;
      params.SetChorusSend(value);
      break;
    case PartParam::ReverbSend:
      value = 40;
      params.SetReverbSend(value);
      break;
    default: return;
  }
  target.MarkDirtyBits(number == PartParam::Pan ? kDirtyPan : kDirtyLevel);
  const ParamId id = MakeParamId(kGroupPart, number, part);
  Broadcast(id, notifyMode);
  Report(id, value, notifyMode);
}

// ---------------------------------------------------------------------------
// Rhythm keys, scale tune and the effects

int32_t CSynthModel::GetRhythmKeyParam(uint32_t part, uint32_t number, uint32_t key) {
  // The access objects are built for the one call. This one tests the controller, part and key
  // itself, so no check is needed before it.
  return CRhythmKeyParamAccess(m_controller).Get(part, number, key);
}
int32_t CSynthModel::SetRhythmKeyParam(uint32_t part, uint32_t number, uint32_t key, int32_t value,
                                       int32_t notifyMode) {
  return CRhythmKeyParamAccess(m_controller).Set(part, number, key, value, notifyMode);
}
int32_t CSynthModel::GetScaleTuneParam(uint32_t part, uint32_t number) {
  // For scale tune the number byte is the note, 0..11 for C..B; a note or part outside gives -1.
  return CScaleTuneParamAccess(m_controller).Get(part, number);
}
int32_t CSynthModel::SetScaleTuneParam(uint32_t part, uint32_t number, int32_t value, int32_t notifyMode) {
  return CScaleTuneParamAccess(m_controller).Set(part, number, value, notifyMode);
}
// The effect setters fill their block one value at a time in a block of the
// call's own: the audio thread (bound controllers, the host parameter) and
// the editor set effect values at the same time.
int32_t CSynthModel::GetReverbParam(uint32_t number) {
  // Reading needs a block as well, because the access object is handed one when it is built.
  uint16_t scratch[kEffectScratchSize] = {};
  return CEffectParamAccess(m_controller, scratch).GetReverbParam(number);
}
int32_t CSynthModel::SetReverbParam(uint32_t number, int32_t value, int32_t notifyMode) {
  uint16_t scratch[kEffectScratchSize] = {};
  return CEffectParamAccess(m_controller, scratch).SetReverbParam(number, value, notifyMode);
}
int32_t CSynthModel::GetChorusParam(uint32_t number) {
  uint16_t scratch[kEffectScratchSize] = {};
  return CEffectParamAccess(m_controller, scratch).GetChorusParam(number);
}
int32_t CSynthModel::SetChorusParam(uint32_t number, int32_t value, int32_t notifyMode) {
  uint16_t scratch[kEffectScratchSize] = {};
  return CEffectParamAccess(m_controller, scratch).SetChorusParam(number, value, notifyMode);
}

CMeterReader CSynthModel::Meters() const {
  CMeterReader meters;
  CSynthEngine* engine = Engine();
  // A non-null engine implies a controller, so m_controller needs no test of its own. Without an
  // engine the reader goes back unbound.
  if (engine != nullptr) meters.Bind(&engine->GetLevelMeters(), m_controller->GetChannels());
  return meters;
}

int32_t CSynthModel::GetMeterParam(ParamId id) {
  // Tested before Meters is called, so an unbound reader is never asked for a value.
  if (Engine() == nullptr) return 0;
  return Meters().GetMeterParam(ParamPartOf(id), ParamNumberOf(id));
}

// ---------------------------------------------------------------------------
// Editor commands

int32_t CSynthModel::ExecuteCommand(uint32_t command, uint32_t part, uint32_t key, int32_t value) {
  // The result tells whether the command was accepted, not whether it had an audible effect: a
  // preview note with a bad key still gives 1.
  if (m_controller == nullptr) return 0;
  switch (command) {
    case EditorCommand::ResetAllParts: {
      // Stopping notes from the editor holds the engine lock, as the block render does.
      CEngineLock hold(Engine());
      m_controller->GetMaster().SilenceAllParts();
      return 1;
    }
    case EditorCommand::PreviewNote: PreviewNote(part, key, value); return 1;
    case EditorCommand::ResetAll: {
      // The whole reset runs under the lock, so a block render, which holds the same lock, comes
      // before or after it and not in between. The braces release the lock at the end of the case.
      CEngineLock hold(Engine());
      m_controller->ResetAll();
      return 1;
    }
    case EditorCommand::PhrasePreview:
      // The player takes the engine lock itself.
      if (value < 1) {
        // Stopping comes before the part check because it needs no part: a stop command with a
        // part out of range still ends the phrase.
        m_phrasePlayer.Stop();
        return 1;
      }
      if (!IsPart(part)) return 0;
      // The result of Start is not passed on, so a part without a phrase also gives 1.
      m_phrasePlayer.Start(&m_controller->GetPart(static_cast<int>(part)));
      return 1;
    default: break;
  }
  // What is left are commands for the editor's panels. They change nothing here and are just
  // announced, with part and key in the identifier; the value is not sent along.
  if (!EditorCommand::IsPanelCommand(command)) return 0;
  m_controller->NotifyParamChanged(MakeParamId(kGroupEditorCommand, command, part, key));
  return 1;
}

// The on-screen keyboard: a part outside 0..15 or a key above 127 plays nothing.
void CSynthModel::PreviewNote(uint32_t part, uint32_t key, int32_t value) {
  if (!IsPart(part) || key > 127) return;
  CPart& target = m_controller->GetPart(static_cast<int>(part));
  CEngineLock hold(Engine());
  // A non-zero value counts as key down whatever its size, always at velocity 100, so the keyboard
  // cannot send a velocity of its own. Zero releases the key.
  if (value != 0) {
    target.OnNoteOn(static_cast<int32_t>(key), kPreviewVelocity);
  } else {
    target.OnNoteOff(static_cast<int32_t>(key), 0);
  }
}

// ---------------------------------------------------------------------------
// Output assignment

int32_t CSynthModel::GetOutputParam(uint32_t number, uint32_t part) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr) return -1;
  COutputStage& stage = engine->GetOutputStage();
  switch (number) {
    case OutputAssignParam::MultiOutput: return stage.m_routingMode.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    case OutputAssignParam::PartOutput:
      if (!IsPart(part)) return -1;
      return static_cast<int32_t>(stage.m_busOfPart[part].load(std::memory_order_relaxed));
    default: return -1;
  }
}

int32_t CSynthModel::SetOutputParam(uint32_t number, uint32_t part, int32_t value, int32_t notifyMode) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr) return 0;
  COutputStage& stage = engine->GetOutputStage();
  // Moves a part to another pair and keeps the counts in step, so that their sum stays the number
  // of parts. With 16 parts on pair 0, moving part 5 to pair 2 turns 16, 0, 0, 0 into 15, 0, 1, 0.
  // Choosing the pair it already has subtracts and adds the same one. The pair passed in must be
  // 0..3, as it is not masked.
  auto route = [&stage](uint32_t p, uint32_t pair) {
    const uint32_t old = stage.m_busOfPart[p].load(std::memory_order_relaxed) & (kOutputPairs - 1);
    stage.m_partsPerBus[old].fetch_sub(1, std::memory_order_relaxed);
    stage.m_busOfPart[p].store(pair, std::memory_order_relaxed);
    stage.m_partsPerBus[pair].fetch_add(1, std::memory_order_relaxed);
  };
  switch (number) {
    case OutputAssignParam::MultiOutput:
      // Changes the routing mode alone; the pair chosen for each part stays stored and can still
      // be read.
      stage.m_routingMode.store(static_cast<uint32_t>(Flag(value)), std::memory_order_relaxed);
      Broadcast(MakeParamId(kGroupOutputAssign, OutputAssignParam::MultiOutput), notifyMode);
      return 1;
    case OutputAssignParam::ResetOutputs:
      // Parts have separate identifiers, so the broadcast is sent once for each of them. The
      // routing mode is left as it is.
      for (uint32_t p = 0; p < static_cast<uint32_t>(kPartCount); ++p) {
        route(p, 0);
        Broadcast(MakeParamId(kGroupOutputAssign, OutputAssignParam::PartOutput, p), notifyMode);
      }
      return 1;
    case OutputAssignParam::PartOutput:
      // The pair indexes the engine's counts: only 0..3 are taken.
      if (!IsPart(part) || !kOutputPairRange.Contains(value)) return 0;
      route(part, static_cast<uint32_t>(value));
      Broadcast(MakeParamId(kGroupOutputAssign, OutputAssignParam::PartOutput, part), notifyMode);
      return 1;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Host slot and control-change map

ParamId CSynthModel::GetHostParamId(int32_t index) {
  // This and the following methods hand their call to the control-change manager. Without one they
  // give kParamNone, 0, 0.0f or -1, and buffers and output pointers stay unwritten.
  return Manager() != nullptr ? Manager()->GetHostParamId(index) : kParamNone;
}

int32_t CSynthModel::SetHostParamId(ParamId id, int32_t index) {
  return Manager() != nullptr ? Manager()->SetHostParamId(id, index) : 0;
}

void CSynthModel::SetHostParamValue(int32_t index, float hostValue) {
  if (Manager() != nullptr) Manager()->SetHostParamValue(index, hostValue);
}

float CSynthModel::GetHostParamValue(int32_t index) {
  return Manager() != nullptr ? Manager()->GetHostParamValue(index) : 0.0f;
}

int32_t CSynthModel::GetHostParamLabel(int32_t index, char* buffer, size_t size) {
  return Manager() != nullptr ? Manager()->GetHostParamLabel(index, buffer, size) : 0;
}

int32_t CSynthModel::FindHostParamIndex(ParamId id) {
  // Without a manager this gives -1 and not 0, since the result is an index.
  return Manager() != nullptr ? Manager()->GetHostSlots().FindSlot(id) : -1;
}

int32_t CSynthModel::AssignController(ParamId id, int32_t channel, int32_t controller) {
  return Manager() != nullptr ? Manager()->AssignController(id, channel, controller) : 0;
}

int32_t CSynthModel::AssignControllerAllParts(ParamId id, int32_t controller) {
  return Manager() != nullptr ? Manager()->AssignControllerAllParts(id, controller) : 0;
}

int32_t CSynthModel::GetControllerName(int32_t channel, int32_t controller, char* buffer, size_t size) {
  return Manager() != nullptr ? Manager()->GetControllerName(channel, controller, buffer, size) : 0;
}

int32_t CSynthModel::FindControllerOfParam(ParamId id, int32_t* channel, int32_t* controller) {
  return Manager() != nullptr ? Manager()->FindController(id, channel, controller) : 0;
}

void CSynthModel::StartControllerLearn() {
  if (Manager() != nullptr) Manager()->StartLearn();
}

void CSynthModel::StopControllerLearn() {
  if (Manager() != nullptr) Manager()->StopLearn();
}

int32_t CSynthModel::SaveCcMapFile(std::vector<uint8_t>& out) {
  return Manager() != nullptr ? Manager()->SaveMapBlock(out) : 0;
}

int32_t CSynthModel::WriteCcMapListing(std::vector<uint8_t>& out) {
  return Manager() != nullptr ? Manager()->WriteMapListing(out) : 0;
}

int32_t CSynthModel::LoadCcMapFile(const uint8_t* data, size_t size) {
  return Manager() != nullptr ? Manager()->LoadMapBlock(data, size) : 0;
}

int32_t CSynthModel::LoadPresetCcMap(int32_t index) {
  return Manager() != nullptr ? Manager()->LoadPresetMap(index) : 0;
}

// ---------------------------------------------------------------------------
// User option file

// A value longer than the path the file has always had room for is refused
// rather than cut: a cut path would name another file, written at close.
int32_t CSynthModel::ReadUserOptionFile(std::vector<uint8_t>& out) {
  // Both results are cleared first, so an early return leaves no bytes or path from a former call.
  // An empty path then makes WriteUserOptionFile refuse.
  out.clear();
  m_optionFilePath.clear();
  CRegistryKey key;
  if (!key.Open(GetRegistryKey())) return 0;
  std::string text;
  // The length limit applies to the text as stored in the registry, which is why it is read here
  // before QueryPath fetches the same value as a path.
  if (!key.QueryString("UserOption", text) || text.empty() || text.size() > kMaxOptionPathLength) return 0;
  std::string path;
  if (!key.QueryPath("UserOption", path)) return 0;
  // Kept before the file is read: if the file does not exist yet, the path is still known and
  // saving can create it.
  m_optionFilePath = path;
  // One byte over the size is enough to tell a file of any other length.
  if (!ReadWholeFile(path, static_cast<size_t>(kUserOptionSize) + 1, out)) return 0;
  return static_cast<int32_t>(out.size());
}

int32_t CSynthModel::LoadUserOptions() {
  if (Manager() == nullptr) return 0;
  std::vector<uint8_t> image;
  // A file of another length is not applied even in part: 7684 bytes would lack the last switch,
  // and the offsets below would reach past the end.
  const bool taken =
      ReadUserOptionFile(image) == kUserOptionSize && image.size() == static_cast<size_t>(kUserOptionSize);
  if (taken) {
    Manager()->LoadMapBlock(image.data(), CCcMap::kImageSize);
    // kNotifyReportOnly is the mode in which Broadcast stays silent, so loading options is not
    // announced like a change made by the user.
    SetToneRemain(image[kToneRemainByte] != 0 ? 1 : 0, kNotifyReportOnly);
    // Passed on as stored, since this byte holds the manager's output mode; the other three are
    // reduced to 0 or 1.
    SetRecordPanelOperations(image[kRecordPanelByte], kNotifyReportOnly);
    SetEnablePhrasePreview(image[kPhrasePreviewByte] != 0 ? 1 : 0, kNotifyReportOnly);
    SetLightLoadMode(image[kLightLoadByte] != 0 ? 1 : 0, kNotifyReportOnly);
  }
  // True when a file stands at the path but was not taken, for example because its length is
  // wrong. A path with no file behind it does not count.
  const bool kept = !taken && !m_optionFilePath.empty() && FileExists(m_optionFilePath);
  // The image is built after the options were applied, so it shows the settings now in force,
  // whether they came from the file or were there before.
  m_optionFile.Loaded(kept, UserOptionImage());
  return taken ? 1 : 0;
}

// Builds the file contents from the current settings. The manager is used without a test, because
// LoadUserOptions and SaveUserOptions have both checked it.
std::vector<uint8_t> CSynthModel::UserOptionImage() {
  std::vector<uint8_t> image(static_cast<size_t>(kUserOptionSize), 0);
  std::vector<uint8_t> map;
  Manager()->SaveMapBlock(map);
  // std::copy does not check for room, so this relies on the map block being no longer than the
  // image. Bytes it does not cover stay 0 or are set by the switches below.
  std::copy(map.begin(), map.end(), image.begin());
  image[kToneRemainByte] = GetToneRemain() != 0 ? 1 : 0;
  image[kRecordPanelByte] = Manager()->GetOutputMode();
  image[kPhrasePreviewByte] = GetEnablePhrasePreview() != 0 ? 1 : 0;
  image[kLightLoadByte] = GetLightLoadMode() != 0 ? 1 : 0;
  return image;
}

// The path comes from the last ReadUserOptionFile, so LoadUserOptions has to run before this for a
// file to be named.
int32_t CSynthModel::SaveUserOptions() {
  if (Manager() == nullptr) return 0;
  return m_optionFile.Save(m_optionFilePath, UserOptionImage()) ? 1 : 0;
}

// Writes the caller's bytes as they are, without comparing the length with kUserOptionSize. It
// gives 0 when no path was found, when the buffer is null or when writing fails.
int32_t CSynthModel::WriteUserOptionFile(const uint8_t* buffer, size_t length) {
  if (m_optionFilePath.empty() || buffer == nullptr) return 0;
  return WriteWholeFile(m_optionFilePath, buffer, length) ? 1 : 0;
}
