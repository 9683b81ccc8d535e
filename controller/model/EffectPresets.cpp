// The chorus and reverb presets as the model offers them: select, store,
// name, count and the preset files, over the shared preset banks.
#include <algorithm>
#include <cstring>

#include "controller/SynthController.h"
#include "controller/model/EffectParamAccess.h"
#include "controller/model/SynthModel.h"
#include "engine/SynthEngine.h"
#include "engine/effects/EffectPresetBank.h"

namespace {

constexpr int32_t kPresetSlots = CEffectPresetBank::kSlots;
// Only reported to callers through the two count getters; storing tests a slot against the full
// slot range, not against this number.
constexpr int32_t kFactoryPresets = 7;
// Counts characters alone: a full name has no terminating zero, so it must not be handed to string
// functions as it is.
constexpr size_t kPresetNameSize = 12;

constexpr ParamId kReverbTypeId = MakeParamId(kGroupReverb, ReverbParam::Type);
constexpr ParamId kReverbPresetId = MakeParamId(kGroupReverb, ReverbParam::Preset);
constexpr ParamId kReverbEditedId = MakeParamId(kGroupReverb, ReverbParam::PresetEdited);
constexpr ParamId kChorusTypeId = MakeParamId(kGroupChorus, ChorusParam::Type);
constexpr ParamId kChorusPresetId = MakeParamId(kGroupChorus, ChorusParam::Preset);
constexpr ParamId kChorusEditedId = MakeParamId(kGroupChorus, ChorusParam::PresetEdited);

bool ValidSlot(int32_t index) { return index >= 0 && index < kPresetSlots; }

// The 12 name characters and a terminating zero; 0 for an empty slot.
int32_t CopyPresetName(const uint8_t name[kPresetNameSize], char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  // Set before the tests below, so a refused call still leaves the caller an empty string.
  buffer[0] = 0;
  // A buffer too small for the whole name gets nothing rather than a cut name; 13 bytes is the
  // least that works.
  if (name[0] == 0 || size <= kPresetNameSize) return 0;
  std::memcpy(buffer, name, kPresetNameSize);
  buffer[kPresetNameSize] = 0;
  // The fixed length, not that of the text: a four-letter name padded with zeros also returns 12.
  return static_cast<int32_t>(kPresetNameSize);
}

// Takes over the image and frees it with delete[], so the caller must not touch it afterwards. A
// null image leaves the vector empty.
void CopyToVector(uint8_t* image, uint32_t size, std::vector<uint8_t>& out) {
  out.clear();
  if (image != nullptr) out.assign(image, image + size);
  delete[] image;
}

}  // namespace

// The reverb and chorus preset parameters select through the same access class.
int32_t CSynthModel::SelectReverbPreset(int32_t index, int32_t notifyMode) {
  // Selecting a preset never writes to the scratch block; the access object just needs one to be
  // built, and both end with this call.
  uint16_t scratch[kEffectScratchSize] = {};
  return CEffectParamAccess(m_controller, scratch).SelectReverbPreset(index, notifyMode);
}

int32_t CSynthModel::SelectChorusPreset(int32_t index, int32_t notifyMode) {
  uint16_t scratch[kEffectScratchSize] = {};
  return CEffectParamAccess(m_controller, scratch).SelectChorusPreset(index, notifyMode);
}

// Without an engine or a name, or with a slot out of range, nothing is stored and nobody is
// notified.
void CSynthModel::StoreReverbPreset(int32_t slot, const char* name) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr || name == nullptr || !ValidSlot(slot)) return;
  uint8_t stored[kPresetNameSize] = {};
  // Copies at most 12 characters and leaves the rest zero: of a 15-character name the first 12 are
  // kept, a shorter one is padded.
  std::memcpy(stored, name, strnlen(name, kPresetNameSize));
  engine->GetPresetBanks().StoreReverb(slot, stored);
  Broadcast(kReverbTypeId, kNotifyAll);
  Broadcast(kReverbEditedId, kNotifyAll);
}

void CSynthModel::StoreChorusPreset(int32_t slot, const char* name) {
  CSynthEngine* engine = Engine();
  if (engine == nullptr || name == nullptr || !ValidSlot(slot)) return;
  uint8_t stored[kPresetNameSize] = {};
  std::memcpy(stored, name, strnlen(name, kPresetNameSize));
  engine->GetPresetBanks().StoreChorus(slot, stored);
  Broadcast(kChorusTypeId, kNotifyAll);
  Broadcast(kChorusEditedId, kNotifyAll);
}

int32_t CSynthModel::GetReverbPresetName(int32_t index, char* buffer, size_t size) const {
  uint8_t name[kPresetNameSize] = {};
  // A bad index leaves the name all zero, which the copy treats like an empty slot: empty string,
  // result 0. The names come from static bank calls, so no engine is needed.
  if (ValidSlot(index)) CEffectPresetBank::GetReverbName(index, name);
  return CopyPresetName(name, buffer, size);
}

int32_t CSynthModel::GetChorusPresetName(int32_t index, char* buffer, size_t size) const {
  uint8_t name[kPresetNameSize] = {};
  if (ValidSlot(index)) CEffectPresetBank::GetChorusName(index, name);
  return CopyPresetName(name, buffer, size);
}

int32_t CSynthModel::GetReverbPresetIndex() const {
  // Without an engine the answer is 0, the same as for the first slot.
  return Engine() != nullptr ? static_cast<int32_t>(Engine()->GetReverb().m_presetIndex) : 0;
}

int32_t CSynthModel::GetChorusPresetIndex() const {
  return Engine() != nullptr ? static_cast<int32_t>(Engine()->GetChorus().m_presetIndex) : 0;
}

int32_t CSynthModel::IsReverbPresetEdited() const {
  return Engine() != nullptr && Engine()->GetReverb().m_edited != 0 ? 1 : 0;
}

int32_t CSynthModel::IsChorusPresetEdited() const {
  return Engine() != nullptr && Engine()->GetChorus().m_edited != 0 ? 1 : 0;
}

int32_t CSynthModel::GetEffectPresetCount() const { return kPresetSlots; }
int32_t CSynthModel::GetFactoryReverbPresetCount() const { return kFactoryPresets; }
int32_t CSynthModel::GetFactoryChorusPresetCount() const { return kFactoryPresets; }

int32_t CSynthModel::SaveReverbPresetFile(std::vector<uint8_t>& out) const {
  uint8_t* image = nullptr;
  // The bank is serialised through a static call, so saving works without an engine. The result is
  // the byte count, 0 when no image came back.
  const uint32_t size = CEffectPresetBank::SerializeReverbBank(image);
  CopyToVector(image, size, out);
  return static_cast<int32_t>(out.size());
}

int32_t CSynthModel::SaveChorusPresetFile(std::vector<uint8_t>& out) const {
  uint8_t* image = nullptr;
  const uint32_t size = CEffectPresetBank::SerializeChorusBank(image);
  CopyToVector(image, size, out);
  return static_cast<int32_t>(out.size());
}

// Whatever the load gave, the unit plays the bank's version of its current
// preset again and the editor hears of it.
int32_t CSynthModel::LoadReverbPresetFile(const uint8_t* data, size_t size) {
  // Null data counts as a failed load with result 0, yet the steps below still run.
  const int32_t result = data != nullptr ? CEffectPresetBank::DeserializeReverbBank(data, size) : 0;
  CSynthEngine* engine = Engine();
  if (engine != nullptr) engine->GetPresetBanks().ApplyReverb(static_cast<int>(engine->GetReverb().m_presetIndex));
  // Sent even without an engine, and after the preset was applied, so a listener that reads back
  // finds the reloaded state.
  Broadcast(kReverbPresetId, kNotifyAll);
  return result;
}

int32_t CSynthModel::LoadChorusPresetFile(const uint8_t* data, size_t size) {
  const int32_t result = data != nullptr ? CEffectPresetBank::DeserializeChorusBank(data, size) : 0;
  CSynthEngine* engine = Engine();
  // Applying the current index again replaces edits made to the sounding chorus with what the bank
  // now holds.
  if (engine != nullptr) engine->GetPresetBanks().ApplyChorus(static_cast<int>(engine->GetChorus().m_presetIndex));
  Broadcast(kChorusPresetId, kNotifyAll);
  return result;
}
