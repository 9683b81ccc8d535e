#include "editor/ReverbLayout.h"

#include <iterator>

#include "common/ParamCatalogue.h"

namespace {

constexpr LayoutRecord kRecords[] = {
    {919, 15, 41, MakeParamId(kGroupReverb, ReverbParam::Type), 0, 2, 4},
    {505, 368, 41, MakeParamId(kGroupReverb, ReverbParam::PresetEdited), 0, 0, 1},
    {1401, 377, 40, MakeParamId(kGroupReverb, ReverbParam::Preset), 0, 0, 0},
    // Store into a user slot.
    {416, 493, 41, MakeParamId(kGroupEditorCommand, EditorCommand::SaveReverbPresets), 0, 0, 0},
    {414, 523, 13, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {101, 21, 85, MakeParamId(kGroupReverb, ReverbParam::PreDly), 0, 0, 125},
    {1003, 20, 114, MakeParamId(kGroupReverb, ReverbParam::PreDly), 0, 0, 125},
    {101, 65, 85, MakeParamId(kGroupReverb, ReverbParam::Time), 0, 0, 127},
    {1002, 67, 114, MakeParamId(kGroupReverb, ReverbParam::Time), 0, 0, 127},
    {101, 110, 85, MakeParamId(kGroupReverb, ReverbParam::Size), 0, 1, 8},
    {1002, 112, 114, MakeParamId(kGroupReverb, ReverbParam::Size), 0, 1, 8},
    {101, 155, 85, MakeParamId(kGroupReverb, ReverbParam::HighCut), 0, 0, 20},
    {1004, 152, 114, MakeParamId(kGroupReverb, ReverbParam::HighCut), 0, 0, 20},
    {101, 202, 85, MakeParamId(kGroupReverb, ReverbParam::Density), 0, 0, 127},
    {1002, 204, 114, MakeParamId(kGroupReverb, ReverbParam::Density), 0, 0, 127},
    {101, 249, 85, MakeParamId(kGroupReverb, ReverbParam::Diffusion), 0, 0, 127},
    {1002, 251, 114, MakeParamId(kGroupReverb, ReverbParam::Diffusion), 0, 0, 127},
    {101, 304, 85, MakeParamId(kGroupReverb, ReverbParam::LfDampFreq), 0, 0, 19},
    {1003, 303, 114, MakeParamId(kGroupReverb, ReverbParam::LfDampFreq), 0, 0, 19},
    {101, 345, 85, MakeParamId(kGroupReverb, ReverbParam::LfDampGain), 0, -36, 0},
    {1002, 347, 114, MakeParamId(kGroupReverb, ReverbParam::LfDampGain), 0, -36, 0},
    {101, 400, 85, MakeParamId(kGroupReverb, ReverbParam::HfDampFreq), 0, 0, 5},
    {1004, 396, 114, MakeParamId(kGroupReverb, ReverbParam::HfDampFreq), 0, 0, 5},
    {101, 440, 85, MakeParamId(kGroupReverb, ReverbParam::HfDampGain), 0, -36, 0},
    {1002, 442, 114, MakeParamId(kGroupReverb, ReverbParam::HfDampGain), 0, -36, 0},
    {101, 495, 85, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
    {1002, 498, 114, MakeParamId(kGroupReverb, ReverbParam::Level), 0, 0, 127},
};
static_assert(std::size(kRecords) == kReverbRecordCount);

}  // namespace

const LayoutHeader kReverbLayout = {5, 477, kRecords, kReverbRecordCount};
