#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/ParamId.h"

// The parameter numbers of every ParamId group, one name per number, and per
// group a table of each parameter's name (as the host and the map listing show
// it, "%s" standing for the part suffix) and the range its setter takes.
// The enumerations are plain (unscoped) so that a number reads as itself in a
// switch over a ParamId's number field: case PartParam::Volume.

// Group 0.
namespace SystemParam {
enum Number : uint32_t {
  MasterVolume = 0,
  MasterTuning = 1,  // in 0.1 Hz
  MasterKeyShift = 2,
  PolyphonyLimit = 3,
  VoicesInUse = 4,  // read only
  PeakVoices = 5,   // read only
  ScaleTuningSwitch = 6,
  RecordPanelOperations = 7,  // the control-change map manager's output mode
  EnablePhrasePreview = 8,
  LightLoadMode = 9,
  ToneRemain = 10,
};
// The values of RecordPanelOperations: where an edit in the editor is echoed.
enum RecordMode : int32_t {
  kRecordNothing = 0,
  kRecordControlChange = 1,   // as the control-change message mapped to the parameter
  kRecordHostAutomation = 2,  // as host automation of the host parameter bound to it
};
}  // namespace SystemParam

// Group 1, 0x01nnpp00.
namespace PartParam {
enum Number : uint32_t {
  Name = 0,  // text only
  ReceiveChannel = 1,
  BankSelectMsb = 2,
  BankSelectLsb = 3,
  Program = 4,
  ProgramShown = 5,  // the program, 1-based; read only
  ShowPart = 6,      // a request to the editor to show the part
  Volume = 7,
  Pan = 8,
  ChorusSend = 9,
  ReverbSend = 10,
  FilterCutoff = 11,
  FilterResonance = 12,
  Character = 13,
  EqSwitch = 14,
  LowGain = 15,
  MidGain = 16,
  MidFrequency = 17,
  MidQ = 18,
  HighGain = 19,
  EnvAttack = 20,
  EnvDecay = 21,
  EnvRelease = 22,
  VibratoRate = 23,
  VibratoDepth = 24,
  VibratoDelay = 25,
  CoarseTuning = 26,
  FineTuning = 27,
  PortamentoSw = 28,
  PortamentoTime = 29,
  SoloSwitch = 30,
  ModDepth = 31,
  ModRate = 32,  // the vibrato rate under a second number
  TremoloDepth = 33,
  TremoloRate = 34,
  BendRange = 35,
  VelDynamicsSens = 36,
  VelCurve = 37,
  PartOn = 38,
  Modified = 39,   // the part's settings changed since they were loaded or stored
  EqChanged = 40,  // a notification only: the part's equaliser changed
  BankLabel = 41,  // text only
  ToneGroup = 42,
  Category = 43,
  SoloRetrigger = 44,
  VelSwitchSens = 45,
  VelAttackSens = 46,
  RandModRate = 47,
  RandModDepth = 48,
  PanKeyfollow = 49,
  Stereo = 50,
  KeyRangeLow = 51,
  KeyRangeHigh = 52,
  ToneInc = 53,
  ToneDec = 54,
};
inline constexpr uint32_t kLast = ToneDec;
}  // namespace PartParam

// Group 2, 0x02nnppkk: keys 21..108 of a part's rhythm set.
namespace RhythmKeyParam {
enum Number : uint32_t {
  InstName = 0,  // text only
  InstLevel = 1,
  InstPan = 2,
  InstCoarseTune = 3,
  InstFineTune = 4,
  InstRevSend = 5,
  InstChoSend = 6,
  KeyFollow = 7,  // the editor's key selection by playing; holds no value
  InstStereo = 8,
};
}  // namespace RhythmKeyParam

// Group 3, 0x03nnpp00: a part's offset of each note of the scale, C first.
namespace ScaleTuneParam {
enum Number : uint32_t {
  C = 0,
  CSharp = 1,
  D = 2,
  EFlat = 3,
  E = 4,
  F = 5,
  FSharp = 6,
  G = 7,
  GSharp = 8,
  A = 9,
  BFlat = 10,
  B = 11,
  TemperamentApplied = 13,  // a notification only
};
inline constexpr uint32_t kNoteCount = 12;
}  // namespace ScaleTuneParam

// Group 4, 0x04nn0000.
namespace ReverbParam {
enum Number : uint32_t {
  Switch = 0,
  Level = 1,
  Type = 2,
  PresetName = 3,  // text only
  // The block of type 1, which no setting selects.
  Type1Character = 4,
  Type1Time = 5,
  Type1Damping = 6,
  Type1DelayFeedback = 7,
  PreDly = 8,
  Time = 9,
  Size = 10,
  HighCut = 11,
  Density = 12,
  Diffusion = 13,
  LfDampFreq = 14,
  LfDampGain = 15,
  HfDampFreq = 16,
  HfDampGain = 17,
  Preset = 18,
  PresetEdited = 19,
};
}  // namespace ReverbParam

// Group 5, 0x05nn0000: 5..11 exist while the type is the chorus, 12..19 while it is the delay.
namespace ChorusParam {
enum Number : uint32_t {
  Switch = 0,
  ReverbSendLevel = 1,
  Level = 2,
  Type = 3,
  PresetName = 4,  // text only
  PreDly = 5,
  Rate = 6,
  Depth = 7,
  Phase = 8,
  Feedback = 9,
  FilterType = 10,
  CutoffFreq = 11,
  DelayTimeLeft = 12,
  DelayTimeCenter = 13,
  DelayTimeRight = 14,
  DelayLevelLeft = 15,
  DelayLevelCenter = 16,
  DelayLevelRight = 17,
  DelayFeedback = 18,
  DelayHfDamp = 19,
  Preset = 20,
  PresetEdited = 21,
};
}  // namespace ChorusParam

// Groups 6 and 7.
namespace SimpleReverbParam {
enum Number : uint32_t { Type = 0, Time = 1 };
}  // namespace SimpleReverbParam
namespace SimpleChorusParam {
enum Number : uint32_t { Type = 0, Rate = 1, Depth = 2, Feedback = 3 };
}  // namespace SimpleChorusParam

// Group 8, 0x08nnppkk: set only. The model carries out four; it broadcasts
// the others for the editor's panels to act on.
namespace EditorCommand {
enum Number : uint32_t {
  ResetAllParts = 0,
  PreviewNote = 2,  // key kk on part pp: value not 0 plays it, 0 releases it
  HelpDocument = 3,
  Reserved4 = 4,  // broadcast like a panel command; no panel acts on it
  SettingsPanel = 5,
  ClosePanel = 6,
  PartEditPanel = 7,
  AboutPanel = 8,
  // The tone store button's command; broadcast whenever the user tones
  // change, so that every editor rebuilds its tone menus.
  UserTonesChanged = 9,
  ScaleTunePanel = 10,
  LoadReverbPresets = 11,
  SaveReverbPresets = 12,
  LoadChorusPresets = 13,
  SaveChorusPresets = 14,
  Reserved16 = 16,  // broadcast like a panel command; no panel acts on it
  ToneBrowserPanel = 17,
  TemplatePanel = 18,
  OutputAssignPanel = 19,
  ReverbPanel = 20,
  ChorusPanel = 21,
  ResetAll = 22,       // the master, the parts and the effects to their start state
  PhrasePreview = 23,  // on part pp: value >= 1 starts it, below 1 stops it
  DemoRecording = 24,  // posted straight to the template panel
  BankLsb = 25,        // the tone browser's bank switches post these straight to it
  BankMsb = 26,
  KeepTone = 27,
  CancelTone = 28,
  // The tone browser takes the tone as its new snapshot; the template panel applies its template.
  Apply = 29,
  LoadUserTones = 30,
  SaveUserTones = 31,
  LoadPerformance = 32,
  SavePerformance = 33,
  ControlChangeMapMenu = 34,  // the preset maps, and "File", which loads a map file
  SaveControlChangeMap = 35,
};

// The commands the model only broadcasts.
// clang-format off
inline constexpr Number kPanelCommands[] = {
    HelpDocument,      Reserved4,         SettingsPanel,     ClosePanel,        PartEditPanel,
    AboutPanel,        UserTonesChanged,  ScaleTunePanel,    LoadReverbPresets, SaveReverbPresets,
    LoadChorusPresets, SaveChorusPresets, Reserved16,        ToneBrowserPanel,  TemplatePanel,
    OutputAssignPanel, ReverbPanel,       ChorusPanel,       KeepTone,          CancelTone,
    Apply,             LoadUserTones,     SaveUserTones,     LoadPerformance,   SavePerformance,
    ControlChangeMapMenu, SaveControlChangeMap,
};
// clang-format on

constexpr bool IsPanelCommand(uint32_t command) {
  for (const Number panelCommand : kPanelCommands) {
    if (panelCommand == command) return true;
  }
  return false;
}
}  // namespace EditorCommand

// Group 10, 0x0Annpp00: get only; every read clears what it reads.
namespace MeterParam {
enum Number : uint32_t {
  MasterLevelLeft = 0,
  MasterLevelRight = 1,
  MasterPeakLeft = 2,
  MasterPeakRight = 3,
  PartLevel = 4,
  PartPeak = 5,
  ChorusSendLevel = 6,
  ReverbSendLevel = 7,
  MidiActivity = 8,  // the editor's activity lamps; the model reads no value for it
};
}  // namespace MeterParam

// Group 14, 0x0Ennpp00.
namespace OutputAssignParam {
enum Number : uint32_t {
  MultiOutput = 0,
  ResetOutputs = 1,  // set only
  PartOutput = 2,    // the output pair 0..3 of part pp
};
}  // namespace OutputAssignParam

// ---------------------------------------------------------------------------
// Names and ranges

struct ParamInfo {
  uint32_t number;
  // The name as CParamNamer gives it; nullptr for a parameter without one.
  const char* name;
  // The values the setter takes (clamping or refusing the others); an empty
  // range (min above max) for a parameter without one.
  int32_t min;
  int32_t max;

  constexpr ParamInfo(uint32_t n, const char* nameFormat, int32_t low, int32_t high)
      : number(n), name(nameFormat), min(low), max(high) {}
  constexpr explicit ParamInfo(uint32_t n, const char* nameFormat = nullptr)
      : number(n), name(nameFormat), min(1), max(0) {}

  constexpr bool HasRange() const { return min <= max; }
  constexpr bool Contains(int32_t value) const { return value >= min && value <= max; }
  constexpr int32_t Clamp(int32_t value) const { return value < min ? min : (value > max ? max : value); }
};

inline constexpr ParamInfo kSystemParamInfo[] = {
    {SystemParam::MasterVolume, "Master Volume", 0, 127},
    {SystemParam::MasterTuning, "Master Tuning", 4153, 4662},
    {SystemParam::MasterKeyShift, "Master Key Shift", -24, 24},
    {SystemParam::PolyphonyLimit, "Polyphony Limit", 1, 128},
    ParamInfo{SystemParam::VoicesInUse},
    ParamInfo{SystemParam::PeakVoices},
    {SystemParam::ScaleTuningSwitch, "Scale Tuning Switch", 0, 1},
    {SystemParam::RecordPanelOperations, nullptr, 0, 2},
    {SystemParam::EnablePhrasePreview, nullptr, 0, 1},
    {SystemParam::LightLoadMode, nullptr, 0, 1},
    {SystemParam::ToneRemain, nullptr, 0, 1},
};

inline constexpr ParamInfo kPartParamInfo[] = {
    ParamInfo{PartParam::Name},
    {PartParam::ReceiveChannel, nullptr, 0, 16},  // 16: off
    {PartParam::BankSelectMsb, nullptr, 0, 127},
    {PartParam::BankSelectLsb, nullptr, 0, 127},
    {PartParam::Program, nullptr, 0, 127},
    ParamInfo{PartParam::ProgramShown},
    ParamInfo{PartParam::ShowPart},
    {PartParam::Volume, "Volume %s", 0, 127},
    {PartParam::Pan, "Pan %s", -63, 63},
    {PartParam::ChorusSend, "Chorus Send %s", 0, 127},
    {PartParam::ReverbSend, "Reverb Send %s", 0, 127},
    {PartParam::FilterCutoff, "Filter Cutoff %s", -63, 63},
    {PartParam::FilterResonance, "Filter Resonance %s", -63, 63},
    {PartParam::Character, "Character %s", -36, 36},
    {PartParam::EqSwitch, "EQ Switch %s", 0, 1},
    {PartParam::LowGain, "Low Gain %s", -12, 12},
    {PartParam::MidGain, "Mid Gain %s", -12, 12},
    {PartParam::MidFrequency, "Mid Frequency %s", 0, 16},
    {PartParam::MidQ, "Mid Q %s", 0, 4},
    {PartParam::HighGain, "High Gain %s", -12, 12},
    {PartParam::EnvAttack, "Env. Attack %s", -63, 63},
    {PartParam::EnvDecay, "Env. Decay %s", -63, 63},
    {PartParam::EnvRelease, "Env. Release %s", -63, 63},
    {PartParam::VibratoRate, "Vibrato Rate%s", -63, 63},
    {PartParam::VibratoDepth, "Vibrato Depth %s", -63, 63},
    {PartParam::VibratoDelay, "Vibrato Delay %s", -63, 63},
    {PartParam::CoarseTuning, "Coarse Tuning %s", -48, 48},
    {PartParam::FineTuning, "Fine Tuning %s", -100, 100},  // reads back within -50..50
    {PartParam::PortamentoSw, "Portamento Sw %s", 0, 1},
    {PartParam::PortamentoTime, "Portamento Time %s", 0, 127},
    {PartParam::SoloSwitch, "Solo Switch %s", 0, 1},
    {PartParam::ModDepth, "Mod. Depth %s", 0, 127},
    {PartParam::ModRate, "Mod. Rate %s", -63, 63},
    {PartParam::TremoloDepth, "Tremolo Depth %s", -63, 63},
    {PartParam::TremoloRate, "Tremolo Rate %s", -63, 63},
    {PartParam::BendRange, "Bend Range %s", 0, 24},
    {PartParam::VelDynamicsSens, "Vel. Dinamics Sens %s", -63, 63},
    {PartParam::VelCurve, "Vel. Curve %s", -2, 2},
    {PartParam::PartOn, nullptr, 0, 1},
    ParamInfo{PartParam::Modified},
    ParamInfo{PartParam::EqChanged},
    ParamInfo{PartParam::BankLabel},
    ParamInfo{PartParam::ToneGroup},
    ParamInfo{PartParam::Category},
    {PartParam::SoloRetrigger, "Solo Retrigger %s", 0, 1},
    {PartParam::VelSwitchSens, "Vel. Switch Sens %s", -63, 63},
    {PartParam::VelAttackSens, "Vel. Attack Sens %s", -63, 63},
    {PartParam::RandModRate, "Rand Mod Rate %s", -63, 63},
    {PartParam::RandModDepth, "Rand Mod Depth %s", -63, 63},
    {PartParam::PanKeyfollow, "Pan Keyfollow %s", -10, 10},
    {PartParam::Stereo, "Stereo %s", 1, 2},  // 1 stereo off, 2 on
    ParamInfo{PartParam::KeyRangeLow},
    ParamInfo{PartParam::KeyRangeHigh},
    ParamInfo{PartParam::ToneInc, "Tone Inc. %s"},
    ParamInfo{PartParam::ToneDec, "Tone Dec. %s"},
};

inline constexpr ParamInfo kRhythmKeyParamInfo[] = {
    ParamInfo{RhythmKeyParam::InstName},
    {RhythmKeyParam::InstLevel, "Inst. Level %s", 0, 127},
    {RhythmKeyParam::InstPan, "Inst. Pan %s", -64, 63},
    {RhythmKeyParam::InstCoarseTune, "Inst. Coarse Tune %s", -48, 48},
    {RhythmKeyParam::InstFineTune, "Inst. Fine Tune %s", -50, 50},
    {RhythmKeyParam::InstRevSend, "Inst. Rev Send %s", 0, 127},
    {RhythmKeyParam::InstChoSend, "Inst. Cho Send %s", 0, 127},
    ParamInfo{RhythmKeyParam::KeyFollow},
    {RhythmKeyParam::InstStereo, "Inst. Stereo %s", 1, 2},
};

// Values outside -63..63 are clamped.
inline constexpr ParamInfo kScaleTuneParamInfo[] = {
    {ScaleTuneParam::C, "Scale Tune C  %s", -63, 63},      {ScaleTuneParam::CSharp, "Scale Tune C# %s", -63, 63},
    {ScaleTuneParam::D, "Scale Tune D  %s", -63, 63},      {ScaleTuneParam::EFlat, "Scale Tune Eb %s", -63, 63},
    {ScaleTuneParam::E, "Scale Tune E  %s", -63, 63},      {ScaleTuneParam::F, "Scale Tune F  %s", -63, 63},
    {ScaleTuneParam::FSharp, "Scale Tune F# %s", -63, 63}, {ScaleTuneParam::G, "Scale Tune G  %s", -63, 63},
    {ScaleTuneParam::GSharp, "Scale Tune G# %s", -63, 63}, {ScaleTuneParam::A, "Scale Tune A  %s", -63, 63},
    {ScaleTuneParam::BFlat, "Scale Tune Bb %s", -63, 63},  {ScaleTuneParam::B, "Scale Tune B  %s", -63, 63},
    ParamInfo{ScaleTuneParam::TemperamentApplied},
};

// The block values (8 to 17) pass unchecked to the algorithms, which ignore
// values outside these spans.
inline constexpr ParamInfo kReverbParamInfo[] = {
    {ReverbParam::Switch, "Reverb Switch", 0, 1},
    {ReverbParam::Level, "Reverb Level", 0, 127},
    {ReverbParam::Type, "Reverb Type", 2, 4},
    ParamInfo{ReverbParam::PresetName},
    {ReverbParam::Type1Character, nullptr, 0, 7},
    {ReverbParam::Type1Time, nullptr, 0, 127},
    {ReverbParam::Type1Damping, nullptr, 0, 17},
    {ReverbParam::Type1DelayFeedback, nullptr, 0, 127},
    {ReverbParam::PreDly, "Reverb Pre Dly", 0, 125},
    {ReverbParam::Time, "Reverb Time", 0, 127},
    {ReverbParam::Size, "Reverb Size", 1, 8},
    {ReverbParam::HighCut, "Reverb High Cut", 0, 20},
    {ReverbParam::Density, "Reverb Density", 0, 127},
    {ReverbParam::Diffusion, "Reverb Diffusion", 0, 127},
    {ReverbParam::LfDampFreq, "Reverb LF Damp Freq", 0, 19},
    {ReverbParam::LfDampGain, "Reverb LF Damp Gain", -36, 0},
    {ReverbParam::HfDampFreq, "Reverb HF Damp Freq", 0, 5},
    {ReverbParam::HfDampGain, "Reverb HF Damp Gain", -36, 0},
    {ReverbParam::Preset, "Reverb Preset", 0, 15},
    ParamInfo{ReverbParam::PresetEdited},
};

inline constexpr ParamInfo kChorusParamInfo[] = {
    {ChorusParam::Switch, "Chorus Switch", 0, 1},
    {ChorusParam::ReverbSendLevel, "Reverb Send Level", 0, 127},
    {ChorusParam::Level, "Chorus Level", 0, 127},
    {ChorusParam::Type, "Chorus Type", 1, 2},  // 1 chorus, 2 delay
    ParamInfo{ChorusParam::PresetName},
    {ChorusParam::PreDly, "Chorus Pre Dly", 0, 125},
    {ChorusParam::Rate, "Chorus Rate", 0, 127},
    {ChorusParam::Depth, "Chorus Depth", 0, 127},
    {ChorusParam::Phase, "Chorus Phase", 0, 90},
    {ChorusParam::Feedback, "Chorus Feedback", 0, 127},
    {ChorusParam::FilterType, "Chorus Filter Type", 0, 2},
    {ChorusParam::CutoffFreq, "Chorus Cutoff Freq", 0, 16},
    {ChorusParam::DelayTimeLeft, "Delay Time LEFT", 200, 1000},
    {ChorusParam::DelayTimeCenter, "Delay Time CENTER", 200, 1000},
    {ChorusParam::DelayTimeRight, "Delay Time RIGHT", 200, 1000},
    {ChorusParam::DelayLevelLeft, "Delay Level LEFT", 0, 127},
    {ChorusParam::DelayLevelCenter, "Delay Level CENTER", 0, 127},
    {ChorusParam::DelayLevelRight, "Delay Level RIGHT", 0, 127},
    {ChorusParam::DelayFeedback, "Delay Feedback", 0, 98},  // 49 is no feedback
    {ChorusParam::DelayHfDamp, "Delay HF Damp", 0, 17},
    {ChorusParam::Preset, "Chorus Preset", 0, 15},
    ParamInfo{ChorusParam::PresetEdited},
};

// They hold no values; the names are the ones they always had.
inline constexpr ParamInfo kSimpleReverbParamInfo[] = {
    ParamInfo{SimpleReverbParam::Type, "Reverb Type"},
    ParamInfo{SimpleReverbParam::Time, "Reverb Time"},
};
inline constexpr ParamInfo kSimpleChorusParamInfo[] = {
    ParamInfo{SimpleChorusParam::Type, "Chorsu Type"},
    ParamInfo{SimpleChorusParam::Rate, "Chorus Rate"},
    ParamInfo{SimpleChorusParam::Depth, "Chorus Depth"},
    ParamInfo{SimpleChorusParam::Feedback, "Chorus Feedback"},
};

inline constexpr ParamInfo kOutputAssignParamInfo[] = {
    {OutputAssignParam::MultiOutput, nullptr, 0, 1},
    ParamInfo{OutputAssignParam::ResetOutputs},
    {OutputAssignParam::PartOutput, nullptr, 0, 3},
};

namespace ParamCatalogueDetail {

// Lookups rely on one row per number, in the order of the numbers.
template <size_t N>
constexpr bool Ordered(const ParamInfo (&table)[N]) {
  for (size_t i = 1; i < N; ++i) {
    if (table[i - 1].number >= table[i].number) return false;
  }
  return true;
}

static_assert(Ordered(kSystemParamInfo) && Ordered(kPartParamInfo) && Ordered(kRhythmKeyParamInfo) &&
              Ordered(kScaleTuneParamInfo) && Ordered(kReverbParamInfo) && Ordered(kChorusParamInfo) &&
              Ordered(kSimpleReverbParamInfo) && Ordered(kSimpleChorusParamInfo) && Ordered(kOutputAssignParamInfo));

}  // namespace ParamCatalogueDetail

// The rows of a group; none for the groups without rows (editor commands,
// program names, meters).
struct ParamTable {
  const ParamInfo* rows;
  size_t count;
};

constexpr ParamTable ParamTableOf(uint32_t group) {
  switch (group) {
    case kGroupSystem: return {kSystemParamInfo, std::size(kSystemParamInfo)};
    case kGroupPart: return {kPartParamInfo, std::size(kPartParamInfo)};
    case kGroupRhythmKey: return {kRhythmKeyParamInfo, std::size(kRhythmKeyParamInfo)};
    case kGroupScaleTune: return {kScaleTuneParamInfo, std::size(kScaleTuneParamInfo)};
    case kGroupReverb: return {kReverbParamInfo, std::size(kReverbParamInfo)};
    case kGroupChorus: return {kChorusParamInfo, std::size(kChorusParamInfo)};
    case kGroupSimpleReverb: return {kSimpleReverbParamInfo, std::size(kSimpleReverbParamInfo)};
    case kGroupSimpleChorus: return {kSimpleChorusParamInfo, std::size(kSimpleChorusParamInfo)};
    case kGroupOutputAssign: return {kOutputAssignParamInfo, std::size(kOutputAssignParamInfo)};
    default: return {nullptr, 0};
  }
}

// The row of a parameter; nullptr for a number its group does not define.
inline const ParamInfo* FindParamInfo(uint32_t group, uint32_t number) {
  const ParamTable table = ParamTableOf(group);
  for (size_t i = 0; i < table.count; ++i) {
    if (table.rows[i].number == number) return &table.rows[i];
  }
  return nullptr;
}

// The name format of a parameter ("Volume %s"), nullptr for none.
inline const char* ParamNameFormat(uint32_t group, uint32_t number) {
  const ParamInfo* row = FindParamInfo(group, number);
  return row != nullptr ? row->name : nullptr;
}

// The row of a parameter as a value, for the setters that check its range
// (an empty range for a number its group does not define).
constexpr ParamInfo ParamRangeOf(uint32_t group, uint32_t number) {
  const ParamTable table = ParamTableOf(group);
  for (size_t i = 0; i < table.count; ++i) {
    if (table.rows[i].number == number) return table.rows[i];
  }
  return ParamInfo{number};
}
