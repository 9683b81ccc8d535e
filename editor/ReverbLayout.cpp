/*
 * Describes the reverb panel as constant data: a table of control records and the header that
 * CReverbPanel hands to its control builder. Controls are made in table order. Five records stand
 * alone, and the rest come in pairs, a knob and a spin box that edit one parameter.
 */
#include "editor/ReverbLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"
#include "editor/ControlType.h"

namespace {

// Each row gives the control type, its x and y, the parameter or command identifier and, in the
// last two places, the lowest and highest value. A knob and its spin box must keep the same
// identifier and range, or one setting would have two different limits: both LfDampGain rows run
// from -36 to 0.
constexpr LayoutRecord kRecords[] = {
    {ControlType::ReverbTypeSwitch, 15, 41, MakeParamId(kGroupReverb, ReverbParam::Type), 0, 2, 4},
    {ControlType::ModifiedLamp, 368, 41, MakeParamId(kGroupReverb, ReverbParam::PresetEdited), 0, 0, 1},
    {ControlType::EffectPresetButton, 377, 40, MakeParamId(kGroupReverb, ReverbParam::Preset), 0, 0, 0},
    // Store into a user slot.
    {ControlType::StoreButton, 493, 41, MakeParamId(kGroupEditorCommand, EditorCommand::SaveReverbPresets), 0, 0, 0},
    {ControlType::CloseButton, 523, 13, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {ControlType::LightKnob, 21, 85, MakeParamId(kGroupReverb, ReverbParam::PreDly), 0, 0, 125},
    {ControlType::SpinBox, 20, 114, MakeParamId(kGroupReverb, ReverbParam::PreDly), 0, 0, 125},
    {ControlType::LightKnob, 65, 85, MakeParamId(kGroupReverb, ReverbParam::Time), 0, 0, 127},
    {ControlType::NarrowSpinBox, 67, 114, MakeParamId(kGroupReverb, ReverbParam::Time), 0, 0, 127},
    {ControlType::LightKnob, 110, 85, MakeParamId(kGroupReverb, ReverbParam::Size), 0, 1, 8},
    {ControlType::NarrowSpinBox, 112, 114, MakeParamId(kGroupReverb, ReverbParam::Size), 0, 1, 8},
    {ControlType::LightKnob, 155, 85, MakeParamId(kGroupReverb, ReverbParam::HighCut), 0, 0, 20},
    {ControlType::WideSpinBox, 152, 114, MakeParamId(kGroupReverb, ReverbParam::HighCut), 0, 0, 20},
    {ControlType::LightKnob, 202, 85, MakeParamId(kGroupReverb, ReverbParam::Density), 0, 0, 127},
    {ControlType::NarrowSpinBox, 204, 114, MakeParamId(kGroupReverb, ReverbParam::Density), 0, 0, 127},
    {ControlType::LightKnob, 249, 85, MakeParamId(kGroupReverb, ReverbParam::Diffusion), 0, 0, 127},
    {ControlType::NarrowSpinBox, 251, 114, MakeParamId(kGroupReverb, ReverbParam::Diffusion), 0, 0, 127},
    {ControlType::LightKnob, 304, 85, MakeParamId(kGroupReverb, ReverbParam::LfDampFreq), 0, 0, 19},
    {ControlType::SpinBox, 303, 114, MakeParamId(kGroupReverb, ReverbParam::LfDampFreq), 0, 0, 19},
    {ControlType::LightKnob, 345, 85, MakeParamId(kGroupReverb, ReverbParam::LfDampGain), 0, -36, 0},
    {ControlType::NarrowSpinBox, 347, 114, MakeParamId(kGroupReverb, ReverbParam::LfDampGain), 0, -36, 0},
    {ControlType::LightKnob, 400, 85, MakeParamId(kGroupReverb, ReverbParam::HfDampFreq), 0, 0, 5},
    {ControlType::WideSpinBox, 396, 114, MakeParamId(kGroupReverb, ReverbParam::HfDampFreq), 0, 0, 5},
    {ControlType::LightKnob, 440, 85, MakeParamId(kGroupReverb, ReverbParam::HfDampGain), 0, -36, 0},
    {ControlType::NarrowSpinBox, 442, 114, MakeParamId(kGroupReverb, ReverbParam::HfDampGain), 0, -36, 0},
    {ControlType::LightKnob, 495, 85, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
    {ControlType::NarrowSpinBox, 498, 114, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
};
// Five single controls and eleven pairs make 5 + 2 * 11 = 27. The count is written apart from the
// table, so a row added without raising it stops the build.
static_assert(std::size(kRecords) == kReverbRecordCount);

}  // namespace

// Points at the table, which has static storage and so outlives any panel.
const LayoutHeader kReverbLayout = {5, 477, kRecords, kReverbRecordCount};
