/*
 * Builds the constant tables of the mixer page and of its two effect pages. The sixteen part rows
 * are not written out: kPartRow describes one row, PartRecord moves it to a part's place and puts
 * the part into the identifier, and BuildMainPage joins the rows with the controls that occur
 * once. This happens at compile time, so the tables are ready before any constructor runs. The
 * headers at the end are what the panels receive.
 */
#include "editor/MainPageLayout.h"

#include <array>
#include <cstddef>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

constexpr int kParts = 16;

// One control of a part's row: its y is y0 + 35p + 2 floor(p / 4), so the
// rows come in four groups of four; the part goes into bits 8-15.
struct PartRowRecord {
  int32_t type;
  int32_t x;
  // Top edge in the row of part 0.
  int32_t y0;
  // Identifier with its part field left at zero, since PartRecord merges the part in with an or.
  uint32_t id;
  int32_t min;
  int32_t max;
};

// Counted from zero, so this is the tenth part.
constexpr uint32_t kRhythmPart = 9;
// The two keys go into the low bits of the part edit command, the first for the rhythm part and
// the second for the other parts.
constexpr uint32_t kRhythmEditKey = 38;
constexpr uint32_t kToneEditKey = 69;
constexpr uint32_t kPartEditCommand = MakeParamId(kGroupEditorCommand, EditorCommand::PartEditPanel);

// One row as it stands for part 0, with x final and y still to be shifted. Volume and pan each
// appear twice, as a control and as a number, under the same identifier, so one refresh reaches
// both. The meter ends at 500 while the lamp's threshold is 504, so the same reading can fill the
// meter without lighting the lamp.
constexpr PartRowRecord kPartRow[] = {
    {ControlType::PartToneGroupSwitch, 11, 9, MakeParamId(kGroupPart, PartParam::ToneGroup), 0, 3},
    {ControlType::BankLabelText, 40, 12, MakeParamId(kGroupPart, PartParam::BankLabel), 0, 0},
    {ControlType::ProgramNumberText, 40, 18, MakeParamId(kGroupPart, PartParam::ProgramShown), 1, 128},
    {ControlType::ModifiedLamp, 58, 12, MakeParamId(kGroupPart, PartParam::Modified), 0, 1},
    {ControlType::ToneNameField, 70, 12, MakeParamId(kGroupPart, PartParam::Name), 0, 0},  // the tone name
    {ControlType::ArrowUpButton, 205, 4, MakeParamId(kGroupPart, PartParam::ToneInc), 0, 0},
    {ControlType::ArrowDownButton, 205, 17, MakeParamId(kGroupPart, PartParam::ToneDec), 0, 0},
    {ControlType::BrowseButton, 225, 7, MakeParamId(kGroupEditorCommand, EditorCommand::ToneBrowserPanel), 0,
     0},  // for the part
    {ControlType::ParamValueText, 258, 18, MakeParamId(kGroupPart, PartParam::Volume), 0, 127},
    {ControlType::HorizontalFader, 287, 15, MakeParamId(kGroupPart, PartParam::Volume), 0, 127},
    // The part's meter and peak lamp read the same meter.
    {ControlType::PartMeter, 284, 9, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 500},
    {ControlType::PartPeakLamp, 406, 8, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 504},
    {ControlType::BlueKnob, 426, 3, MakeParamId(kGroupPart, PartParam::Pan), -63, 63},
    {ControlType::ParamValueText, 459, 18, MakeParamId(kGroupPart, PartParam::Pan), -63, 63},
    {ControlType::PartEditButton, 494, 10, kPartEditCommand, 0, 1},
};
constexpr int kPartRowSize = static_cast<int>(std::size(kPartRow));

// Controls outside the part rows, copied unchanged. The voice count and peak voices have no
// adjusting control here; the main window sets them from its tick.
constexpr LayoutRecord kOnceRecords[] = {
    {ControlType::HelpButton, 541, 54, MakeParamId(kGroupEditorCommand, EditorCommand::HelpDocument), 0, 0, 0},
    {ControlType::OpenButton, 569, 58, MakeParamId(kGroupEditorCommand, EditorCommand::TemplatePanel), 0, 0, 0},
    {ControlType::OpenButton, 613, 58, MakeParamId(kGroupEditorCommand, EditorCommand::OutputAssignPanel), 0, 0, 0},
    {ControlType::OpenButton, 658, 58, MakeParamId(kGroupEditorCommand, EditorCommand::SettingsPanel), 0, 0, 0},
    {ControlType::EffectPages, 563, 105, kParamNone, 0, 0, 0},  // chorus and reverb pages
    {ControlType::PushedValueText, 620, 282, MakeParamId(kGroupSystem, SystemParam::VoicesInUse), 0, 0, 128},
    {ControlType::CountDisplay, 620, 294, MakeParamId(kGroupSystem, SystemParam::PeakVoices), 0, 0, 128},
    {ControlType::LightKnob, 657, 277, MakeParamId(kGroupSystem, SystemParam::PolyphonyLimit), 0, 10, 128},
    {ControlType::ParamValueText, 660, 311, MakeParamId(kGroupSystem, SystemParam::PolyphonyLimit), 0, 10, 128},
    {ControlType::VerticalFader, 621, 375, MakeParamId(kGroupSystem, SystemParam::MasterVolume), 0, 0, 127},
    {ControlType::ParamValueText, 619, 541, MakeParamId(kGroupSystem, SystemParam::MasterVolume), 0, 0, 127},
    // The peak lamps read the level meters.
    {ControlType::MasterMeter, 660, 370, MakeParamId(kGroupMeters, MeterParam::MasterLevelLeft), 0, 0, 500},
    {ControlType::MasterMeter, 673, 370, MakeParamId(kGroupMeters, MeterParam::MasterLevelRight), 0, 0, 500},
    {ControlType::MasterPeakLamp, 661, 358, MakeParamId(kGroupMeters, MeterParam::MasterLevelLeft), 0, 0, 504},
    {ControlType::MasterPeakLamp, 674, 358, MakeParamId(kGroupMeters, MeterParam::MasterLevelRight), 0, 0, 504},
    {ControlType::ActivityLamp, 574, 370, MakeParamId(kGroupMeters, MeterParam::MidiActivity), 0, 0, 1},
    {ControlType::ResetButton, 573, 481, MakeParamId(kGroupEditorCommand, EditorCommand::ResetAllParts), 0, 0, 0},
    {ControlType::ResetButton, 573, 523, MakeParamId(kGroupEditorCommand, EditorCommand::ResetAll), 0, 0,
     0},  // reset the effects
};
constexpr int kOnceCount = static_cast<int>(std::size(kOnceRecords));

// Places one row entry for one part. The volume fader of part 5 gets y = 15 + 175 + 2 = 192 and
// 0x500 in its identifier; the edit button of part 9 gets y = 10 + 315 + 4 = 329 and 0x900 with
// key 38, together 0x926, in the lower bits.
constexpr LayoutRecord PartRecord(const PartRowRecord& row, int part) {
  const uint32_t p = static_cast<uint32_t>(part);
  uint32_t id = row.id | (p << 8);
  // Tests the row's own identifier, because the merged one already holds the part and would match
  // for part 0 only.
  if (row.id == kPartEditCommand) id |= p == kRhythmPart ? kRhythmEditKey : kToneEditKey;
  // One switch style per part.
  const int32_t type = row.type == ControlType::PartToneGroupSwitch ? row.type + part : row.type;
  return LayoutRecord{type, row.x, row.y0 + 35 * part + 2 * (part / 4), id, 0, row.min, row.max};
}

// Records are ordered by part, then by row entry, and the single controls follow. With 15 entries
// per row, part 2 starts at record 30 and the single controls at record 240.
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
// 16 parts times 15 entries plus 18 single controls make 258. One more row entry adds 16 records,
// so the constant in the header must change with it.
static_assert(kMainPageRecords.size() == kMainPageRecordCount);

// Shares its first two records with the reverb page, so both lamps stay visible whichever page is
// shown. The preset-edited lamp is the one CEffectMiniPanel::Refresh redraws after each single
// change.
constexpr LayoutRecord kChorusPageRecords[] = {
    {ControlType::EffectLamp, 19, 14, MakeParamId(kGroupChorus, ChorusParam::Switch), 0, 0,
     1},  // the lamps of both switches
    {ControlType::EffectLamp, 83, 14, MakeParamId(kGroupReverb, ReverbParam::Switch), 0, 0, 1},
    {ControlType::EffectSwitchButton, 6, 32, MakeParamId(kGroupChorus, ChorusParam::Switch), 0, 0, 1},
    {ControlType::EffectEditButton, 89, 32, MakeParamId(kGroupEditorCommand, EditorCommand::ChorusPanel), 0, 0, 0},
    {ControlType::ModifiedLamp, 13, 54, MakeParamId(kGroupChorus, ChorusParam::PresetEdited), 0, 0, 1},
    {ControlType::EffectPresetButton, 22, 53, MakeParamId(kGroupChorus, ChorusParam::Preset), 0, 0, 0},
    {ControlType::LightKnob, 20, 83, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {ControlType::ParamValueText, 23, 117, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {ControlType::LightKnob, 83, 83, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
    {ControlType::ParamValueText, 86, 117, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
};
static_assert(std::size(kChorusPageRecords) == 10);

// Has one knob where the chorus page has two, hence eight records against ten.
constexpr LayoutRecord kReverbPageRecords[] = {
    {ControlType::EffectLamp, 19, 14, MakeParamId(kGroupChorus, ChorusParam::Switch), 0, 0,
     1},  // the lamps of both switches
    {ControlType::EffectLamp, 83, 14, MakeParamId(kGroupReverb, ReverbParam::Switch), 0, 0, 1},
    {ControlType::EffectSwitchButton, 6, 32, MakeParamId(kGroupReverb, ReverbParam::Switch), 0, 0, 1},
    {ControlType::EffectEditButton, 89, 32, MakeParamId(kGroupEditorCommand, EditorCommand::ReverbPanel), 0, 0, 0},
    {ControlType::ModifiedLamp, 13, 54, MakeParamId(kGroupReverb, ReverbParam::PresetEdited), 0, 0, 1},
    {ControlType::EffectPresetButton, 22, 53, MakeParamId(kGroupReverb, ReverbParam::Preset), 0, 0, 0},
    {ControlType::LightKnob, 53, 83, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
    {ControlType::ParamValueText, 55, 117, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
};
static_assert(std::size(kReverbPageRecords) == 8);

}  // namespace

// Points into the static table above, which lives as long as the program, so nothing has to be
// freed.
const LayoutHeader kMainPageLayout = {0, 376, kMainPageRecords.data(), kMainPageRecordCount};

// The page order goes with kEffectMiniTabs: chorus under the left tab, reverb under the right one.
const LayoutHeader kEffectMiniPages[kEffectMiniPageCount] = {
    {100, 377, kChorusPageRecords, static_cast<int32_t>(std::size(kChorusPageRecords))},
    {101, 392, kReverbPageRecords, static_cast<int32_t>(std::size(kReverbPageRecords))},
};
