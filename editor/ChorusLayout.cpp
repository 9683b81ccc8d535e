/*
 * Holds the control tables of two alternative pages and joins them at compile time. Each page is
 * the common head, then its own rows, then the common closing rows, copied into one array by
 * BuildPage. The exported headers point into those arrays and carry the record counts from the
 * header file, which assertions hold equal to the real sizes.
 */
#include "editor/ChorusLayout.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

// The last two numbers of a record are its min and max. The type switch therefore runs from 1 to
// 2, the two values for which the panel has a page, while the lamp runs from 0 to 1.
constexpr LayoutRecord kHead[] = {
    {ControlType::ChorusDelaySwitch, 15, 42, MakeParamId(kGroupChorus, ChorusParam::Type), 0, 1,
     2},  // 1 chorus, 2 delay
    {ControlType::ModifiedLamp, 367, 42, MakeParamId(kGroupChorus, ChorusParam::PresetEdited), 0, 0, 1},
    {ControlType::EffectPresetButton, 376, 41, MakeParamId(kGroupChorus, ChorusParam::Preset), 0, 0, 0},
    // Store into a user slot.
    {ControlType::StoreButton, 493, 42, MakeParamId(kGroupEditorCommand, EditorCommand::SaveChorusPresets), 0, 0, 0},
    {ControlType::CloseButton, 523, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
};

// Six parameters have a knob with a spin box below it, and the filter type has a single switch,
// which makes 13 records. Both controls of a pair carry the same identifier and must keep the same
// range: a refresh by identifier reaches both, and a range changed in one alone would let them
// disagree about the limits.
constexpr LayoutRecord kChorusRows[] = {
    {ControlType::LightKnob, 25, 86, MakeParamId(kGroupChorus, ChorusParam::PreDly), 0, 0, 125},
    {ControlType::SpinBox, 24, 115, MakeParamId(kGroupChorus, ChorusParam::PreDly), 0, 0, 125},
    {ControlType::LightKnob, 81, 86, MakeParamId(kGroupChorus, ChorusParam::Rate), 0, 0, 127},
    {ControlType::WideSpinBox, 76, 115, MakeParamId(kGroupChorus, ChorusParam::Rate), 0, 0, 127},
    {ControlType::LightKnob, 138, 86, MakeParamId(kGroupChorus, ChorusParam::Depth), 0, 0, 127},
    {ControlType::NarrowSpinBox, 139, 115, MakeParamId(kGroupChorus, ChorusParam::Depth), 0, 0, 127},
    {ControlType::LightKnob, 195, 86, MakeParamId(kGroupChorus, ChorusParam::Phase), 0, 0, 90},
    {ControlType::NarrowSpinBox, 197, 115, MakeParamId(kGroupChorus, ChorusParam::Phase), 0, 0, 90},
    {ControlType::LightKnob, 253, 86, MakeParamId(kGroupChorus, ChorusParam::Feedback), 0, 0, 127},
    {ControlType::NarrowSpinBox, 255, 115, MakeParamId(kGroupChorus, ChorusParam::Feedback), 0, 0, 127},
    {ControlType::FilterTypeSwitch, 320, 93, MakeParamId(kGroupChorus, ChorusParam::FilterType), 0, 0, 2},
    {ControlType::LightKnob, 383, 86, MakeParamId(kGroupChorus, ChorusParam::CutoffFreq), 0, 0, 16},
    {ControlType::SpinBox, 383, 115, MakeParamId(kGroupChorus, ChorusParam::CutoffFreq), 0, 0, 16},
};

// Eight knob and spin box pairs, 16 records, in the area the chorus rows take on the other page.
// The three times start at 200 and not at 0, so their min matters as much as their max; the other
// parameters here start at 0.
constexpr LayoutRecord kDelayRows[] = {
    {ControlType::LightKnob, 25, 86, MakeParamId(kGroupChorus, ChorusParam::DelayTimeLeft), 0, 200, 1000},
    {ControlType::SpinBox, 25, 115, MakeParamId(kGroupChorus, ChorusParam::DelayTimeLeft), 0, 200, 1000},
    {ControlType::LightKnob, 76, 86, MakeParamId(kGroupChorus, ChorusParam::DelayTimeCenter), 0, 200, 1000},
    {ControlType::SpinBox, 76, 115, MakeParamId(kGroupChorus, ChorusParam::DelayTimeCenter), 0, 200, 1000},
    {ControlType::LightKnob, 128, 86, MakeParamId(kGroupChorus, ChorusParam::DelayTimeRight), 0, 200, 1000},
    {ControlType::SpinBox, 128, 115, MakeParamId(kGroupChorus, ChorusParam::DelayTimeRight), 0, 200, 1000},
    {ControlType::LightKnob, 188, 86, MakeParamId(kGroupChorus, ChorusParam::DelayLevelLeft), 0, 0, 127},
    {ControlType::NarrowSpinBox, 189, 115, MakeParamId(kGroupChorus, ChorusParam::DelayLevelLeft), 0, 0, 127},
    {ControlType::LightKnob, 228, 86, MakeParamId(kGroupChorus, ChorusParam::DelayLevelCenter), 0, 0, 127},
    {ControlType::NarrowSpinBox, 229, 115, MakeParamId(kGroupChorus, ChorusParam::DelayLevelCenter), 0, 0, 127},
    {ControlType::LightKnob, 269, 86, MakeParamId(kGroupChorus, ChorusParam::DelayLevelRight), 0, 0, 127},
    {ControlType::NarrowSpinBox, 269, 115, MakeParamId(kGroupChorus, ChorusParam::DelayLevelRight), 0, 0, 127},
    {ControlType::BlueKnob, 329, 86, MakeParamId(kGroupChorus, ChorusParam::DelayFeedback), 0, 0, 98},
    {ControlType::NarrowSpinBox, 331, 115, MakeParamId(kGroupChorus, ChorusParam::DelayFeedback), 0, 0, 98},
    {ControlType::LightKnob, 383, 86, MakeParamId(kGroupChorus, ChorusParam::DelayHfDamp), 0, 0, 17},
    {ControlType::WideSpinBox, 379, 115, MakeParamId(kGroupChorus, ChorusParam::DelayHfDamp), 0, 0, 17},
};

// Placed to the right of both sets of rows, whose last column starts at x 383. As the same records
// go into both pages, these knobs stay where they are when the page is swapped.
constexpr LayoutRecord kSharedRows[] = {
    {ControlType::LightKnob, 442, 86, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {ControlType::NarrowSpinBox, 442, 115, MakeParamId(kGroupChorus, ChorusParam::ReverbSendLevel), 0, 0, 127},
    {ControlType::LightKnob, 492, 86, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
    {ControlType::NarrowSpinBox, 493, 115, MakeParamId(kGroupChorus, ChorusParam::Level), 0, 0, 127},
};

// Taken from the arrays, so a new record enlarges the pages by itself. The counts in the header
// file must then follow by hand: a fifth shared row would make 23 and 26 records.
constexpr size_t kHeadCount = std::size(kHead);
constexpr size_t kSharedCount = std::size(kSharedRows);

// N is deduced from the array passed in, which gives each page its exact size. The copying order
// is the order in which the controls are listed.
template <size_t N>
constexpr std::array<LayoutRecord, kHeadCount + N + kSharedCount> BuildPage(const LayoutRecord (&rows)[N]) {
  std::array<LayoutRecord, kHeadCount + N + kSharedCount> records{};
  size_t n = 0;
  for (const LayoutRecord& record : kHead) records[n++] = record;
  for (const LayoutRecord& record : rows) records[n++] = record;
  for (const LayoutRecord& record : kSharedRows) records[n++] = record;
  return records;
}

constexpr auto kChorusPageRecords = BuildPage(kChorusRows);
constexpr auto kDelayPageRecords = BuildPage(kDelayRows);
// The sums are 5 + 13 + 4 = 22 and 5 + 16 + 4 = 25. A count that was too high would send a loop
// over the records past the end of the array, and one too low would drop the last controls.
static_assert(kChorusPageRecords.size() == kChorusPageRecordCount);
static_assert(kDelayPageRecords.size() == kDelayPageRecordCount);

}  // namespace

// The headers keep pointers, so the arrays must live as long as they do, which their namespace
// scope ensures.
const LayoutHeader kChorusPageLayout = {6, 479, kChorusPageRecords.data(), kChorusPageRecordCount};
const LayoutHeader kDelayPageLayout = {7, 478, kDelayPageRecords.data(), kDelayPageRecordCount};
