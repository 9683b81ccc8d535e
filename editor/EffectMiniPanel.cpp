/*
 * Builds the chorus and reverb pages of the mixer window and keeps them current.
 * OnParameterChanged posts changes of the groups it follows, and OnEditorNotify turns each into a
 * refresh of one control or of the whole panel. Single refreshes pass through the Refresh
 * override, which also redraws the two preset-edited lamps.
 */
#include "editor/EffectMiniPanel.h"

#include "common/ParamCatalogue.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/EffectPresetButton.h"

namespace {

constexpr ParamId kChorusPresetEdited = MakeParamId(kGroupChorus, ChorusParam::PresetEdited);
constexpr ParamId kReverbPresetEdited = MakeParamId(kGroupReverb, ReverbParam::PresetEdited);

// Limits the pages to the control types their layout tables use; MakeControl gives null for
// others.
bool IsPageKind(int32_t type) {
  switch (type) {
    case ControlType::LightKnob:
    case ControlType::EffectEditButton:
    case ControlType::EffectSwitchButton:
    case ControlType::EffectLamp:
    case ControlType::ModifiedLamp:
    case ControlType::ParamValueText:
    case ControlType::EffectPresetButton: return true;
    default: return false;
  }
}

}  // namespace

bool CEffectMiniPanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

CSkinControl* CEffectMiniPanel::MakeControl(const LayoutRecord& record) {
  if (record.type == ControlType::EffectPresetButton) return MakeEffectPresetButton(record);
  return IsPageKind(record.type) ? MakeLayoutControl(record) : nullptr;
}

void CEffectMiniPanel::OnParameterChanged(int32_t paramId) {
  const ParamId id = static_cast<ParamId>(paramId);
  switch (ParamGroupOf(id)) {
    case kGroupReverb:
    case kGroupChorus:
    case kGroupEditorCommand:
    case kGroupEverything: PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(id)); return;
    default: return;
  }
}

void CEffectMiniPanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != NOTIFY_PARAM_CHANGED) {
    // Other notifications, such as those for paging, are left to the base class.
    CTabbedPanel::OnEditorNotify(wParam, lParam);
    return;
  }
  const ParamId id = static_cast<ParamId>(lParam);
  const uint32_t number = ParamNumberOf(id);
  switch (ParamGroupOf(id)) {
    case kGroupReverb:
      // A new type or preset redraws the whole panel, while a change of, say, the level redraws
      // only its own controls and the lamps.
      if (number == ReverbParam::Type || number == ReverbParam::Preset)
        RefreshAll();
      else
        Refresh(id);
      return;
    case kGroupChorus:
      if (number == ChorusParam::Type || number == ChorusParam::Preset)
        RefreshAll();
      else
        Refresh(id);
      return;
    case kGroupEverything: RefreshAll(); return;
    default: return;
  }
}

void CEffectMiniPanel::Refresh(ParamId id) {
  CTabbedPanel::Refresh(id);
  // Any edit may leave the preset as stored or make it differ.
  if (id != kChorusPresetEdited) CTabbedPanel::Refresh(kChorusPresetEdited);
  if (id != kReverbPresetEdited) CTabbedPanel::Refresh(kReverbPresetEdited);
}
