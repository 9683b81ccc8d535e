/*
 * Maps a layout record's type code to the function that builds its control. A table of code ranges
 * is searched for the code, and the maker found there creates and initialises the object. A null
 * result means that nothing was made, either because no row covers the code or because the maker
 * found no style for it.
 */
#include "editor/ControlFactory.h"

#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/HelpButton.h"
#include "editor/controls/LevelMeter.h"
#include "editor/controls/ParamText.h"
#include "editor/controls/PopupTextButton.h"
#include "editor/controls/SkinButton.h"
#include "editor/controls/SkinButtons.h"
#include "editor/controls/SkinKnob.h"
#include "editor/controls/SkinLamp.h"
#include "editor/controls/SkinSlider.h"
#include "editor/controls/SkinSwitch.h"
#include "editor/controls/SpinValueBox.h"
#include "editor/controls/StaticLabel.h"
#include "editor/controls/ToneList.h"
#include "editor/controls/ToneNameField.h"
#include "editor/controls/ToneStoreButton.h"

namespace {

// Needed because MakeButtonOf returns a pointer to the concrete button class, and a pointer to
// such a function does not convert to ControlMaker. This wrapper has the exact signature the table
// asks for.
template <typename Button>
CSkinControl* MakeButton(const LayoutRecord& record) {
  return MakeButtonOf<Button>(record);
}

CSkinControl* MakeSwitch(const LayoutRecord& record) {
  // The style is looked up before anything is allocated, so an unknown code leaves nothing to
  // free. Otherwise the new switch passes to the caller.
  const SwitchStyle* style = SwitchStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* control = new CSkinSwitch();
  control->Init(record.id, record.x, record.y, record.min, record.max, *style);
  return control;
}

// The usual class of each code; panels that build another class for a code
// (the message button of the template panel, the key-follow button of the
// rhythm edit panel, the local switches) make it in their own factory.
constexpr ControlMakerRow kControlMakers[] = {
    {ControlType::LightKnob, ControlType::BlueKnob, MakeKnob},
    {ControlType::VerticalFader, ControlType::HorizontalFader, MakeSlider},
    {ControlType::EffectEditButton, ControlType::BrowseButton, MakeButton<CSkinButton>},
    {ControlType::HelpButton, ControlType::HelpButton, MakeButton<CHelpButton>},
    {ControlType::EffectSwitchButton, ControlType::EffectSwitchButton, MakeButton<CCycleButton>},
    {ControlType::ResetButton, ControlType::CancelButton, MakeButton<CSkinButton>},
    {ControlType::CloseButton, ControlType::CloseButton, MakeButton<CCloseButton>},
    {ControlType::PlayButton, ControlType::PlayButton, MakeButton<CMomentaryButton>},
    {ControlType::StoreButton, ControlType::StoreButton, MakeToneStoreButton},
    {ControlType::OnOffButton, ControlType::OnOffButton, MakeButton<CCycleButton>},
    {ControlType::ScaleKeyBlack, ControlType::ScaleKeyE, MakeButton<CScaleKeyButton>},
    {ControlType::StereoButton, ControlType::StereoButton, MakeButton<CFlipButton>},
    {ControlType::SmallResetButton, ControlType::SaveButton, MakeButton<CSkinButton>},
    {ControlType::MapMenuButton, ControlType::MapMenuButton, MakeButton<CMenuButton>},
    {ControlType::MapSaveButton, ControlType::AboutButton, MakeButton<CSkinButton>},
    {ControlType::CheckBox, ControlType::CheckBox, MakeButton<CStepButton>},
    {ControlType::EffectLamp, ControlType::ModifiedLamp, MakeLamp},
    {ControlType::ToneNameField, ControlType::ToneNameField, MakeToneNameField},
    {ControlType::PushedValueText, ControlType::NameText, MakeTextControl},
    {ControlType::PartToneGroupSwitch, ControlType::TemplatePictures, MakeSwitch},
    {ControlType::PartSelector, ControlType::RhythmKeySelector, MakeSelector},
    {ControlType::MasterMeter, ControlType::PartMeter, MakeLevelMeter},
    {ControlType::ToneList, ControlType::ToneList, MakeToneList},
    {ControlType::EffectPresetButton, ControlType::TemplateNameButton, MakePopupTextButton},
    {ControlType::StaticLabel, ControlType::StaticLabel, MakeStaticLabel},
};

}  // namespace

// Both ends of a range are included and the first matching row wins, so rows must not overlap.
// Code 407 falls in the row from 406 to 413 and makes a CSkinButton; the base code 400 and the
// page code 1301 lie in no row and give null. The pointer refers to the constant table, so it
// stays valid and must not be deleted.
const ControlMakerRow* FindControlMaker(int32_t code) {
  for (const ControlMakerRow& row : kControlMakers) {
    if (code >= row.firstCode && code <= row.lastCode) return &row;
  }
  return nullptr;
}

CSkinControl* MakeLayoutControl(const LayoutRecord& record) {
  const ControlMakerRow* row = FindControlMaker(record.type);
  // A row may reserve its range with a null maker, which counts the same as having no row.
  if (row == nullptr || row->make == nullptr) return nullptr;
  return row->make(record);
}
