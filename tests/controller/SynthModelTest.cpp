/*
 * Writes, reads and resets synthesizer parameters through one model interface and checks the
 * return code, the stored value and who is told about the change. A parameter id packs the group
 * in its top byte, then the number, the part, and a last byte for details such as a key.
 * Broadcasts collect in the listener and automation reports in the host; both lists accumulate, so
 * tests clear them before the step they measure. Out-of-range system values are clamped or ignored
 * yet return 1, while part mixer and output pair values outside their range are refused with 0.
 */
#include "controller/model/SynthModel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "controller/model/MeterReader.h"
#include "tests/controller/ModelFixture.h"

namespace {

constexpr ParamId System(uint32_t n) { return MakeParamId(kGroupSystem, n); }
// The part sits in the second-lowest byte, so PartParam(7, 0) is 0x01070000. That byte can hold
// numbers above 15, which is why the model has to check the part itself.
constexpr ParamId PartParam(uint32_t n, uint32_t part) { return MakeParamId(kGroupPart, n, part); }

class SynthModelTest : public ModelFixture {};

// Values beyond a limit land on it: a tuning of 5000 is stored as 4662 and 0 as 4153. The key
// shift (number 2) has just an in-range row, because it ignores a bad value instead of clamping
// it.
TEST_F(SynthModelTest, SystemParametersClampAndReport) {
  struct Case {
    uint32_t number;
    int32_t value;
    int32_t stored;
  };
  const Case cases[] = {
      {0, 200, 127}, {0, -5, 0},    {1, 5000, 4662}, {1, 0, 4153}, {3, 0, 1},
      {3, 500, 128}, {2, -24, -24}, {6, 7, 1},       {6, 0, 0},    {10, 2, 1},
  };
  for (const Case& c : cases) {
    listener.params.clear();
    EXPECT_EQ(model().SetParam(System(c.number), c.value, kNotifyAll), 1) << c.number;
    EXPECT_EQ(model().GetParam(System(c.number)), c.stored) << c.number << " set to " << c.value;
    EXPECT_EQ(listener.Count(System(c.number)), 1) << c.number;
  }
  // These expectations depend on the row order: the last volume row (-5) and the last tuning row
  // (0) leave both settings at their lower limits.
  EXPECT_EQ(master().GetVolume(), 0u);
  EXPECT_EQ(master().GetTuneHz(), 4153u);
}

// A refused key shift still goes through the whole notification path, so a control that tried to
// show 30 is told to fall back to 5.
TEST_F(SynthModelTest, AKeyShiftOutOfRangeStaysButIsStillAnnouncedAndReported) {
  model().SetParam(System(2), 5, kNotifyAll);
  // Slot 0 is tied to the key shift so that its reports arrive in the host's list; the clear that
  // follows drops whatever the set-up itself produced.
  controller().GetCcMapManager().GetHostSlots().Assign(System(2), 0);
  host.automation.clear();
  listener.params.clear();
  EXPECT_EQ(model().SetParam(System(2), 30, kNotifyAll), 1);
  EXPECT_EQ(master().GetKeyShift(), 5);
  EXPECT_EQ(listener.Count(System(2)), 1);
  ASSERT_EQ(host.automation.size(), 1u);
  // The key shift is reported with an offset of 64: (5 + 64) / 128 = 0.5390625. The refused 30
  // would have given 94 / 128.
  EXPECT_FLOAT_EQ(host.automation[0].value, (5 + 64) / 128.0f) << "the value it now holds is reported";
}

// Each number gets slot 0 before it is written, so an empty list means that the parameter does not
// report, not that it lacks a slot.
TEST_F(SynthModelTest, OnlyTheReportingRowsReachTheHost) {
  auto& slots = controller().GetCcMapManager().GetHostSlots();
  for (uint32_t n : {3u, 7u, 8u, 9u}) {
    slots.Assign(System(n), 0);
    host.automation.clear();
    // Number 7 is written before 8, 9 and 0. A mode that turned automation off here would make the
    // later empty checks pass for the wrong reason and break the count of two reports below.
    model().SetParam(System(n), n == 7 ? 2 : 1, kNotifyAll);  // mode 2 keeps automation on
    EXPECT_TRUE(host.automation.empty()) << n;
  }
  slots.Assign(System(0), 0);
  host.automation.clear();
  model().SetParam(System(0), 64, kNotifyAll);
  model().SetParam(System(0), 65, kNotifyBroadcastOnly);
  model().SetParam(System(0), 66, kNotifyReportOnly);
  // Of the three writes, the broadcast-only one (65) leaves no report, so the second entry is 66 /
  // 128.
  ASSERT_EQ(host.automation.size(), 2u);
  EXPECT_FLOAT_EQ(host.automation[1].value, 66 / 128.0f);
}

TEST_F(SynthModelTest, TheOutputModeIgnoresValuesAboveTwoButStillBroadcasts) {
  EXPECT_EQ(model().GetParam(System(7)), 2);
  // Moving away from the initial 2 tells ignoring from clamping: a clamped 3 would read back as 2,
  // an ignored one as 1.
  EXPECT_EQ(model().SetParam(System(7), 1, kNotifyAll), 1);
  listener.params.clear();
  model().SetParam(System(7), 3, kNotifyAll);
  EXPECT_EQ(model().GetParam(System(7)), 1);
  EXPECT_EQ(listener.Count(System(7)), 1);
  model().SetParam(System(7), -1, kNotifyReportOnly);
  EXPECT_EQ(model().GetParam(System(7)), 1);
  EXPECT_EQ(listener.Count(System(7)), 1) << "mode 1 does not broadcast";
}

// Resetting the key shift without a broadcast still sends system code 1, but no parameter id. The
// second half checks the defaults: volume 100, tuning 4400, key shift 0 and voice limit 48.
TEST_F(SynthModelTest, ResettingTheKeyShiftInModeOneNotifiesTheSystemOnly) {
  model().SetParam(System(2), 12, kNotifyAll);
  listener.params.clear();
  model().ResetParam(System(2), kNotifyReportOnly);
  EXPECT_EQ(master().GetKeyShift(), 0);
  EXPECT_EQ(listener.systemCodes, (std::vector<int32_t>{1}));
  EXPECT_TRUE(listener.params.empty());
  model().SetParam(System(0), 20, kNotifyAll);
  model().SetParam(System(3), 20, kNotifyAll);
  model().SetParam(System(1), 4500, kNotifyAll);
  host.automation.clear();
  for (uint32_t n = 0; n <= 3; ++n) model().ResetParam(System(n), kNotifyAll);
  EXPECT_EQ(master().GetVolume(), 100u);
  EXPECT_EQ(master().GetTuneHz(), 4400u);
  EXPECT_EQ(master().GetVoiceLimit(), 48u);
  EXPECT_TRUE(host.automation.empty()) << "system resets never report";
}

// Numbers 4 and 5 read live engine counts, limited to 128, and refuse writes with 0. Number 11
// lies past the last parameter, so it reads -1.
TEST_F(SynthModelTest, VoiceCountsAreReadOnlyAndCapped) {
  // The peak is planted directly in the engine because no notes are played; 500 is far enough
  // above 128 to show the cap.
  instance.engine.GetWaveMemory().m_peakStreams.store(500);
  EXPECT_EQ(model().GetParam(System(5)), 128);
  EXPECT_LE(model().GetParam(System(4)), 128);
  EXPECT_GE(model().GetParam(System(4)), 0);
  EXPECT_EQ(model().SetParam(System(4), 3, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(System(5), 3, kNotifyAll), 0);
  model().ResetPeakVoiceCount();
  EXPECT_EQ(model().GetParam(System(5)), 0);
  EXPECT_TRUE(listener.params.empty());
  EXPECT_EQ(model().GetParam(System(11)), -1);
  EXPECT_EQ(model().SetParam(System(11), 1, kNotifyAll), 0);
}

// Number 9 is passed on to the engine's low rate mode, so the test looks at the engine as well as
// at the value read back.
TEST_F(SynthModelTest, LightLoadAndTheFlagsReadZeroOrOne) {
  EXPECT_EQ(model().SetParam(System(9), 5, kNotifyAll), 1);
  EXPECT_TRUE(instance.engine.GetLowRateMode());
  EXPECT_EQ(model().GetParam(System(9)), 1);
  model().SetParam(System(9), 0, kNotifyAll);
  EXPECT_FALSE(instance.engine.GetLowRateMode());
  model().SetParam(System(8), 9, kNotifyAll);
  EXPECT_EQ(model().GetParam(System(8)), 1);
  // A flag is clamped, not tested for being non-zero: 9 becomes 1, but -9 becomes 0.
  model().SetParam(System(8), -9, kNotifyAll);
  EXPECT_EQ(model().GetParam(System(8)), 0);
}

TEST_F(SynthModelTest, GroupsWithoutParametersReadMinusOne) {
  EXPECT_EQ(model().GetParam(0x08000000), 0);
  char text[64];
  // The buffer starts non-empty because text already in it can influence the result, as the test
  // for an empty program slot shows.
  std::memset(text, 'x', sizeof(text));
  EXPECT_EQ(model().GetParamText(0x08040000, text, sizeof(text)), -1);
  EXPECT_EQ(model().GetParamText(0x0A000000, text, sizeof(text)), -1);
  for (ParamId id : {0x09000000u, kParamEverythingChanged, kParamNone, 0x0C000000u, 0x0F000000u}) {
    EXPECT_EQ(model().GetParam(id), -1) << std::hex << id;
  }
  // Groups 6 and 7 read 0 up to their last number (1 and 3) and -1 from the next one on. A write
  // to group 6 is accepted without a broadcast.
  EXPECT_EQ(model().GetParam(MakeParamId(6, 1)), 0);
  EXPECT_EQ(model().GetParam(MakeParamId(6, 2)), -1);
  EXPECT_EQ(model().GetParam(MakeParamId(7, 3)), 0);
  EXPECT_EQ(model().GetParam(MakeParamId(7, 4)), -1);
  EXPECT_EQ(model().SetParam(MakeParamId(6, 0), 3, kNotifyAll), 1);
  EXPECT_EQ(model().SetParam(kParamEverythingChanged, 3, kNotifyAll), 0);
  EXPECT_TRUE(listener.params.empty());
}

// The two calls differ only in what text[0] held beforehand, and the result changes from 0 to -1.
// A caller therefore has to prepare the buffer before it relies on the return value.
TEST_F(SynthModelTest, TheProgramNameOfAnEmptySlotWritesNothing) {
  char text[40] = {};
  EXPECT_EQ(model().GetParamText(0x0900007F, text, sizeof(text)), 0);
  EXPECT_EQ(text[0], 0);
  text[0] = 'Q';
  EXPECT_EQ(model().GetParamText(0x0900007F, text, sizeof(text)), -1);
}

// Command 2 carries the part and the key in its low two bytes: 0x08020345 is part 3, key 0x45. A
// value of 1 starts the note and 0 releases it, so the note count goes from 0 to 1 and back.
TEST_F(SynthModelTest, PreviewNotePlaysThePartUnderTheEngineLock) {
  CPart& part = controller().GetPart(3);
  EXPECT_EQ(model().SetParam(0x08020345, 1, kNotifyAll), 1);
  EXPECT_EQ(part.GetChannelState().GetNoteCount(0x45), 1);
  EXPECT_EQ(model().SetParam(0x08020345, 0, kNotifyAll), 1);
  EXPECT_EQ(part.GetChannelState().GetNoteCount(0x45), 0);
  // A part or key the field can hold but the instrument does not have.
  EXPECT_EQ(model().SetParam(0x08021045, 1, kNotifyAll), 1);
  // Key 0xC5 without its top bit would be 0x45, so the count of 0 below also proves that a key
  // beyond 127 is not wrapped into range.
  EXPECT_EQ(model().SetParam(0x080203C5, 1, kNotifyAll), 1);
  EXPECT_EQ(part.GetChannelState().GetNoteCount(0x45), 0);
  EXPECT_TRUE(listener.params.empty()) << "the preview is not broadcast";
}

TEST_F(SynthModelTest, ThePhraseCommandAuditionsThePartAndStops) {
  // With the phrase preview at 0, the command shows up as one held note on the part's own preview
  // key, which the note counts below can measure.
  model().SetEnablePhrasePreview(0, kNotifyAll);
  CPart& part = controller().GetPart(3);
  const uint32_t key = part.GetParams().GetPreviewKey();
  EXPECT_EQ(model().SetParam(0x08170300, 1, kNotifyAll), 1);
  EXPECT_EQ(part.GetChannelState().GetNoteCount(static_cast<int32_t>(key)), 1);
  EXPECT_EQ(model().SetParam(0x08170300, 0, kNotifyAll), 1);
  EXPECT_EQ(part.GetChannelState().GetNoteCount(static_cast<int32_t>(key)), 0);
  // Unlike the preview note, which returns 1 for a part that does not exist, this command returns
  // 0.
  EXPECT_EQ(model().SetParam(0x08171000, 1, kNotifyAll), 0) << "no part 16";
}

// A known panel command is broadcast even with kNotifyReportOnly, which suppresses the broadcast
// of ordinary parameters. The id goes out whole, including its part and last byte.
TEST_F(SynthModelTest, PanelCommandsAreOnlyBroadcastAndUnknownOnesDoNothing) {
  EXPECT_EQ(model().SetParam(0x08040000, 1, kNotifyReportOnly), 1);
  EXPECT_EQ(listener.params, (std::vector<uint32_t>{0x08040000}));
  listener.params.clear();
  for (ParamId id : {0x08180000u, 0x08010000u, 0x080F0000u, 0x08190000u, 0x08240000u}) {
    model().SetParam(id, 1, kNotifyAll);
  }
  EXPECT_TRUE(listener.params.empty());
  model().SetParam(0x08230102, 1, kNotifyAll);
  EXPECT_EQ(listener.params, (std::vector<uint32_t>{0x08230102}));
}

TEST_F(SynthModelTest, TheResetCommandRestoresTheMasterAndAnnouncesOnce) {
  model().SetParam(System(0), 10, kNotifyAll);
  listener.params.clear();
  // The value does not matter for triggering the reset: 0 restores the volume from 10 to 100 too.
  EXPECT_EQ(model().SetParam(0x08160000, 0, kNotifyAll), 1);
  EXPECT_EQ(master().GetVolume(), 100u);
  EXPECT_EQ(listener.Count(kParamEverythingChanged), 1);
}

// The per-bus counts have to add up to the 16 parts at all times: moving part 5 to pair 3 leaves
// 15 on pair 0. Pairs run from 0 to 3.
TEST_F(SynthModelTest, ResettingOutputsRoutesEveryPartToPairZero) {
  EXPECT_EQ(model().SetParam(MakeParamId(kGroupOutputAssign, 2, 5), 3, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(MakeParamId(kGroupOutputAssign, 2, 5)), 3);
  EXPECT_EQ(stage().m_partsPerBus[3].load(), 1);
  EXPECT_EQ(stage().m_partsPerBus[0].load(), 15);
  // A pair the engine does not have is refused: it would index its counts.
  EXPECT_EQ(model().SetParam(MakeParamId(kGroupOutputAssign, 2, 5), 4, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(MakeParamId(kGroupOutputAssign, 2, 16), 1, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(MakeParamId(kGroupOutputAssign, 2, 5), -1, kNotifyAll), 0);
  listener.params.clear();
  // Number 1 is a command, so its value 77 is ignored. It announces one id per part in ascending
  // order, including the parts that were on pair 0 already.
  EXPECT_EQ(model().SetParam(MakeParamId(kGroupOutputAssign, 1), 77, kNotifyAll), 1);
  for (int p = 0; p < 16; ++p) EXPECT_EQ(stage().m_busOfPart[p].load(), 0u);
  EXPECT_EQ(stage().m_partsPerBus[0].load(), 16);
  EXPECT_EQ(stage().m_partsPerBus[3].load(), 0);
  ASSERT_EQ(listener.params.size(), 16u);
  for (uint32_t p = 0; p < 16; ++p) EXPECT_EQ(listener.params[p], MakeParamId(kGroupOutputAssign, 2, p));
  model().SetParam(MakeParamId(kGroupOutputAssign, 0), 0, kNotifyAll);
  EXPECT_EQ(model().GetParam(MakeParamId(kGroupOutputAssign, 0)), 0);
  model().SetParam(MakeParamId(kGroupOutputAssign, 0), 2, kNotifyAll);
  EXPECT_EQ(model().GetParam(MakeParamId(kGroupOutputAssign, 0)), 1);
  EXPECT_EQ(listener.Count(0x0E000000), 2);
  EXPECT_TRUE(host.automation.empty()) << "output assignments never report";
  EXPECT_EQ(model().GetParam(MakeParamId(kGroupOutputAssign, 3)), -1);
}

// Mixer values are refused rather than clamped, and a refusal is silent: neither the listener nor
// the host hears of it. Number 8 accepts -63 but not -64, so its range is symmetrical.
TEST_F(SynthModelTest, PartMixerValuesCheckTheirRangeAndNeverMarkThePartModified) {
  listener.params.clear();
  EXPECT_EQ(model().SetParam(PartParam(7, 0), 128, kNotifyAll), 0);
  EXPECT_TRUE(listener.params.empty());
  EXPECT_TRUE(host.automation.empty());
  EXPECT_EQ(model().SetParam(PartParam(7, 0), 127, kNotifyAll), 1);
  EXPECT_EQ(listener.params, (std::vector<uint32_t>{0x01070000}));
  EXPECT_EQ(model().SetParam(PartParam(8, 2), -64, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(PartParam(8, 2), -63, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(8, 2)), -63);
  EXPECT_EQ(controller().GetPart(0).GetParams().GetModified(), 0u);
  // A part number the field can hold but the instrument does not have.
  EXPECT_EQ(model().SetParam(PartParam(7, 16), 10, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(PartParam(7, 200)), -1);
  // Resets go back to a default per number: 40 for number 10 and 0 for number 9.
  model().ResetParam(PartParam(10, 4), kNotifyBroadcastOnly);
  EXPECT_EQ(model().GetParam(PartParam(10, 4)), 40);
  model().SetParam(PartParam(9, 4), 50, kNotifyAll);
  model().ResetParam(PartParam(9, 4), kNotifyAll);
  EXPECT_EQ(model().GetParam(PartParam(9, 4)), 0);
}

// Host parameter 0 is number 7 of part 0. The value 0.5 is stored as 64 and reads back as 64 /
// 128; it is not reported to the host, which would otherwise receive its own change again.
TEST_F(SynthModelTest, TheHostParameterIsSetAndReadThroughTheModel) {
  model().SetHostParamValue(0, 0.5f);
  EXPECT_EQ(controller().GetPart(0).GetParams().GetVolume(), 64);
  EXPECT_FLOAT_EQ(model().GetHostParamValue(0), 0.5f);
  EXPECT_TRUE(host.automation.empty());
  EXPECT_EQ(model().GetHostParamId(0), 0x01070000u);
}

}  // namespace

// The meter group reads the engine's peaks as meter positions and clears them.
TEST_F(SynthModelTest, MetersReadTheEnginePeaksAndClearThem) {
  LevelMeters& peaks = instance.engine.GetLevelMeters();
  peaks.part[3].store(1.0f);
  peaks.outLeft.store(0.5f);
  const ParamId partMeter = MakeParamId(kGroupMeters, 4, 3);
  const ParamId leftMeter = MakeParamId(kGroupMeters, 0);
  EXPECT_EQ(instance.model.GetParam(partMeter), CMeterReader::MeterPosition(1.0f, 500));
  EXPECT_GT(instance.model.GetParam(leftMeter), 0);
  EXPECT_EQ(instance.model.GetParam(partMeter), 0);
  EXPECT_EQ(instance.model.GetParam(leftMeter), 0);
  EXPECT_EQ(instance.model.GetParam(MakeParamId(kGroupMeters, 4, 16)), -1);
}
