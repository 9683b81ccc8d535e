/*
 * Builds the control tables of two pages at compile time from three row lists: a header shared by
 * both pages, the tone rows and the rhythm rows. BuildTonePage joins header and tone rows as they
 * stand, while BuildRhythmPage drops one header row and rewires another before adding its own. The
 * joined arrays last as long as the program, and the two LayoutHeader objects at the end point
 * into them and give their lengths. Those lengths are constants declared beside the layouts, and
 * static assertions tie them to the row lists.
 */
#include "editor/PartEditLayout.h"

#include <array>
#include <cstddef>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

// Both play while the button is held.
constexpr uint32_t kPhrasePreview = MakeParamId(kGroupEditorCommand, EditorCommand::PhrasePreview);
// BuildRhythmPage puts this id on the play button in place of kPhrasePreview, so one header table
// can serve both pages.
constexpr uint32_t kRhythmKeyPreview = MakeParamId(kGroupEditorCommand, EditorCommand::PreviewNote);

// The header and mixer strip; the rhythm page has them too, without "Stereo"
// and with the key preview in place of the phrase preview.
constexpr LayoutRecord kHeaderRows[] = {
    {ControlType::PartSelector, 7, 34, MakeParamId(kGroupPart, PartParam::ShowPart), 0, 0, 15},
    {ControlType::BankLabelText, 85, 42, MakeParamId(kGroupPart, PartParam::BankLabel), 0, 0, 0},
    {ControlType::ProgramNumberText, 85, 48, MakeParamId(kGroupPart, PartParam::ProgramShown), 0, 1, 128},
    {ControlType::ModifiedLamp, 105, 42, MakeParamId(kGroupPart, PartParam::Modified), 0, 0, 1},
    {ControlType::ToneNameField, 115, 42, MakeParamId(kGroupPart, PartParam::Name), 0, 0,
     0},  // the tone name, which pops the tone menu
    {ControlType::StereoButton, 251, 42, MakeParamId(kGroupPart, PartParam::Stereo), 0, 0, 2},
    {ControlType::ArrowUpButton, 296, 34, MakeParamId(kGroupPart, PartParam::ToneInc), 0, 0, 0},
    {ControlType::ArrowDownButton, 296, 47, MakeParamId(kGroupPart, PartParam::ToneDec), 0, 0, 0},
    {ControlType::BrowseButton, 314, 37, MakeParamId(kGroupEditorCommand, EditorCommand::ToneBrowserPanel), 0, 0, 0},
    {ControlType::PlayButton, 340, 41, kPhrasePreview, 0, 0, 1},
    // Stores the tone in a user slot.
    {ControlType::StoreButton, 387, 41, MakeParamId(kGroupEditorCommand, EditorCommand::UserTonesChanged), 0, 0, 0},
    {ControlType::CloseButton, 408, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {ControlType::ActivityLamp, 13, 72, MakeParamId(kGroupMeters, MeterParam::MidiActivity), 0, 0, 1},
    {ControlType::HorizontalFader, 83, 74, MakeParamId(kGroupPart, PartParam::Volume), 0, 0, 127},
    {ControlType::NarrowSpinBox, 53, 76, MakeParamId(kGroupPart, PartParam::Volume), 0, 0, 127},
    {ControlType::PartMeter, 80, 68, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 0, 500},
    {ControlType::PartPeakLamp, 202, 67, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 0,
     504},  // the peak lamp reads the level meter
    {ControlType::BlueKnob, 225, 63, MakeParamId(kGroupPart, PartParam::Pan), 0, -63, 63},
    {ControlType::NarrowSpinBox, 257, 79, MakeParamId(kGroupPart, PartParam::Pan), 0, -63, 63},
    {ControlType::LightKnob, 291, 63, MakeParamId(kGroupPart, PartParam::ReverbSend), 0, 0, 127},
    {ControlType::NarrowSpinBox, 323, 79, MakeParamId(kGroupPart, PartParam::ReverbSend), 0, 0, 127},
    {ControlType::LightKnob, 358, 63, MakeParamId(kGroupPart, PartParam::ChorusSend), 0, 0, 127},
    {ControlType::NarrowSpinBox, 390, 79, MakeParamId(kGroupPart, PartParam::ChorusSend), 0, 0, 127},
};
// A new header row of any type but StereoButton lengthens both pages, so both record counts have
// to grow with it: 23 header rows become 24, the tone page 75 and the rhythm page 47.
constexpr size_t kHeaderCount = std::size(kHeaderRows);

// Each knob here is followed by a spin box with the same id and the same limits: the cutoff has
// -63 to 63 in both rows, the bend range 0 to 24. The shared id lets CPartEditPanel::RefreshBound
// update both from one notification, so a changed id or limit has to go into both rows. The ids
// name a group and a parameter only; the panel fills in the shown part when it compares them.
constexpr LayoutRecord kToneRows[] = {
    {ControlType::OnOffButton, 32, 133, MakeParamId(kGroupPart, PartParam::SoloSwitch), 0, 0, 1},
    {ControlType::OnOffButton, 72, 133, MakeParamId(kGroupPart, PartParam::SoloRetrigger), 0, 0, 1},
    {ControlType::BlueKnob, 130, 126, MakeParamId(kGroupPart, PartParam::VelSwitchSens), 0, -63, 63},
    {ControlType::SpinBox, 129, 155, MakeParamId(kGroupPart, PartParam::VelSwitchSens), 0, -63, 63},
    {ControlType::BlueKnob, 190, 126, MakeParamId(kGroupPart, PartParam::EnvAttack), 0, -63, 63},
    {ControlType::NarrowSpinBox, 193, 155, MakeParamId(kGroupPart, PartParam::EnvAttack), 0, -63, 63},
    {ControlType::BlueKnob, 230, 126, MakeParamId(kGroupPart, PartParam::EnvDecay), 0, -63, 63},
    {ControlType::NarrowSpinBox, 233, 155, MakeParamId(kGroupPart, PartParam::EnvDecay), 0, -63, 63},
    {ControlType::BlueKnob, 270, 126, MakeParamId(kGroupPart, PartParam::EnvRelease), 0, -63, 63},
    {ControlType::NarrowSpinBox, 273, 155, MakeParamId(kGroupPart, PartParam::EnvRelease), 0, -63, 63},
    {ControlType::BlueKnob, 330, 126, MakeParamId(kGroupPart, PartParam::VelAttackSens), 0, -63, 63},
    {ControlType::NarrowSpinBox, 333, 155, MakeParamId(kGroupPart, PartParam::VelAttackSens), 0, -63, 63},
    {ControlType::BlueKnob, 370, 126, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
    {ControlType::NarrowSpinBox, 373, 155, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
    {ControlType::BlueKnob, 50, 192, MakeParamId(kGroupPart, PartParam::Character), 0, -36, 36},
    {ControlType::NarrowSpinBox, 52, 221, MakeParamId(kGroupPart, PartParam::Character), 0, -36, 36},
    {ControlType::BlueKnob, 130, 192, MakeParamId(kGroupPart, PartParam::FilterCutoff), 0, -63, 63},
    {ControlType::NarrowSpinBox, 131, 221, MakeParamId(kGroupPart, PartParam::FilterCutoff), 0, -63, 63},
    {ControlType::BlueKnob, 170, 192, MakeParamId(kGroupPart, PartParam::FilterResonance), 0, -63, 63},
    {ControlType::NarrowSpinBox, 171, 221, MakeParamId(kGroupPart, PartParam::FilterResonance), 0, -63, 63},
    {ControlType::OnOffButton, 239, 199, MakeParamId(kGroupPart, PartParam::EqSwitch), 0, 0, 1},
    {ControlType::BlueKnob, 278, 192, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {ControlType::NarrowSpinBox, 281, 221, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {ControlType::BlueKnob, 318, 192, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {ControlType::NarrowSpinBox, 321, 221, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {ControlType::BlueKnob, 358, 192, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {ControlType::NarrowSpinBox, 361, 221, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {ControlType::BlueKnob, 30, 258, MakeParamId(kGroupPart, PartParam::FineTuning), 0, -50, 50},
    {ControlType::NarrowSpinBox, 32, 287, MakeParamId(kGroupPart, PartParam::FineTuning), 0, -50, 50},
    {ControlType::BlueKnob, 70, 258, MakeParamId(kGroupPart, PartParam::CoarseTuning), 0, -48, 48},
    {ControlType::NarrowSpinBox, 71, 287, MakeParamId(kGroupPart, PartParam::CoarseTuning), 0, -48, 48},
    {ControlType::BlueKnob, 149, 258, MakeParamId(kGroupPart, PartParam::VibratoRate), 0, -63, 63},
    {ControlType::NarrowSpinBox, 152, 287, MakeParamId(kGroupPart, PartParam::VibratoRate), 0, -63, 63},
    {ControlType::BlueKnob, 199, 258, MakeParamId(kGroupPart, PartParam::VibratoDepth), 0, -63, 63},
    {ControlType::NarrowSpinBox, 202, 287, MakeParamId(kGroupPart, PartParam::VibratoDepth), 0, -63, 63},
    {ControlType::BlueKnob, 249, 258, MakeParamId(kGroupPart, PartParam::VibratoDelay), 0, -63, 63},
    {ControlType::NarrowSpinBox, 252, 287, MakeParamId(kGroupPart, PartParam::VibratoDelay), 0, -63, 63},
    {ControlType::BlueKnob, 330, 258, MakeParamId(kGroupPart, PartParam::RandModRate), 0, -63, 63},
    {ControlType::NarrowSpinBox, 331, 287, MakeParamId(kGroupPart, PartParam::RandModRate), 0, -63, 63},
    {ControlType::BlueKnob, 370, 258, MakeParamId(kGroupPart, PartParam::RandModDepth), 0, -63, 63},
    {ControlType::NarrowSpinBox, 373, 287, MakeParamId(kGroupPart, PartParam::RandModDepth), 0, -63, 63},
    {ControlType::OnOffButton, 31, 331, MakeParamId(kGroupPart, PartParam::PortamentoSw), 0, 0, 1},
    {ControlType::LightKnob, 70, 324, MakeParamId(kGroupPart, PartParam::PortamentoTime), 0, 0, 127},
    {ControlType::NarrowSpinBox, 73, 353, MakeParamId(kGroupPart, PartParam::PortamentoTime), 0, 0, 127},
    {ControlType::BlueKnob, 134, 324, MakeParamId(kGroupPart, PartParam::PanKeyfollow), 0, -10, 10},
    {ControlType::NarrowSpinBox, 137, 353, MakeParamId(kGroupPart, PartParam::PanKeyfollow), 0, -10, 10},
    {ControlType::LightKnob, 200, 324, MakeParamId(kGroupPart, PartParam::ModDepth), 0, 0, 127},
    {ControlType::NarrowSpinBox, 203, 353, MakeParamId(kGroupPart, PartParam::ModDepth), 0, 0, 127},
    {ControlType::LightKnob, 267, 324, MakeParamId(kGroupPart, PartParam::BendRange), 0, 0, 24},
    {ControlType::NarrowSpinBox, 270, 353, MakeParamId(kGroupPart, PartParam::BendRange), 0, 0, 24},
    {ControlType::ResetButton, 348, 329, MakeParamId(kGroupEditorCommand, EditorCommand::ScaleTunePanel), 0, 0, 0},
};

// Two groups are mixed here. The kGroupRhythmKey rows follow the selected key, while the EqSwitch,
// gain and VelDynamicsSens rows belong to the whole part and use the same ids as on the tone page.
// A change of key refreshes the first group only, so a per-key control filed under kGroupPart
// would go on showing the old key's value. The key selector and the KeyFollow button take their
// limits, 27 to 88, from the constants that also clamp the key in OnRhythmKeyNotify.
constexpr LayoutRecord kRhythmRows[] = {
    // The selected rhythm key.
    {ControlType::RhythmKeySelector, 16, 135, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstName), 0,
     kRhythmEditLowKey, kRhythmEditHighKey},
    {ControlType::StereoButton, 144, 137, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstStereo), 0, 0, 2},
    // Selects the key by playing it.
    {ControlType::OnOffButton, 226, 133, MakeParamId(kGroupRhythmKey, RhythmKeyParam::KeyFollow), 0, kRhythmEditLowKey,
     kRhythmEditHighKey},
    {ControlType::LightKnob, 23, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstLevel), 0, 0, 127},
    {ControlType::NarrowSpinBox, 25, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstLevel), 0, 0, 127},
    {ControlType::BlueKnob, 63, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstPan), 0, -63, 63},
    {ControlType::NarrowSpinBox, 65, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstPan), 0, -63, 63},
    {ControlType::BlueKnob, 103, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstCoarseTune), 0, -48, 48},
    {ControlType::NarrowSpinBox, 105, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstCoarseTune), 0, -48, 48},
    {ControlType::BlueKnob, 143, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstFineTune), 0, -50, 50},
    {ControlType::NarrowSpinBox, 145, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstFineTune), 0, -50, 50},
    {ControlType::LightKnob, 182, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstRevSend), 0, 0, 127},
    {ControlType::NarrowSpinBox, 184, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstRevSend), 0, 0, 127},
    {ControlType::LightKnob, 221, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstChoSend), 0, 0, 127},
    {ControlType::NarrowSpinBox, 223, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstChoSend), 0, 0, 127},
    {ControlType::OnOffButton, 275, 133, MakeParamId(kGroupPart, PartParam::EqSwitch), 0, 0, 1},
    {ControlType::BlueKnob, 310, 126, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {ControlType::NarrowSpinBox, 312, 155, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {ControlType::BlueKnob, 347, 126, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {ControlType::NarrowSpinBox, 349, 155, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {ControlType::BlueKnob, 384, 126, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {ControlType::NarrowSpinBox, 386, 155, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {ControlType::BlueKnob, 329, 195, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
    {ControlType::NarrowSpinBox, 331, 224, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
};

// Joins the two lists in one array because a LayoutHeader takes a single pointer and a count.
constexpr std::array<LayoutRecord, kToneEditRecordCount> BuildTonePage() {
  // Zeroed to start with, so a row list that is too short would leave blank records at the end
  // without any error from the loops. The assertion on the count catches that.
  std::array<LayoutRecord, kToneEditRecordCount> records{};
  // The next free slot: 23 after the header loop, 74 after the tone rows.
  size_t n = 0;
  for (const LayoutRecord& record : kHeaderRows) records[n++] = record;
  for (const LayoutRecord& record : kToneRows) records[n++] = record;
  return records;
}

// Adapts the same header on the way, so a position or limit changed in kHeaderRows shows on both
// pages. The 23 header rows become 22, and 24 rhythm rows bring the page to 46.
constexpr std::array<LayoutRecord, kRhythmEditRecordCount> BuildRhythmPage() {
  std::array<LayoutRecord, kRhythmEditRecordCount> records{};
  size_t n = 0;
  // Taken by value, unlike in BuildTonePage, because the play button's id is altered in the copy.
  for (LayoutRecord record : kHeaderRows) {
    // n does not advance for the skipped row, so the later rows close up and no blank record is
    // left in the middle.
    if (record.type == ControlType::StereoButton) continue;
    if (record.type == ControlType::PlayButton) record.id = kRhythmKeyPreview;
    records[n++] = record;
  }
  // Added without the filter above, so the rhythm rows' own StereoButton, bound to InstStereo,
  // stays in.
  for (const LayoutRecord& record : kRhythmRows) records[n++] = record;
  return records;
}

// 23 + 51 = 74.
static_assert(kHeaderCount + std::size(kToneRows) == kToneEditRecordCount);
// 23 - 1 + 24 = 46. The 1 is the single StereoButton row that BuildRhythmPage skips; with two such
// rows in the header, or none, this sum would no longer match what the loop writes.
static_assert(kHeaderCount - 1 + std::size(kRhythmRows) == kRhythmEditRecordCount);

// Being constexpr, the array is filled by the compiler, and a row list too long for it fails to
// compile instead of writing past the end.
constexpr auto kTonePageRecords = BuildTonePage();
// Needs its own array, since the pages already part at the sixth record: the tone page has the
// stereo button there, this one the up arrow.
constexpr auto kRhythmPageRecords = BuildRhythmPage();

}  // namespace

// The extern declaration in the included header gives this external linkage. A const object at
// namespace scope would otherwise be private to this source file, and the panel could not link to
// it.
const LayoutHeader kToneEditLayout = {2, 433, kTonePageRecords.data(), kToneEditRecordCount};
// Pointer and count must belong to the same page: with the tone page's 74, a reader would run 28
// records past the end of this array.
const LayoutHeader kRhythmEditLayout = {3, 432, kRhythmPageRecords.data(), kRhythmEditRecordCount};
