/*
 * Holds the tables for the settings panel and its three pages. The outer panel has only a page set
 * and a close button, while each page has its own header and records. File buttons carry editor
 * commands, which CSettingsPages looks up to choose a file kind; the other settings carry system
 * parameters.
 */
#include "editor/SettingsLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

// The page-set record yields no control, since CSettingsPanel::MakeControl returns null for it;
// such records configure the embedded paged panel.
constexpr LayoutRecord kSettingsRecords[] = {
    {ControlType::SettingsPages, 9, 35, kParamNone, 0, 0, 0},  // the pages
    {ControlType::CloseButton, 302, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
};
static_assert(std::size(kSettingsRecords) == kSettingsRecordCount);

// The tuning limits are 415.3 Hz and 466.2 Hz, about a semitone either side of 440 Hz. Knob and
// spin box repeat the same range because they edit the same parameter.
constexpr LayoutRecord kTuningRecords[] = {
    {ControlType::BlueKnob, 49, 63, MakeParamId(kGroupSystem, SystemParam::MasterTuning), 0, 4153, 4662},  // in 0.1 Hz
    {ControlType::WideSpinBox, 43, 92, MakeParamId(kGroupSystem, SystemParam::MasterTuning), 0, 4153, 4662},
    {ControlType::BlueKnob, 99, 63, MakeParamId(kGroupSystem, SystemParam::MasterKeyShift), 0, -24, 24},
    {ControlType::NarrowSpinBox, 102, 92, MakeParamId(kGroupSystem, SystemParam::MasterKeyShift), 0, -24, 24},
    {ControlType::OnOffButton, 218, 72, MakeParamId(kGroupSystem, SystemParam::ScaleTuningSwitch), 0, 0, 1},
};
static_assert(std::size(kTuningRecords) == kTuningPageRecordCount);

// Each kind of file has a load and a save button on one line. A command used here also needs a row
// in kFileCommands under the files page, or its button does nothing.
constexpr LayoutRecord kFilesRecords[] = {
    {ControlType::LoadButton, 166, 32, MakeParamId(kGroupEditorCommand, EditorCommand::LoadUserTones), 0, 0, 0},
    {ControlType::SaveButton, 210, 32, MakeParamId(kGroupEditorCommand, EditorCommand::SaveUserTones), 0, 0, 0},
    {ControlType::LoadButton, 166, 55, MakeParamId(kGroupEditorCommand, EditorCommand::LoadPerformance), 0, 0, 0},
    {ControlType::SaveButton, 210, 55, MakeParamId(kGroupEditorCommand, EditorCommand::SavePerformance), 0, 0, 0},
    {ControlType::LoadButton, 166, 79, MakeParamId(kGroupEditorCommand, EditorCommand::LoadReverbPresets), 0, 0, 0},
    {ControlType::SaveButton, 210, 79, MakeParamId(kGroupEditorCommand, EditorCommand::SaveReverbPresets), 0, 0, 0},
    {ControlType::LoadButton, 166, 103, MakeParamId(kGroupEditorCommand, EditorCommand::LoadChorusPresets), 0, 0, 0},
    {ControlType::SaveButton, 210, 103, MakeParamId(kGroupEditorCommand, EditorCommand::SaveChorusPresets), 0, 0, 0},
};
static_assert(std::size(kFilesRecords) == kFilesPageRecordCount);

// Static labels carry a string id, and their width and height in min and max.
constexpr LayoutRecord kOptionsRecords[] = {
    {ControlType::StaticLabel, 30, 30, 53, 0, 150, 15},  // "Control Change Map"
    {ControlType::MapMenuButton, 186, 26, MakeParamId(kGroupEditorCommand, EditorCommand::ControlChangeMapMenu), 0, 0,
     0},  // the map menu
    {ControlType::MapSaveButton, 230, 26, MakeParamId(kGroupEditorCommand, EditorCommand::SaveControlChangeMap), 0, 0,
     0},
    {ControlType::CheckBox, 35, 55, MakeParamId(kGroupSystem, SystemParam::ToneRemain), 0, 0, 1},
    {ControlType::StaticLabel, 55, 53, 61, 0, 220, 15},
    {ControlType::CheckBox, 35, 73, MakeParamId(kGroupSystem, SystemParam::EnablePhrasePreview), 0, 0, 1},
    {ControlType::StaticLabel, 55, 71, 54, 0, 200, 15},
    {ControlType::CheckBox, 35, 91, MakeParamId(kGroupSystem, SystemParam::RecordPanelOperations), 0, 0, 1},
    {ControlType::StaticLabel, 55, 89, 55, 0, 200, 15},
    {ControlType::CheckBox, 35, 109, MakeParamId(kGroupSystem, SystemParam::LightLoadMode), 0, 0, 1},
    {ControlType::StaticLabel, 55, 107, 56, 0, 180, 15},
    {ControlType::AboutButton, 250, 105, MakeParamId(kGroupEditorCommand, EditorCommand::AboutPanel), 0, 0, 0},
};
// Twelve records: the map title with its menu and save buttons, four check boxes with a label
// each, and the about button.
static_assert(std::size(kOptionsRecords) == kOptionsPageRecordCount);

}  // namespace

const LayoutHeader kSettingsLayout = {9, 484, kSettingsRecords, kSettingsRecordCount};

// Keep this in the order of CSettingsPages::Page: 0 is tuning, 1 is files and 2 is options.
// Page-dependent commands are checked against those numbers.
const LayoutHeader kSettingsPages[kSettingsPageCount] = {
    {200, 486, kTuningRecords, kTuningPageRecordCount},
    {201, 485, kFilesRecords, kFilesPageRecordCount},
    {202, 483, kOptionsRecords, kOptionsPageRecordCount},
};
