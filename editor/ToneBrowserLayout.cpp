#include "editor/ToneBrowserLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

constexpr LayoutRecord kRecords[] = {
    {ControlType::PartSelector, 12, 36, MakeParamId(kGroupPart, PartParam::ShowPart), 0, 0, 15},
    {ControlType::PresetUserSwitch, 89, 44, kToneBrowserBankMsbCommand, 0, 0, 1},  // preset or user bank
    {ControlType::CloseButton, 466, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0,
     0},  // restores the snapshot
    {ControlType::BankTabs, 13, 69, kToneBrowserBankLsbCommand, 0, 0,
     6},  // the six instrument groups and the rhythm sets
    // The bank's tones; selects the part's program.
    {ControlType::ToneList, 14, 84, MakeParamId(kGroupPart, PartParam::Program), 0, 0, 36},
    {ControlType::OkButton, 435, 69, MakeParamId(kGroupEditorCommand, EditorCommand::KeepTone), 0, 0,
     0},  // keep and close
    {ControlType::SetButton, 435, 86, MakeParamId(kGroupEditorCommand, EditorCommand::Apply), 0, 0,
     0},  // take a new snapshot
    {ControlType::CancelButton, 435, 103, MakeParamId(kGroupEditorCommand, EditorCommand::CancelTone), 0, 0,
     0},  // restore and close
    {ControlType::PlayButton, 436, 138, MakeParamId(kGroupEditorCommand, EditorCommand::PhrasePreview), 0, 0,
     1},  // while pressed
};
static_assert(std::size(kRecords) == kToneBrowserRecordCount);

}  // namespace

const LayoutHeader kToneBrowserLayout = {1, 423, kRecords, kToneBrowserRecordCount};
