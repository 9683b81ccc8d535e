#include "editor/MainPageLayout.h"

#include <array>
#include <cstddef>

#include "common/ParamCatalogue.h"

namespace {

constexpr int kParts = 16;

// One control of a part's row: its y is y0 + 35p + 2 floor(p / 4), so the
// rows come in four groups of four; the part goes into bits 8-15.
struct PartRowRecord {
  int32_t type;
  int32_t x;
  int32_t y0;
  uint32_t id;
  int32_t min;
  int32_t max;
};

constexpr uint32_t kRhythmPart = 9;
constexpr uint32_t kRhythmEditKey = 38;
constexpr uint32_t kToneEditKey = 69;
constexpr int32_t kToneGroupSwitch = 901;  // 901 + p: one switch style per part
constexpr uint32_t kPartEditCommand = MakeParamId(kGroupEditorCommand, EditorCommand::PartEditPanel);

constexpr PartRowRecord kPartRow[] = {
    {kToneGroupSwitch, 11, 9, MakeParamId(kGroupPart, PartParam::ToneGroup), 0, 3},
    {803, 40, 12, MakeParamId(kGroupPart, PartParam::BankLabel), 0, 0},
    {804, 40, 18, MakeParamId(kGroupPart, PartParam::ProgramShown), 1, 128},
    {505, 58, 12, MakeParamId(kGroupPart, PartParam::Modified), 0, 1},
    {701, 70, 12, MakeParamId(kGroupPart, PartParam::Name), 0, 0},  // the tone name
    {410, 205, 4, MakeParamId(kGroupPart, PartParam::ToneInc), 0, 0},
    {409, 205, 17, MakeParamId(kGroupPart, PartParam::ToneDec), 0, 0},
    {403, 225, 7, MakeParamId(kGroupEditorCommand, EditorCommand::ToneBrowserPanel), 0, 0},  // for the part
    {805, 258, 18, MakeParamId(kGroupPart, PartParam::Volume), 0, 127},
    {302, 287, 15, MakeParamId(kGroupPart, PartParam::Volume), 0, 127},
    // The part's meter and peak lamp read the same meter.
    {1102, 284, 9, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 500},
    {504, 406, 8, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 504},
    {102, 426, 3, MakeParamId(kGroupPart, PartParam::Pan), -63, 63},
    {805, 459, 18, MakeParamId(kGroupPart, PartParam::Pan), -63, 63},
    {402, 494, 10, kPartEditCommand, 0, 1},
};
constexpr int kPartRowSize = static_cast<int>(std::size(kPartRow));

constexpr LayoutRecord kOnceRecords[] = {
    {404, 541, 54, MakeParamId(kGroupEditorCommand, EditorCommand::HelpDocument), 0, 0, 0},
    {408, 569, 58, MakeParamId(kGroupEditorCommand, EditorCommand::TemplatePanel), 0, 0, 0},
    {408, 613, 58, MakeParamId(kGroupEditorCommand, EditorCommand::OutputAssignPanel), 0, 0, 0},
    {408, 658, 58, MakeParamId(kGroupEditorCommand, EditorCommand::SettingsPanel), 0, 0, 0},
    {1301, 563, 105, kParamNone, 0, 0, 0},  // chorus and reverb pages
    {801, 620, 282, MakeParamId(kGroupSystem, SystemParam::VoicesInUse), 0, 0, 128},
    {802, 620, 294, MakeParamId(kGroupSystem, SystemParam::PeakVoices), 0, 0, 128},
    {101, 657, 277, MakeParamId(kGroupSystem, SystemParam::PolyphonyLimit), 0, 10, 128},
    {805, 660, 311, MakeParamId(kGroupSystem, SystemParam::PolyphonyLimit), 0, 10, 128},
    {301, 621, 375, MakeParamId(kGroupSystem, SystemParam::MasterVolume), 0, 0, 127},
    {805, 619, 541, MakeParamId(kGroupSystem, SystemParam::MasterVolume), 0, 0, 127},
    // The peak lamps read the level meters.
    {1101, 660, 370, MakeParamId(kGroupMeters, MeterParam::MasterLevelLeft), 0, 0, 500},
    {1101, 673, 370, MakeParamId(kGroupMeters, MeterParam::MasterLevelRight), 0, 0, 500},
    {503, 661, 358, MakeParamId(kGroupMeters, MeterParam::MasterLevelLeft), 0, 0, 504},
    {503, 674, 358, MakeParamId(kGroupMeters, MeterParam::MasterLevelRight), 0, 0, 504},
    {502, 574, 370, MakeParamId(kGroupMeters, MeterParam::MidiActivity), 0, 0, 1},
    {406, 573, 481, MakeParamId(kGroupEditorCommand, EditorCommand::ResetAllParts), 0, 0, 0},
    {406, 573, 523, MakeParamId(kGroupEditorCommand, EditorCommand::ResetAll), 0, 0, 0},  // reset the effects
};
constexpr int kOnceCount = static_cast<int>(std::size(kOnceRecords));

constexpr LayoutRecord PartRecord(const PartRowRecord& row, int part) {
  const uint32_t p = static_cast<uint32_t>(part);
  uint32_t id = row.id | (p << 8);
  if (row.id == kPartEditCommand) id |= p == kRhythmPart ? kRhythmEditKey : kToneEditKey;
  const int32_t type = row.type == kToneGroupSwitch ? kToneGroupSwitch + part : row.type;
  return LayoutRecord{type, row.x, row.y0 + 35 * part + 2 * (part / 4), id, 0, row.min, row.max};
}

constexpr std::array<LayoutRecord, kParts * kPartRowSize + kOnceCount> BuildMainPage() {
  std::array<LayoutRecord, kParts * kPartRowSize + kOnceCount> records{};
  std::size_t n = 0;
  for (int part = 0; part < kParts; ++part) {
    for (const PartRowRecord& row : kPartRow) records[n++] = PartRecord(row, part);
  }
  for (const LayoutRecord& record : kOnceRecords) records[n++] = record;
  return records;
}

constexpr auto kMainPageRecords = BuildMainPage();
static_assert(kMainPageRecords.size() == kMainPageRecordCount);

constexpr LayoutRecord kChorusPageRecords[] = {
    {501, 19, 14, MakeParamId(kGroupChorus, ChorusParam::Switch), 0, 0, 1},  // the lamps of both switches
    {501, 83, 14, MakeParamId(kGroupReverb, ReverbParam::Switch), 0, 0, 1},
    {405, 6, 32, MakeParamId(kGroupChorus, ChorusParam::Switch), 0, 0, 1},
    {401, 89, 32, MakeParamId(kGroupEditorCommand, EditorCommand::ChorusPanel), 0, 0, 0},
    {505, 13, 54, MakeParamId(kGroupChorus, ChorusParam::PresetEdited), 0, 0, 1},
    {1401, 22, 53, MakeParamId(kGroupChorus, ChorusParam::Preset), 0, 0, 0},
    {101, 20, 83, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {805, 23, 117, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {101, 83, 83, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
    {805, 86, 117, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
};
static_assert(std::size(kChorusPageRecords) == 10);

constexpr LayoutRecord kReverbPageRecords[] = {
    {501, 19, 14, MakeParamId(kGroupChorus, ChorusParam::Switch), 0, 0, 1},  // the lamps of both switches
    {501, 83, 14, MakeParamId(kGroupReverb, ReverbParam::Switch), 0, 0, 1},
    {405, 6, 32, MakeParamId(kGroupReverb, ReverbParam::Switch), 0, 0, 1},
    {401, 89, 32, MakeParamId(kGroupEditorCommand, EditorCommand::ReverbPanel), 0, 0, 0},
    {505, 13, 54, MakeParamId(kGroupReverb, ReverbParam::PresetEdited), 0, 0, 1},
    {1401, 22, 53, MakeParamId(kGroupReverb, ReverbParam::Preset), 0, 0, 0},
    {101, 53, 83, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
    {805, 55, 117, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
};
static_assert(std::size(kReverbPageRecords) == 8);

}  // namespace

const LayoutHeader kMainPageLayout = {0, 376, kMainPageRecords.data(), kMainPageRecordCount};

const LayoutHeader kEffectMiniPages[kEffectMiniPageCount] = {
    {100, 377, kChorusPageRecords, static_cast<int32_t>(std::size(kChorusPageRecords))},
    {101, 392, kReverbPageRecords, static_cast<int32_t>(std::size(kReverbPageRecords))},
};
