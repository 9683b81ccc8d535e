/*
 * Chooses the maker of a chorus or reverb panel control by its record's type: store and preset
 * buttons have makers of their own, the other listed types go to the general layout factory.
 */
#include "editor/EffectPanelControls.h"

#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/EffectPresetButton.h"
#include "editor/controls/EffectStoreButton.h"

CSkinControl* MakeEffectPanelControl(const LayoutRecord& record) {
  switch (record.type) {
    case ControlType::StoreButton: return MakeEffectStoreButton(record);
    case ControlType::EffectPresetButton: return MakeEffectPresetButton(record);
    case ControlType::LightKnob:
    case ControlType::BlueKnob:
    case ControlType::CloseButton:
    case ControlType::ModifiedLamp:
    case ControlType::ReverbTypeSwitch:
    case ControlType::ChorusDelaySwitch:
    case ControlType::FilterTypeSwitch:
    case ControlType::NarrowSpinBox:
    case ControlType::SpinBox:
    case ControlType::WideSpinBox: return MakeLayoutControl(record);
    // Unlisted types are refused without asking the general factory.
    default: return nullptr;
  }
}
