#include "editor/TemplateLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"

namespace {

constexpr LayoutRecord kRecords[] = {
    {kTemplateNameType, 63, 42, kParamNone, 0, 0, 13},  // template name and menu
    {415, 211, 43, MakeParamId(kGroupEditorCommand, EditorCommand::DemoRecording), 0, 0, 0},  // while held
    {412, 363, 43, MakeParamId(kGroupEditorCommand, EditorCommand::Apply), 0, 0, 0},
    {414, 398, 13, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {kTemplatePictureType, 25, 85, kParamNone, 0, 0, 13},  // picture of the chosen template
};
static_assert(std::size(kRecords) == kTemplateRecordCount);

}  // namespace

const LayoutHeader kTemplateLayout = {11, 511, kRecords, kTemplateRecordCount};
