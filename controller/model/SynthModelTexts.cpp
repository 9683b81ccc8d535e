// The value texts of the model, one routine per group: each reads the current
// value through its group's getter and formats it.
#include <cstdio>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/model/ParamNamer.h"
#include "controller/model/ParamTexts.h"
#include "controller/model/PartParamAccess.h"
#include "controller/model/RhythmKeyParamAccess.h"
#include "controller/model/SynthModel.h"

namespace {

// Room for the 12 characters of an instrument name and the terminating zero.
constexpr size_t kKeyNameSize = 13;

// Returns the length that really stands in the buffer. snprintf reports the length the whole text
// would need, so a cut text is counted as size - 1: "P-12" into 4 bytes leaves "P-1" and returns
// 3. A size of 0 writes nothing and gives -1, the code for no text.
int32_t PutText(char* buffer, size_t size, const char* text) {
  const int n = std::snprintf(buffer, size, "%s", text);
  if (n < 0) return -1;
  return n < static_cast<int>(size) ? n : static_cast<int>(size) - 1;
}

}  // namespace

// The group held in the id picks the routine, and part and key are unpacked from the same id.
// Groups without a case here, such as the editor commands, give -1, which callers must keep apart
// from 0, an empty text.
int32_t CSynthModel::GetValueText(ParamId id, char* buffer, size_t size) {
  const uint32_t number = ParamNumberOf(id);
  const uint32_t part = ParamPartOf(id);
  switch (ParamGroupOf(id)) {
    case kGroupSystem: return GetSystemParamText(number, buffer, size);
    case kGroupPart: return GetPartParamText(part, number, buffer, size);
    case kGroupRhythmKey: return GetRhythmKeyParamText(part, number, ParamKeyOf(id), buffer, size);
    case kGroupScaleTune: return GetScaleTuneParamText(part, number, buffer, size);
    case kGroupReverb: return GetReverbParamText(number, buffer, size);
    case kGroupChorus: return GetChorusParamText(number, buffer, size);
    case kGroupSimpleReverb: return GetSimpleReverbParamText(number, buffer, size);
    case kGroupSimpleChorus: return GetSimpleChorusParamText(number, buffer, size);
    default: return -1;
  }
}

int32_t CSynthModel::GetSystemParamText(uint32_t number, char* buffer, size_t size) {
  return ParamTexts::System(number, GetSystemParam(number), buffer, size);
}

int32_t CSynthModel::GetPartParamText(uint32_t part, uint32_t number, char* buffer, size_t size) {
  // Must come before GetPart, whose result is bound to a reference straight away.
  if (m_controller == nullptr || part >= static_cast<uint32_t>(kPartCount)) return -1;
  const CPartParams& params = m_controller->GetPart(static_cast<int>(part)).GetParams();
  if (number == PartParam::Name) return CPartParamAccess(m_controller).GetPartName(part, buffer, size);
  if (number == PartParam::BankLabel) {
    // User banks are numbered from 128, so the remainder gives the number within its kind: bank
    // 130 reads "U-2" when IsUserBank accepts it, and bank 2 reads "P-2" when it does not.
    const uint32_t bank = params.GetBank();
    char label[16] = {};
    std::snprintf(label, sizeof label, IsUserBank(bank) != 0 ? "U-%u" : "P-%u", bank % 128);
    return PutText(buffer, size, label);
  }
  return ParamTexts::Part(number, GetPartParam(part, number), buffer, size);
}

int32_t CSynthModel::GetRhythmKeyParamText(uint32_t part, uint32_t number, uint32_t key, char* buffer, size_t size) {
  // The instrument name is itself a text, so it bypasses the value getter and is fetched by part
  // and key.
  if (number != RhythmKeyParam::InstName) {
    return ParamTexts::RhythmKey(number, GetRhythmKeyParam(part, number, key), buffer, size);
  }
  return CRhythmKeyParamAccess(m_controller).GetRhythmKeyName(part, key, buffer, size);
}

int32_t CSynthModel::GetScaleTuneParamText(uint32_t part, uint32_t number, char* buffer, size_t size) {
  // Only the notes have a value text; other numbers of this group, such as the TemperamentApplied
  // notification, must not reach the getter as a note.
  if (number >= ScaleTuneParam::kNoteCount) return -1;
  return ParamTexts::ScaleTune(GetScaleTuneParam(part, number), buffer, size);
}

int32_t CSynthModel::GetReverbParamText(uint32_t number, char* buffer, size_t size) {
  // Both numbers show the name of the current preset, so the preset index never appears as a plain
  // figure.
  if (number == ReverbParam::PresetName || number == ReverbParam::Preset) {
    return GetReverbPresetName(GetReverbPresetIndex(), buffer, size);
  }
  return ParamTexts::Reverb(number, GetReverbParam(number), buffer, size);
}

int32_t CSynthModel::GetChorusParamText(uint32_t number, char* buffer, size_t size) {
  if (number == ChorusParam::PresetName || number == ChorusParam::Preset) {
    return GetChorusPresetName(GetChorusPresetIndex(), buffer, size);
  }
  return ParamTexts::Chorus(number, GetChorusParam(number), buffer, size);
}

int32_t CSynthModel::GetSimpleReverbParamText(uint32_t number, char* buffer, size_t size) {
  // Unlike the full reverb texts, this one depends on the number alone; no current value is read.
  return ParamTexts::SimpleReverb(number, buffer, size);
}

int32_t CSynthModel::GetSimpleChorusParamText(uint32_t number, char* buffer, size_t size) {
  return ParamTexts::SimpleChorus(number, buffer, size);
}

// "C 4 : " and the key's 12-character instrument name, for the editor's key lists.
int32_t CSynthModel::GetRhythmKeyLabel(ParamId id, char* buffer, size_t size) {
  // Failures return 0 here, not -1 as in the value texts. The buffer is emptied before the part is
  // checked, so a bad part leaves an empty string and no stale label.
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = 0;
  const uint32_t part = ParamPartOf(id);
  if (m_controller == nullptr || part >= static_cast<uint32_t>(kPartCount)) return 0;
  char note[8] = {};
  char name[kKeyNameSize] = {};
  CParamNamer::GetNoteName(static_cast<int32_t>(ParamKeyOf(id)), note, sizeof note);
  m_controller->GetPart(static_cast<int>(part)).GetRhythmKeyName(static_cast<int>(ParamKeyOf(id)), name);
  const int n = std::snprintf(buffer, size, "%s : %s", note, name);
  if (n < 0) return 0;
  // Same cut as in PutText: "C 4", the separator and a 12-character name need 18 characters, so a
  // 16-byte buffer returns 15.
  return n < static_cast<int>(size) ? n : static_cast<int>(size) - 1;
}
