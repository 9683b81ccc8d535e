#include "common/ParamCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/controller/ModelFixture.h"

namespace {

class ParamCatalogueTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    controller().GetPart(static_cast<int>(kRhythmPart)).SelectTone(nullptr, &kit, nullptr);
  }

  // The identifier of a row: part parameters on a part holding a patch, rhythm
  // keys on one holding a rhythm set.
  static ParamId IdOf(uint32_t group, uint32_t number) {
    switch (group) {
      case kGroupPart:
      case kGroupScaleTune:
      case kGroupOutputAssign: return MakeParamId(group, number, kTonePart);
      case kGroupRhythmKey: return MakeParamId(group, number, kRhythmPart, kKey);
      default: return MakeParamId(group, number);
    }
  }

  // Chorus rows exist only while their type is selected.
  void SelectChorusTypeOf(const ParamInfo& row) {
    const uint32_t n = row.number;
    const bool chorus = n >= ChorusParam::PreDly && n <= ChorusParam::CutoffFreq;
    const bool delay = n >= ChorusParam::DelayTimeLeft && n <= ChorusParam::DelayHfDamp;
    if (chorus || delay) model().SetChorusParam(ChorusParam::Type, chorus ? 1 : 2, kNotifyReportOnly);
  }

  int32_t SetAndRead(ParamId id, int32_t value) {
    model().SetParam(id, value, kNotifyAll);
    return model().GetParam(id);
  }

  static constexpr uint32_t kTonePart = 2;
  static constexpr uint32_t kRhythmPart = 9;
  static constexpr uint32_t kKey = 60;
  CRhythmSet kit;
};

struct Group {
  uint32_t group;
  const ParamInfo* rows;
  size_t count;
};

template <size_t N>
constexpr Group GroupOf(uint32_t group, const ParamInfo (&rows)[N]) {
  return {group, rows, N};
}

const Group kGroups[] = {
    GroupOf(kGroupSystem, kSystemParamInfo),
    GroupOf(kGroupPart, kPartParamInfo),
    GroupOf(kGroupRhythmKey, kRhythmKeyParamInfo),
    GroupOf(kGroupScaleTune, kScaleTuneParamInfo),
    GroupOf(kGroupReverb, kReverbParamInfo),
    GroupOf(kGroupChorus, kChorusParamInfo),
    GroupOf(kGroupOutputAssign, kOutputAssignParamInfo),
};

// Ranges these fixtures cannot read back as they are set: bank selects move
// only the bank register, a program needs a filled library slot, the fine
// tuning reads back within -50..50, the stereo switches need a two-wave tone,
// and no setting selects the reverb type that the type-1 values belong to.
bool ReadsBackAsSet(uint32_t group, uint32_t number) {
  switch (group) {
    case kGroupPart:
      return number != PartParam::BankSelectMsb && number != PartParam::BankSelectLsb && number != PartParam::Program &&
             number != PartParam::FineTuning && number != PartParam::Stereo;
    case kGroupRhythmKey: return number != RhythmKeyParam::InstStereo;
    case kGroupReverb: return number < ReverbParam::Type1Character || number > ReverbParam::Type1DelayFeedback;
    default: return true;
  }
}

// The reverb's block values reach the algorithms unchecked.
bool GuardsItsRange(uint32_t group, uint32_t number) {
  return group != kGroupReverb || number < ReverbParam::PreDly || number > ReverbParam::HfDampGain;
}

TEST_F(ParamCatalogueTest, EveryRangeIsWhatTheModelStoresAndOnePastAnEndKeepsTheEnd) {
  int checked = 0;
  for (const Group& g : kGroups) {
    for (size_t i = 0; i < g.count; ++i) {
      const ParamInfo& row = g.rows[i];
      if (!row.HasRange() || !ReadsBackAsSet(g.group, row.number)) continue;
      SelectChorusTypeOf(row);
      const ParamId id = IdOf(g.group, row.number);
      EXPECT_EQ(SetAndRead(id, row.min), row.min) << std::hex << id;
      if (GuardsItsRange(g.group, row.number)) {
        EXPECT_EQ(SetAndRead(id, row.min - 1), row.min) << std::hex << id << ": below the range";
      }
      EXPECT_EQ(SetAndRead(id, row.max), row.max) << std::hex << id;
      if (GuardsItsRange(g.group, row.number)) {
        EXPECT_EQ(SetAndRead(id, row.max + 1), row.max) << std::hex << id << ": above the range";
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The model runs four commands itself and broadcasts 3-14, 16-21 and 27-35
// for the panels; every other number does nothing at all.
TEST_F(ParamCatalogueTest, TheModelBroadcastsExactlyThePanelCommands) {
  const std::vector<uint32_t> modelCommands = {EditorCommand::ResetAllParts, EditorCommand::PreviewNote,
                                               EditorCommand::ResetAll, EditorCommand::PhrasePreview};
  for (uint32_t command = 0; command < 64; ++command) {
    if (std::find(modelCommands.begin(), modelCommands.end(), command) != modelCommands.end()) continue;
    const bool panel =
        (command >= 3 && command <= 14) || (command >= 16 && command <= 21) || (command >= 27 && command <= 35);
    const ParamId id = MakeParamId(kGroupEditorCommand, command, 1, 2);
    listener.params.clear();
    EXPECT_EQ(model().SetParam(id, 1, kNotifyReportOnly), panel ? 1 : 0) << command;
    EXPECT_EQ(listener.params, panel ? std::vector<uint32_t>{id} : std::vector<uint32_t>{}) << command;
  }
}

}  // namespace
