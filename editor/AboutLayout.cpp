#include "editor/AboutLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

// Static labels carry a string id, and their width and height in min and max.
constexpr LayoutRecord kRecords[] = {
    {ControlType::CloseButton, 413, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {ControlType::StaticLabel, 30, 100, 42, 0, 250, 30},  // rights notice
    {ControlType::StaticLabel, 30, 150, 43, 0, 250, 15},  // interface design credit
    {ControlType::StaticLabel, 30, 180, 44, 0, 375, 30},  // plug-in interface credit
    {ControlType::StaticLabel, 40, 238, 45, 0, 350, 50},  // warning against copying
};
static_assert(std::size(kRecords) == kAboutRecordCount);

}  // namespace

const LayoutHeader kAboutLayout = {10, 487, kRecords, kAboutRecordCount};
