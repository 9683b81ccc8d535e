#include "editor/PartEditLayout.h"

#include <array>
#include <cstddef>

#include "common/ParamCatalogue.h"

namespace {

constexpr int32_t kStereoFlip = 422;
constexpr int32_t kMomentary = 415;
// Both play while the button is held.
constexpr uint32_t kPhrasePreview = MakeParamId(kGroupEditorCommand, EditorCommand::PhrasePreview);
constexpr uint32_t kRhythmKeyPreview = MakeParamId(kGroupEditorCommand, EditorCommand::PreviewNote);

// The header and mixer strip; the rhythm page has them too, without "Stereo"
// and with the key preview in place of the phrase preview.
constexpr LayoutRecord kHeaderRows[] = {
    {1001, 7, 34, MakeParamId(kGroupPart, PartParam::ShowPart), 0, 0, 15},
    {803, 85, 42, MakeParamId(kGroupPart, PartParam::BankLabel), 0, 0, 0},
    {804, 85, 48, MakeParamId(kGroupPart, PartParam::ProgramShown), 0, 1, 128},
    {505, 105, 42, MakeParamId(kGroupPart, PartParam::Modified), 0, 0, 1},
    {701, 115, 42, MakeParamId(kGroupPart, PartParam::Name), 0, 0, 0},  // the tone name, which pops the tone menu
    {kStereoFlip, 251, 42, MakeParamId(kGroupPart, PartParam::Stereo), 0, 0, 2},
    {410, 296, 34, MakeParamId(kGroupPart, PartParam::ToneInc), 0, 0, 0},
    {409, 296, 47, MakeParamId(kGroupPart, PartParam::ToneDec), 0, 0, 0},
    {403, 314, 37, MakeParamId(kGroupEditorCommand, EditorCommand::ToneBrowserPanel), 0, 0, 0},
    {kMomentary, 340, 41, kPhrasePreview, 0, 0, 1},
    // Stores the tone in a user slot.
    {416, 387, 41, MakeParamId(kGroupEditorCommand, EditorCommand::UserTonesChanged), 0, 0, 0},
    {414, 408, 14, MakeParamId(kGroupEditorCommand, EditorCommand::ClosePanel), 0, 0, 0},
    {502, 13, 72, MakeParamId(kGroupMeters, MeterParam::MidiActivity), 0, 0, 1},
    {302, 83, 74, MakeParamId(kGroupPart, PartParam::Volume), 0, 0, 127},
    {1002, 53, 76, MakeParamId(kGroupPart, PartParam::Volume), 0, 0, 127},
    {1102, 80, 68, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 0, 500},
    {504, 202, 67, MakeParamId(kGroupMeters, MeterParam::PartLevel), 0, 0, 504},  // the peak lamp reads the level meter
    {102, 225, 63, MakeParamId(kGroupPart, PartParam::Pan), 0, -63, 63},
    {1002, 257, 79, MakeParamId(kGroupPart, PartParam::Pan), 0, -63, 63},
    {101, 291, 63, MakeParamId(kGroupPart, PartParam::ReverbSend), 0, 0, 127},
    {1002, 323, 79, MakeParamId(kGroupPart, PartParam::ReverbSend), 0, 0, 127},
    {101, 358, 63, MakeParamId(kGroupPart, PartParam::ChorusSend), 0, 0, 127},
    {1002, 390, 79, MakeParamId(kGroupPart, PartParam::ChorusSend), 0, 0, 127},
};
constexpr size_t kHeaderCount = std::size(kHeaderRows);

constexpr LayoutRecord kToneRows[] = {
    {417, 32, 133, MakeParamId(kGroupPart, PartParam::SoloSwitch), 0, 0, 1},
    {417, 72, 133, MakeParamId(kGroupPart, PartParam::SoloRetrigger), 0, 0, 1},
    {102, 130, 126, MakeParamId(kGroupPart, PartParam::VelSwitchSens), 0, -63, 63},
    {1003, 129, 155, MakeParamId(kGroupPart, PartParam::VelSwitchSens), 0, -63, 63},
    {102, 190, 126, MakeParamId(kGroupPart, PartParam::EnvAttack), 0, -63, 63},
    {1002, 193, 155, MakeParamId(kGroupPart, PartParam::EnvAttack), 0, -63, 63},
    {102, 230, 126, MakeParamId(kGroupPart, PartParam::EnvDecay), 0, -63, 63},
    {1002, 233, 155, MakeParamId(kGroupPart, PartParam::EnvDecay), 0, -63, 63},
    {102, 270, 126, MakeParamId(kGroupPart, PartParam::EnvRelease), 0, -63, 63},
    {1002, 273, 155, MakeParamId(kGroupPart, PartParam::EnvRelease), 0, -63, 63},
    {102, 330, 126, MakeParamId(kGroupPart, PartParam::VelAttackSens), 0, -63, 63},
    {1002, 333, 155, MakeParamId(kGroupPart, PartParam::VelAttackSens), 0, -63, 63},
    {102, 370, 126, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
    {1002, 373, 155, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
    {102, 50, 192, MakeParamId(kGroupPart, PartParam::Character), 0, -36, 36},
    {1002, 52, 221, MakeParamId(kGroupPart, PartParam::Character), 0, -36, 36},
    {102, 130, 192, MakeParamId(kGroupPart, PartParam::FilterCutoff), 0, -63, 63},
    {1002, 131, 221, MakeParamId(kGroupPart, PartParam::FilterCutoff), 0, -63, 63},
    {102, 170, 192, MakeParamId(kGroupPart, PartParam::FilterResonance), 0, -63, 63},
    {1002, 171, 221, MakeParamId(kGroupPart, PartParam::FilterResonance), 0, -63, 63},
    {417, 239, 199, MakeParamId(kGroupPart, PartParam::EqSwitch), 0, 0, 1},
    {102, 278, 192, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {1002, 281, 221, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {102, 318, 192, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {1002, 321, 221, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {102, 358, 192, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {1002, 361, 221, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {102, 30, 258, MakeParamId(kGroupPart, PartParam::FineTuning), 0, -50, 50},
    {1002, 32, 287, MakeParamId(kGroupPart, PartParam::FineTuning), 0, -50, 50},
    {102, 70, 258, MakeParamId(kGroupPart, PartParam::CoarseTuning), 0, -48, 48},
    {1002, 71, 287, MakeParamId(kGroupPart, PartParam::CoarseTuning), 0, -48, 48},
    {102, 149, 258, MakeParamId(kGroupPart, PartParam::VibratoRate), 0, -63, 63},
    {1002, 152, 287, MakeParamId(kGroupPart, PartParam::VibratoRate), 0, -63, 63},
    {102, 199, 258, MakeParamId(kGroupPart, PartParam::VibratoDepth), 0, -63, 63},
    {1002, 202, 287, MakeParamId(kGroupPart, PartParam::VibratoDepth), 0, -63, 63},
    {102, 249, 258, MakeParamId(kGroupPart, PartParam::VibratoDelay), 0, -63, 63},
    {1002, 252, 287, MakeParamId(kGroupPart, PartParam::VibratoDelay), 0, -63, 63},
    {102, 330, 258, MakeParamId(kGroupPart, PartParam::RandModRate), 0, -63, 63},
    {1002, 331, 287, MakeParamId(kGroupPart, PartParam::RandModRate), 0, -63, 63},
    {102, 370, 258, MakeParamId(kGroupPart, PartParam::RandModDepth), 0, -63, 63},
    {1002, 373, 287, MakeParamId(kGroupPart, PartParam::RandModDepth), 0, -63, 63},
    {417, 31, 331, MakeParamId(kGroupPart, PartParam::PortamentoSw), 0, 0, 1},
    {101, 70, 324, MakeParamId(kGroupPart, PartParam::PortamentoTime), 0, 0, 127},
    {1002, 73, 353, MakeParamId(kGroupPart, PartParam::PortamentoTime), 0, 0, 127},
    {102, 134, 324, MakeParamId(kGroupPart, PartParam::PanKeyfollow), 0, -10, 10},
    {1002, 137, 353, MakeParamId(kGroupPart, PartParam::PanKeyfollow), 0, -10, 10},
    {101, 200, 324, MakeParamId(kGroupPart, PartParam::ModDepth), 0, 0, 127},
    {1002, 203, 353, MakeParamId(kGroupPart, PartParam::ModDepth), 0, 0, 127},
    {101, 267, 324, MakeParamId(kGroupPart, PartParam::BendRange), 0, 0, 24},
    {1002, 270, 353, MakeParamId(kGroupPart, PartParam::BendRange), 0, 0, 24},
    {406, 348, 329, MakeParamId(kGroupEditorCommand, EditorCommand::ScaleTunePanel), 0, 0, 0},
};

constexpr LayoutRecord kRhythmRows[] = {
    // The selected rhythm key.
    {1005, 16, 135, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstName), 0, kRhythmEditLowKey, kRhythmEditHighKey},
    {422, 144, 137, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstStereo), 0, 0, 2},
    // Selects the key by playing it.
    {417, 226, 133, MakeParamId(kGroupRhythmKey, RhythmKeyParam::KeyFollow), 0, kRhythmEditLowKey, kRhythmEditHighKey},
    {101, 23, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstLevel), 0, 0, 127},
    {1002, 25, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstLevel), 0, 0, 127},
    {102, 63, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstPan), 0, -63, 63},
    {1002, 65, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstPan), 0, -63, 63},
    {102, 103, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstCoarseTune), 0, -48, 48},
    {1002, 105, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstCoarseTune), 0, -48, 48},
    {102, 143, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstFineTune), 0, -50, 50},
    {1002, 145, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstFineTune), 0, -50, 50},
    {101, 182, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstRevSend), 0, 0, 127},
    {1002, 184, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstRevSend), 0, 0, 127},
    {101, 221, 195, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstChoSend), 0, 0, 127},
    {1002, 223, 224, MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstChoSend), 0, 0, 127},
    {417, 275, 133, MakeParamId(kGroupPart, PartParam::EqSwitch), 0, 0, 1},
    {102, 310, 126, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {1002, 312, 155, MakeParamId(kGroupPart, PartParam::LowGain), 0, -12, 12},
    {102, 347, 126, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {1002, 349, 155, MakeParamId(kGroupPart, PartParam::MidGain), 0, -12, 12},
    {102, 384, 126, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {1002, 386, 155, MakeParamId(kGroupPart, PartParam::HighGain), 0, -12, 12},
    {102, 329, 195, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
    {1002, 331, 224, MakeParamId(kGroupPart, PartParam::VelDynamicsSens), 0, -63, 63},
};

constexpr std::array<LayoutRecord, kToneEditRecordCount> BuildTonePage() {
  std::array<LayoutRecord, kToneEditRecordCount> records{};
  size_t n = 0;
  for (const LayoutRecord& record : kHeaderRows) records[n++] = record;
  for (const LayoutRecord& record : kToneRows) records[n++] = record;
  return records;
}

constexpr std::array<LayoutRecord, kRhythmEditRecordCount> BuildRhythmPage() {
  std::array<LayoutRecord, kRhythmEditRecordCount> records{};
  size_t n = 0;
  for (LayoutRecord record : kHeaderRows) {
    if (record.type == kStereoFlip) continue;
    if (record.type == kMomentary) record.id = kRhythmKeyPreview;
    records[n++] = record;
  }
  for (const LayoutRecord& record : kRhythmRows) records[n++] = record;
  return records;
}

static_assert(kHeaderCount + std::size(kToneRows) == kToneEditRecordCount);
static_assert(kHeaderCount - 1 + std::size(kRhythmRows) == kRhythmEditRecordCount);

constexpr auto kTonePageRecords = BuildTonePage();
constexpr auto kRhythmPageRecords = BuildRhythmPage();

}  // namespace

const LayoutHeader kToneEditLayout = {2, 433, kTonePageRecords.data(), kToneEditRecordCount};
const LayoutHeader kRhythmEditLayout = {3, 432, kRhythmPageRecords.data(), kRhythmEditRecordCount};
