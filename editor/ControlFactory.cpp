/*
 * Turns a layout record into a control by looking up its type code in a table of code ranges.
 * FindControlMaker finds the row, and MakeLayoutControl calls that row's maker with the record. A
 * code without a row gives null, which a container's AddControl ignores. The caller takes over the
 * new control.
 */
#include "editor/ControlFactory.h"

#include "editor/Layout.h"
#include "editor/controls/SkinButton.h"
#include "editor/controls/HelpButton.h"
#include "editor/controls/LevelMeter.h"
#include "editor/controls/ParamText.h"
#include "editor/controls/PopupTextButton.h"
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

// Gives each button class a function that takes just a record, the form the table's rows hold.
template <typename Button>
CSkinControl* MakeButton(const LayoutRecord& record) {
  return MakeButtonOf<Button>(record);
}

CSkinControl* MakeSwitch(const LayoutRecord& record) {
  // The row 901..923 accepts the code, but the style decides: a code without one makes no control.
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
    {101, 102, MakeKnob},
    {301, 302, MakeSlider},
    {401, 403, MakeButton<CSkinButton>},
    {404, 404, MakeButton<CHelpButton>},
    {405, 405, MakeButton<CCycleButton>},
    {406, 413, MakeButton<CSkinButton>},
    {414, 414, MakeButton<CCloseButton>},
    {415, 415, MakeButton<CMomentaryButton>},
    {416, 416, MakeToneStoreButton},
    {417, 417, MakeButton<CCycleButton>},
    {418, 421, MakeButton<CScaleKeyButton>},
    {422, 422, MakeButton<CFlipButton>},
    {423, 425, MakeButton<CSkinButton>},
    {426, 426, MakeButton<CMenuButton>},
    {427, 428, MakeButton<CSkinButton>},
    {429, 429, MakeButton<CStepButton>},
    {501, 505, MakeLamp},
    {701, 701, MakeToneNameField},
    {801, 806, MakeTextControl},
    {901, 923, MakeSwitch},
    {1001, 1005, MakeSelector},
    {1101, 1102, MakeLevelMeter},
    {1201, 1201, MakeToneList},
    {1401, 1403, MakePopupTextButton},
    {2000, 2000, MakeStaticLabel},
};

}  // namespace

// Both ends of a range belong to it, and the first match wins, so keep the ranges apart. 408 falls
// in 406..413 and makes a CSkinButton; 430 lies between two rows and gives null. The pointer leads
// into the static table and stays valid.
const ControlMakerRow* FindControlMaker(int32_t code) {
  for (const ControlMakerRow& row : kControlMakers) {
    if (code >= row.firstCode && code <= row.lastCode) return &row;
  }
  return nullptr;
}

// Panels can call this for the usual codes and build their special ones themselves, as the about
// panel does with its labels.
CSkinControl* MakeLayoutControl(const LayoutRecord& record) {
  const ControlMakerRow* row = FindControlMaker(record.type);
  if (row == nullptr || row->make == nullptr) return nullptr;
  return row->make(record);
}
