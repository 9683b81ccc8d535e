/*
 * Holds the fixed table from which the template panel builds its controls: the name, the picture,
 * and the demo, apply and close buttons.
 */
#include "editor/TemplateLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

constexpr LayoutRecord kRecords[] = {
    {ControlType::TemplateNameButton, 63, 42, kParamNone, 0, 0, 13},  // template name and menu
    {ControlType::PlayButton, 211, 43, MakeParamId(kGroupEditorCommand, EditorCommand::DemoRecording), 0, 0,
     0},  // while held
    {ControlType::SetButton, 363, 43, MakeParamId(kGroupEditorCommand, EditorCommand::Apply), 0, 0, 0},
    {ControlType::CloseButton, 398, 13, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {ControlType::TemplatePictures, 25, 85, kParamNone, 0, 0, 13},  // picture of the chosen template
};
// The count travels in the layout separately from the array, so a record added or removed must
// change the header's constant too.
static_assert(std::size(kRecords) == kTemplateRecordCount);

}  // namespace

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const is otherwise local to its file.
const LayoutHeader kTemplateLayout = {11, 511, kRecords, kTemplateRecordCount};
