/*
 * Carries parameter changes to the host and host values back to the model. An outgoing change
 * enters at ReportParamChange, and the output mode decides whether it becomes a controller
 * message, looked up in the map, or an automation value, looked up in the host slot. A host value
 * travels the other way through that slot into CSynthModel. The model and notifier pointers start
 * null and are tested before use, so a call before linking sends nothing or gives placeholder
 * results. The remaining code names, binds, lists and stores the same map, slot and mode.
 */
#include "controller/CcMapManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/HostNotifierInterface.h"
#include "common/MidiNumbers.h"
#include "controller/model/ParamConversion.h"
#include "controller/model/ParamNamer.h"
#include "controller/model/SynthModel.h"

namespace {

constexpr const char* kNoName = "----------";
// Counts the terminating zero, so a name holds at most 63 characters.
constexpr int32_t kNameSize = 64;

// Writes a text the way snprintf does and returns the length written.
int32_t PutText(char* buffer, size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return 0;
  const int n = std::snprintf(buffer, size, "%s", text);
  // snprintf returns the length the whole text needs, not what fitted: the ten dashes put into 8
  // bytes store 7 characters but return 10, which is cut to 7 here. A negative error result
  // becomes 0.
  return std::clamp(n, 0, static_cast<int>(size) - 1);
}

// Both ends belong to the range; a single parameter is written with first equal to last.
struct NumberRange {
  uint8_t first;
  uint8_t last;
};

}  // namespace

CCcMapManager::CCcMapManager() {
  m_map.LoadNormalMap();
  m_map.m_learn.store(0, std::memory_order_relaxed);
  m_map.m_bankMode.store(0, std::memory_order_relaxed);
  m_hostSlots.SetDefaults();
  m_outputMode.store(kDefaultOutputMode, std::memory_order_relaxed);
}

// The mode is tested as a 32-bit number before it is narrowed, so 256 is refused instead of being
// stored as 0.
bool CCcMapManager::SetOutputMode(int32_t mode) {
  if (!ParamRangeOf(kGroupSystem, SystemParam::RecordPanelOperations).Contains(mode)) return false;
  m_outputMode.store(static_cast<uint8_t>(mode), std::memory_order_relaxed);
  return true;
}

// The leading :: selects the global function; without it the call would resolve to this member and
// recurse without end.
ParamId CCcMapManager::CanonicalParamId(ParamId id) { return ::CanonicalParamId(id); }

// Decides by group and parameter number alone; the part and key in the identifier play no role. A
// group without a table here gives 0.
int32_t CCcMapManager::IsAssignableParam(ParamId id) {
  static constexpr NumberRange kSystem[] = {{SystemParam::MasterVolume, SystemParam::MasterKeyShift},
                                            {SystemParam::ScaleTuningSwitch, SystemParam::ScaleTuningSwitch}};
  // Tone Inc. and Dec. step on every value written: no host value holds them.
  static constexpr NumberRange kPart[] = {{PartParam::Volume, PartParam::VelCurve},
                                          {PartParam::SoloRetrigger, PartParam::Stereo}};
  static constexpr NumberRange kRhythmKey[] = {{RhythmKeyParam::InstLevel, RhythmKeyParam::InstChoSend},
                                               {RhythmKeyParam::InstStereo, RhythmKeyParam::InstStereo}};
  static constexpr NumberRange kScaleTune[] = {{ScaleTuneParam::C, ScaleTuneParam::B}};
  static constexpr NumberRange kReverb[] = {{ReverbParam::Switch, ReverbParam::Type},
                                            {ReverbParam::Type1Character, ReverbParam::Preset}};
  static constexpr NumberRange kChorus[] = {{ChorusParam::Switch, ChorusParam::Type},
                                            {ChorusParam::PreDly, ChorusParam::Preset}};
  static constexpr NumberRange kSimpleReverb[] = {{SimpleReverbParam::Type, SimpleReverbParam::Time}};
  static constexpr NumberRange kSimpleChorus[] = {{SimpleChorusParam::Type, SimpleChorusParam::Feedback}};
  const uint32_t n = ParamNumberOf(id);
  // Generic because the tables differ in length and each is passed as an array of its own type.
  auto in = [n](const auto& ranges) {
    for (const NumberRange& r : ranges) {
      if (n >= r.first && n <= r.last) return 1;
    }
    return 0;
  };
  switch (ParamGroupOf(id)) {
    case kGroupSystem: return in(kSystem);
    case kGroupPart: return in(kPart);
    case kGroupRhythmKey: return in(kRhythmKey);
    case kGroupScaleTune: return in(kScaleTune);
    case kGroupReverb: return in(kReverb);
    case kGroupChorus: return in(kChorus);
    case kGroupSimpleReverb: return in(kSimpleReverb);
    case kGroupSimpleChorus: return in(kSimpleChorus);
    default: return 0;
  }
}

// Both targets test the mode again because they can also be called directly. If the mode changes
// between the two reads, the report is dropped.
void CCcMapManager::ReportParamChange(ParamId id, int32_t value) {
  switch (GetOutputMode()) {
    case SystemParam::kRecordControlChange: EchoControlChange(id, value); return;
    case SystemParam::kRecordHostAutomation: ReportHostAutomation(id, value); return;
    default: return;
  }
}

// The map is searched with the canonical identifier, the form in which AssignController binds,
// while the conversion gets the identifier as it was reported.
void CCcMapManager::EchoControlChange(ParamId id, int32_t value) {
  if (GetOutputMode() != SystemParam::kRecordControlChange) return;
  int32_t channel = 0;
  int32_t controller = 0;
  if (m_map.Find(CanonicalParamId(id), &channel, &controller) == 0) return;
  int32_t ccValue = 0;
  int32_t parameterValue = value;
  ConvertParamCcValue(id, &ccValue, &parameterValue, 0);
  // A value the setter let through unchecked could convert past a data byte;
  // the host only ever gets a valid MIDI message.
  ccValue = std::clamp(ccValue, 0, 127);
  if (m_notifier != nullptr) m_notifier->SendControlChange(channel, controller, ccValue);
}

// FindSlot reduces the identifier to its canonical form itself, so it is passed unchanged. A
// parameter that is not in the slot ends here without a message.
void CCcMapManager::ReportHostAutomation(ParamId id, int32_t value) {
  if (GetOutputMode() != SystemParam::kRecordHostAutomation) return;
  const int32_t slot = m_hostSlots.FindSlot(id);
  if (slot < 0) return;
  float hostValue = 0.0f;
  int32_t parameterValue = value;
  ConvertParamHostValue(id, &parameterValue, &hostValue, 0);
  if (m_notifier != nullptr) m_notifier->AutomateParameter(slot, hostValue);
}

void CCcMapManager::SetHostParamValue(int32_t index, float hostValue) {
  // Read once into a local: the slot may be rebound on another thread, and the conversion and the
  // model write must concern the same parameter.
  const ParamId id = m_hostSlots.GetParamId(index);
  if (id == kParamNone || GetOutputMode() != SystemParam::kRecordHostAutomation) return;
  int32_t value = 0;
  // A parameter the host cannot carry takes nothing, rather than a 0.
  if (ConvertParamHostValue(id, &value, &hostValue, 1) == 0) return;
  if (m_model != nullptr) m_model->SetParam(id, value, kNotifyBroadcastOnly);
}

// Unlike SetHostParamValue this does not depend on the output mode, so the host can read the bound
// parameter in every mode.
float CCcMapManager::GetHostParamValue(int32_t index) {
  const ParamId id = m_hostSlots.GetParamId(index);
  if (id == kParamNone || m_model == nullptr) return 0.0f;
  int32_t value = m_model->GetParam(id);
  float hostValue = 0.0f;
  ConvertParamHostValue(id, &value, &hostValue, 0);
  return hostValue;
}

// The model is tested before GetName is called, so a missing model gives the dashes, as does a
// name that is empty or cannot be found.
int32_t CCcMapManager::BoundName(ParamId id, char* buffer, size_t size) {
  char name[kNameSize] = {};
  CParamNamer namer(m_model, true);
  if (m_model == nullptr || namer.GetName(id, name, kNameSize) <= 0 || name[0] == 0) {
    std::snprintf(name, sizeof(name), "%s", kNoName);
  }
  name[kNameSize - 1] = 0;
  return PutText(buffer, size, name);
}

int32_t CCcMapManager::GetHostParamLabel(int32_t index, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  char name[kNameSize] = {};
  BoundName(m_hostSlots.GetParamId(index), name, sizeof(name));
  // Index 0 with the dashes gives " 0 : ----------", 15 characters.
  const int n = std::snprintf(buffer, size, "%2d : %s", index, name);
  return std::clamp(n, 0, static_cast<int>(size) - 1);
}

// A binding takes precedence over the standard name. A position that is not valid reads as empty
// and so also falls through to the standard name.
int32_t CCcMapManager::GetControllerName(int32_t channel, int32_t controller, char* buffer, size_t size) {
  const ParamId id = m_map.Get(channel, controller);
  if (id == kParamNone) return GetStandardControllerName(controller, buffer, size);
  return BoundName(id, buffer, size);
}

// Controllers outside this list get the dashes, volume and pan among them.
int32_t CCcMapManager::GetStandardControllerName(int32_t controller, char* buffer, size_t size) {
  const char* name = kNoName;
  switch (controller) {
    case MidiCc::kModulation: name = "Modulation"; break;
    case MidiCc::kDataEntryMsb: name = "Data Entry MSB"; break;
    case MidiCc::kExpression: name = "Expression"; break;
    case MidiCc::kDataEntryLsb: name = "Data Entry LSB"; break;
    case MidiCc::kHold: name = "Hold 1"; break;
    case MidiCc::kSostenuto: name = "Sostenuto"; break;
    case MidiCc::kSoft: name = "Soft"; break;
    case MidiCc::kNrpnLsb: name = "NRPN LSB"; break;
    case MidiCc::kNrpnMsb: name = "NRPN MSB"; break;
    case MidiCc::kRpnLsb: name = "RPN LSB"; break;
    case MidiCc::kRpnMsb: name = "RPN MSB"; break;
    default: break;
  }
  return PutText(buffer, size, name);
}

// With both numbers at 0 or above this binds and returns 1, as Assign reports no result. Otherwise
// it removes the parameter's binding wherever it is, and returns 0 if there was none.
int32_t CCcMapManager::AssignController(ParamId id, int32_t channel, int32_t controller) {
  const ParamId canonical = CanonicalParamId(id);
  if (channel >= 0 && controller >= 0) {
    m_map.Assign(canonical, channel, controller);
    return 1;
  }
  int32_t boundChannel = 0;
  int32_t boundController = 0;
  if (m_map.Find(canonical, &boundChannel, &boundController) == 0) return 0;
  // SetRaw takes a flat index and does not check it; the position comes from a successful Find.
  // Channel 2, controller 10 is entry 2 * 120 + 10 = 250.
  m_map.SetRaw(boundChannel * CCcMap::kControllers + boundController, kParamNone);
  return 1;
}

int32_t CCcMapManager::AssignControllerAllParts(ParamId id, int32_t controller) {
  const uint32_t group = ParamGroupOf(id);
  if (group != kGroupPart && group != kGroupScaleTune) return 0;
  // Tested before the loop, so a bad controller leaves every part's binding as it was. A negative
  // one passes, because it asks for unbinding.
  if (controller >= 0 && !CCcMap::IsValidPosition(0, controller)) return 0;
  int32_t result = 1;
  for (int32_t n = 0; n < CCcMap::kChannels; ++n) {
    // The loop replaces the part in the identifier: part 5's volume given here binds the volumes
    // of parts 0 to 15 to channels 0 to 15. When unbinding, one part without a binding makes the
    // result 0, though the others are still unbound.
    const ParamId partId = MakeParamId(group, ParamNumberOf(id), static_cast<uint32_t>(n));
    if (AssignController(partId, n, controller) != 1) result = 0;
  }
  return result;
}

int32_t CCcMapManager::SaveMapBlock(std::vector<uint8_t>& out) const {
  // WriteBlock needs the full image size in place, so the vector is sized first; its earlier
  // content is lost.
  out.assign(CCcMap::kImageSize, 0);
  return m_map.WriteBlock(out.data());
}

// Channels are printed from 1, and controller 0 is left out. The longest line needs 2 + 2 + 3 + 2
// + 63 + 1 characters and the zero, 74 bytes, which fits the 80 of the line buffer.
int32_t CCcMapManager::WriteMapListing(std::vector<uint8_t>& out) {
  std::string text = "# Control Change Map\n# \n\n\nCh  CC#  Parameter\n\n";
  char name[kNameSize];
  char line[kNameSize + 16];
  for (int32_t c = 0; c < CCcMap::kChannels; ++c) {
    for (int32_t n = 1; n < CCcMap::kControllers; ++n) {
      if (!CCcMap::IsValidPosition(c, n)) continue;
      GetControllerName(c, n, name, sizeof(name));
      std::snprintf(line, sizeof(line), "%2d  %3d  %s\n", c + 1, n, name);
      text += line;
    }
  }
  out.assign(text.begin(), text.end());
  out.push_back(0);
  return static_cast<int32_t>(out.size());
}

// Byte 0 is the mode, bytes 1 to 7681 the map image and bytes 7682 to 7685 the host slot. The
// caller provides at least kBlockSize bytes.
int32_t CCcMapManager::Save(uint8_t* buffer) const {
  if (buffer == nullptr) return 0;
  buffer[0] = GetOutputMode();
  m_map.WriteBlock(buffer + 1);
  m_hostSlots.Save(buffer + 1 + CCcMap::kImageSize);
  return kBlockSize;
}

// A stored mode above 2 keeps the current one; the rest is still read.
int32_t CCcMapManager::Load(const uint8_t* data, size_t size) {
  // Checked before anything is stored, so a short block changes nothing; bytes beyond kBlockSize
  // are ignored.
  if (data == nullptr || size < static_cast<size_t>(kBlockSize)) return 0;
  SetOutputMode(data[0]);
  m_map.ReadBlock(data + 1, CCcMap::kImageSize);
  m_hostSlots.Load(data + 1 + CCcMap::kImageSize);
  return kBlockSize;
}
