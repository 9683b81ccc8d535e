#pragma once
#include <cstdint>

// The control type codes of the layout records, one name per code. A code
// picks the control's class and, within its family (the hundreds), the row of
// the family's style table; each style table starts with an empty row at the
// family's base code. Each code is named after the skin bitmap it draws or
// the class it makes.
// The enumeration is plain (unscoped) so that a code reads as itself in a
// switch over a record's type: case ControlType::CloseButton.
namespace ControlType {
enum Code : int32_t {
  // Knobs (CSkinKnob).
  KnobBase = 100,
  LightKnob = 101,
  BlueKnob = 102,

  // Faders (CSkinSlider).
  FaderBase = 300,
  VerticalFader = 301,
  HorizontalFader = 302,

  // Buttons: CSkinButton and the classes derived from it.
  ButtonBase = 400,
  EffectEditButton = 401,  // opens the chorus or the reverb panel
  PartEditButton = 402,
  BrowseButton = 403,  // opens the tone browser
  HelpButton = 404,
  EffectSwitchButton = 405,  // CCycleButton: an effect on or off
  ResetButton = 406,         // also the part edit panel's scale tune button
  DropdownButton = 407,      // has a style row; no layout uses it
  OpenButton = 408,          // opens a panel from the main page
  ArrowDownButton = 409,
  ArrowUpButton = 410,
  OkButton = 411,
  SetButton = 412,
  CancelButton = 413,
  CloseButton = 414,
  PlayButton = 415,   // CMomentaryButton, CMessageButton in the template panel
  StoreButton = 416,  // CToneStoreButton, CEffectStoreButton in the effect panels
  OnOffButton = 417,  // CCycleButton, CKeyFollowButton for the rhythm key selection by playing
  // CScaleKeyButton: the black keys and the three shapes of white key (as C
  // and F, as D, G and A, as E and B).
  ScaleKeyBlack = 418,
  ScaleKeyC = 419,
  ScaleKeyD = 420,
  ScaleKeyE = 421,
  StereoButton = 422,  // CFlipButton
  SmallResetButton = 423,
  LoadButton = 424,
  SaveButton = 425,
  MapMenuButton = 426,  // CMenuButton
  MapSaveButton = 427,
  AboutButton = 428,
  CheckBox = 429,  // CStepButton

  // Lamps: CSkinLamp, CActivityLamp, CPeakLamp.
  LampBase = 500,
  EffectLamp = 501,
  ActivityLamp = 502,
  MasterPeakLamp = 503,
  PartPeakLamp = 504,
  ModifiedLamp = 505,

  ToneNameBase = 700,
  ToneNameField = 701,

  // Value texts: CParamText and the classes derived from it.
  TextBase = 800,
  PushedValueText = 801,
  CountDisplay = 802,
  BankLabelText = 803,
  ProgramNumberText = 804,
  ParamValueText = 805,
  NameText = 806,

  // Switches (CSkinSwitch; CLocalSwitch where a panel keeps the value itself).
  SwitchBase = 900,
  PartToneGroupSwitch = 901,  // 901 + p: part p's own face
  LastPartToneGroupSwitch = 916,
  PresetUserSwitch = 917,
  BankTabs = 918,
  ReverbTypeSwitch = 919,
  ChorusDelaySwitch = 920,
  FilterTypeSwitch = 921,
  OutputPairSwitch = 922,
  TemplatePictures = 923,

  // Selectors: CSpinValueBox and the classes derived from it.
  SelectorBase = 1000,
  PartSelector = 1001,
  NarrowSpinBox = 1002,
  SpinBox = 1003,
  WideSpinBox = 1004,
  RhythmKeySelector = 1005,

  // Level meters (CLevelMeter).
  MeterBase = 1100,
  MasterMeter = 1101,
  PartMeter = 1102,

  ToneListBase = 1200,
  ToneList = 1201,

  // Not controls: the pages of a paged panel, from kPageSets.
  PageSetBase = 1300,
  EffectPages = 1301,
  SettingsPages = 1302,

  // Text buttons that pop a menu: CPopupTextButton and the classes derived from it.
  PopupTextBase = 1400,
  EffectPresetButton = 1401,
  TemperamentButton = 1402,
  TemplateNameButton = 1403,

  StaticLabel = 2000,
};
}  // namespace ControlType
