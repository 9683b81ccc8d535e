#include "editor/SettingsLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"

namespace {

constexpr LayoutRecord kSettingsRecords[] = {
    {1302, 9, 35, kParamNone, 0, 0, 0},  // the pages
    {414, 302, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
};
static_assert(std::size(kSettingsRecords) == kSettingsRecordCount);

constexpr LayoutRecord kTuningRecords[] = {
    {102, 49, 63, MakeParamId(kGroupSystem, SystemParam::MasterTuning), 0, 4153, 4662},  // in 0.1 Hz
    {1004, 43, 92, MakeParamId(kGroupSystem, SystemParam::MasterTuning), 0, 4153, 4662},
    {102, 99, 63, MakeParamId(kGroupSystem, SystemParam::MasterKeyShift), 0, -24, 24},
    {1002, 102, 92, MakeParamId(kGroupSystem, SystemParam::MasterKeyShift), 0, -24, 24},
    {417, 218, 72, MakeParamId(kGroupSystem, SystemParam::ScaleTuningSwitch), 0, 0, 1},
};
static_assert(std::size(kTuningRecords) == kTuningPageRecordCount);

constexpr LayoutRecord kFilesRecords[] = {
    {424, 166, 32, MakeParamId(kGroupEditorCommand, EditorCommand::LoadUserTones), 0, 0, 0},
    {425, 210, 32, MakeParamId(kGroupEditorCommand, EditorCommand::SaveUserTones), 0, 0, 0},
    {424, 166, 55, MakeParamId(kGroupEditorCommand, EditorCommand::LoadPerformance), 0, 0, 0},
    {425, 210, 55, MakeParamId(kGroupEditorCommand, EditorCommand::SavePerformance), 0, 0, 0},
    {424, 166, 79, MakeParamId(kGroupEditorCommand, EditorCommand::LoadReverbPresets), 0, 0, 0},
    {425, 210, 79, MakeParamId(kGroupEditorCommand, EditorCommand::SaveReverbPresets), 0, 0, 0},
    {424, 166, 103, MakeParamId(kGroupEditorCommand, EditorCommand::LoadChorusPresets), 0, 0, 0},
    {425, 210, 103, MakeParamId(kGroupEditorCommand, EditorCommand::SaveChorusPresets), 0, 0, 0},
};
static_assert(std::size(kFilesRecords) == kFilesPageRecordCount);

// Static labels carry a string id, and their width and height in min and max.
constexpr LayoutRecord kOptionsRecords[] = {
    {2000, 30, 30, 53, 0, 150, 15},  // "Control Change Map"
    {426, 186, 26, MakeParamId(kGroupEditorCommand, EditorCommand::ControlChangeMapMenu), 0, 0, 0},  // the map menu
    {427, 230, 26, MakeParamId(kGroupEditorCommand, EditorCommand::SaveControlChangeMap), 0, 0, 0},
    {429, 35, 55, MakeParamId(kGroupSystem, SystemParam::ToneRemain), 0, 0, 1},
    {2000, 55, 53, 61, 0, 220, 15},
    {429, 35, 73, MakeParamId(kGroupSystem, SystemParam::EnablePhrasePreview), 0, 0, 1},
    {2000, 55, 71, 54, 0, 200, 15},
    {429, 35, 91, MakeParamId(kGroupSystem, SystemParam::RecordPanelOperations), 0, 0, 1},
    {2000, 55, 89, 55, 0, 200, 15},
    {429, 35, 109, MakeParamId(kGroupSystem, SystemParam::LightLoadMode), 0, 0, 1},
    {2000, 55, 107, 56, 0, 180, 15},
    {428, 250, 105, MakeParamId(kGroupEditorCommand, EditorCommand::AboutPanel), 0, 0, 0},
};
static_assert(std::size(kOptionsRecords) == kOptionsPageRecordCount);

}  // namespace

const LayoutHeader kSettingsLayout = {9, 484, kSettingsRecords, kSettingsRecordCount};

const LayoutHeader kSettingsPages[kSettingsPageCount] = {
    {200, 486, kTuningRecords, kTuningPageRecordCount},
    {201, 485, kFilesRecords, kFilesPageRecordCount},
    {202, 483, kOptionsRecords, kOptionsPageRecordCount},
};
