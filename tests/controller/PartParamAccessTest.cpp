/*
 * Reads and writes part parameters by id through the model. An accepted write returns 1, lands in
 * the part's record, its working patch or the equaliser, and is then broadcast to listeners and
 * reported to the host as the notify mode asks; a refused one returns 0. Sounding voices do not
 * change at once: dirty bits collect what changed until the part updates its voices. The modified
 * flag is announced only when it goes from clear to set, so tests that count announcements settle
 * the part first.
 */
#include "controller/model/PartParamAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/controller/ModelFixture.h"

namespace {

// The number sits above the part in the id: number 23 of part 1 is 0x01170100.
constexpr ParamId PartParam(uint32_t n, uint32_t part) { return MakeParamId(kGroupPart, n, part); }
// The modified flag can be read by id but not written.
constexpr ParamId Modified(uint32_t part) { return PartParam(39, part); }
// Announced after an equaliser change; it can be neither read nor written.
constexpr ParamId EqChanged(uint32_t part) { return PartParam(40, part); }

class PartParamAccessTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // One wave on the first partial, so that a note sounds.
    tone.Partial(0).SetWaveNumber1(1);
  }
  CPart& Part(int p) { return controller().GetPart(p); }
  // A fresh record state: not modified, no dirty bits, nothing heard.
  void Settle(int p) {
    Part(p).GetParams().SetModified(0);
    Part(p).UpdateVoices();
    // Emptied last, so that anything the two calls above announce is dropped too.
    listener.params.clear();
    host.automation.clear();
  }
  // Returns null when no voice started, so callers check it before use. The part must have been
  // given a tone with a wave, which SetUp provides.
  CVoice* Play(int p, int key) {
    Part(p).SelectTone(&tone, nullptr, nullptr);
    Part(p).OnNoteOn(key, 100);
    return Part(p).GetSounding().GetHead();
  }
  // Tests that count host reports assign the parameter to a slot here first.
  CHostParamSlots& Slots() { return controller().GetCcMapManager().GetHostSlots(); }

  CPatch tone;
};

// Parameters whose range is checked, stored in the part and announced.
struct RangeCase {
  uint32_t number;
  // Both ends are accepted, and one step beyond either is refused. The initial value is what an
  // untouched part reads.
  int32_t low, high, initial;
  // Bits that must be set after a change. Others may be set as well, and 0 asks for none.
  uint32_t dirty;
  // False for numbers 7 to 10 and 35: changing those does not mark the part as modified.
  bool modifies;
};

// clang-format off
const RangeCase kRangeCases[] = {
    {11, -63, 63, 0, kDirtyCutoff, true},     {12, -63, 63, 0, kDirtyResonance, true},
    {13, -36, 36, 0, 0, true},                {15, -12, 12, 0, 0, true},
    {16, -12, 12, 0, 0, true},                {17, 0, 16, 7, 0, true},
    {18, 0, 4, 1, 0, true},                   {19, -12, 12, 0, 0, true},
    {20, -63, 63, 0, 0, true},                {21, -63, 63, 0, 0, true},
    {22, -63, 63, 0, 0, true},                {23, -63, 63, 0, kDirtyModulation, true},
    {24, -63, 63, 0, kDirtyModulation, true}, {25, -63, 63, 0, kDirtyModulation, true},
    {26, -48, 48, 0, 0, true},                {29, 0, 127, 20, 0, true},
    {31, 0, 127, 37, kDirtyModulation, true}, {33, -63, 63, 0, kDirtyModulation, true},
    {34, -63, 63, 0, kDirtyModulation, true}, {35, 0, 24, 2, kDirtyPitch, false},
    {36, -63, 63, 0, 0, true},                {37, -2, 2, 0, 0, true},
    {45, -63, 63, 0, 0, true},                {46, -63, 63, 0, 0, true},
    {47, -63, 63, 0, kDirtyModulation, true}, {48, -63, 63, 0, kDirtyModulation, true},
    {49, -10, 10, 0, 0, true},                {7, 0, 127, 100, kDirtyLevel, false},
    {8, -63, 63, 0, kDirtyPan, false},        {9, 0, 127, 0, kDirtyLevel, false},
    {10, 0, 127, 40, kDirtyLevel, false},
};
// clang-format on

TEST_F(PartParamAccessTest, RangesDefaultsRoundTripsAndAnnouncements) {
  const uint32_t part = 3;
  for (const RangeCase& c : kRangeCases) {
    const ParamId id = PartParam(c.number, part);
    EXPECT_EQ(model().GetParam(id), c.initial) << c.number;
    Slots().Assign(id, 0);
    // Comes after the slot is assigned and wipes what the previous row left behind, including the
    // announcement of its last write.
    Settle(3);
    EXPECT_EQ(model().SetParam(id, c.high + 1, kNotifyAll), 0) << c.number;
    EXPECT_EQ(model().SetParam(id, c.low - 1, kNotifyAll), 0) << c.number;
    EXPECT_EQ(model().GetParam(id), c.initial) << c.number << ": a refused value changes nothing";
    EXPECT_TRUE(listener.params.empty()) << c.number;
    EXPECT_TRUE(host.automation.empty()) << c.number;
    EXPECT_EQ(Part(3).GetDirtyBits(), 0u) << c.number;

    // High goes first so that both writes change the value, even for number 9, whose low end is
    // also its initial 0.
    for (int32_t value : {c.high, c.low}) {
      EXPECT_EQ(model().SetParam(id, value, kNotifyAll), 1) << c.number;
      EXPECT_EQ(model().GetParam(id), value) << c.number;
    }
    EXPECT_EQ(listener.Count(id), 2) << c.number;
    EXPECT_EQ(host.automation.size(), 2u) << c.number;
    EXPECT_EQ(Part(3).GetDirtyBits() & c.dirty, c.dirty) << c.number;
    // Two writes, but the flag was already set by the first.
    EXPECT_EQ(listener.Count(Modified(part)), c.modifies ? 1 : 0) << c.number << ": only the first change marks";
    EXPECT_EQ(model().GetParam(Modified(part)), c.modifies ? 1 : 0) << c.number;
    model().SetParam(id, c.initial, kNotifyAll);
  }
}

TEST_F(PartParamAccessTest, NotifyModesSeparateTheBroadcastFromTheReport) {
  const ParamId id = PartParam(11, 0);
  Slots().Assign(id, 0);
  Settle(0);
  // Each mode moves one count only: the report leaves the listener at 0 and the host at 1, and the
  // broadcast then brings the listener to 1 while the host stays at 1.
  model().SetParam(id, 5, kNotifyReportOnly);
  EXPECT_EQ(listener.Count(id), 0);
  EXPECT_EQ(host.automation.size(), 1u);
  model().SetParam(id, 6, kNotifyBroadcastOnly);
  EXPECT_EQ(listener.Count(id), 1);
  EXPECT_EQ(host.automation.size(), 1u);
}

TEST_F(PartParamAccessTest, PartAndNumberOutsideTheTableTouchNothing) {
  // Parts run from 0 to 15, so 16 is the first one refused.
  for (uint32_t part : {16u, 200u, 255u}) {
    EXPECT_EQ(model().SetParam(PartParam(11, part), 1, kNotifyAll), 0);
    EXPECT_EQ(model().GetParam(PartParam(11, part)), -1);
  }
  // Some of these can still be read: 5, 39, 42 and 43 are read in other tests here.
  for (uint32_t number : {0u, 5u, 39u, 40u, 41u, 42u, 43u, 51u, 52u, 55u, 255u}) {
    EXPECT_EQ(model().SetParam(PartParam(number, 0), 1, kNotifyAll), 0) << number;
  }
  // Number 6 is the reverse case: it takes a write but has no value to read.
  for (uint32_t number : {0u, 6u, 40u, 41u, 55u, 255u}) EXPECT_EQ(model().GetParam(PartParam(number, 0)), -1) << number;
  EXPECT_TRUE(listener.params.empty());
}

TEST_F(PartParamAccessTest, FineTuningStoresTheFullRangeButReadsHalfOfIt) {
  Settle(1);
  // 80 is accepted and the record keeps all 80 cents, yet the parameter reads back as 50. The
  // float from the record is therefore the one to trust for the stored tuning.
  EXPECT_EQ(model().SetParam(PartParam(27, 1), 80, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(27, 1)), 50);
  EXPECT_FLOAT_EQ(Part(1).GetParams().GetFineTuneCents(), 80.0f);
  EXPECT_EQ(Part(1).GetDirtyBits() & kDirtyPitch, kDirtyPitch);
  EXPECT_EQ(model().SetParam(PartParam(27, 1), -101, kNotifyAll), 0);
  EXPECT_FLOAT_EQ(Part(1).GetParams().GetFineTuneCents(), 80.0f);
}

TEST_F(PartParamAccessTest, ModRateIsTheVibratoRateUnderASecondNumber) {
  // The slot belongs to number 23, because a write through 32 is announced and reported under 23.
  // A slot on 32 would not show that.
  Slots().Assign(PartParam(23, 1), 0);
  Settle(1);
  EXPECT_EQ(model().SetParam(PartParam(32, 1), 10, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(23, 1)), 10);
  EXPECT_EQ(model().GetParam(PartParam(32, 1)), 10);
  EXPECT_EQ(listener.Count(0x01170100), 1);
  EXPECT_EQ(listener.Count(0x01200100), 0);
  EXPECT_EQ(host.automation.size(), 1u);
}

TEST_F(PartParamAccessTest, ModDepthKeepsTheDepthInCents) {
  EXPECT_EQ(model().SetParam(PartParam(31, 0), 127, kNotifyAll), 1);
  // The full depth of 127 stands for 600 cents.
  EXPECT_NEAR(Part(0).GetParams().GetModDepthCents(), 600.0f, 0.01f);
  EXPECT_EQ(model().SetParam(PartParam(31, 0), 128, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(PartParam(31, 0)), 127);
}

TEST_F(PartParamAccessTest, EqualiserRowsReachThePartEqualiserAndAnnounceTheBand) {
  CPartEq& eq = instance.engine.GetPartEq();
  Settle(5);
  EXPECT_EQ(model().SetParam(PartParam(15, 5), 12, kNotifyAll), 1);
  // The equaliser keeps gains shifted up by 15: 12 becomes 27, -12 becomes 3 and 1 becomes 16.
  // Frequency and Q are passed on unchanged.
  EXPECT_EQ(eq.GetLowGain(5), 27u);
  EXPECT_EQ(model().SetParam(PartParam(16, 5), -12, kNotifyAll), 1);
  EXPECT_EQ(eq.GetMidGain(5), 3u);
  EXPECT_EQ(model().SetParam(PartParam(17, 5), 16, kNotifyAll), 1);
  EXPECT_EQ(eq.GetMidFrequency(5), 16u);
  EXPECT_EQ(model().SetParam(PartParam(18, 5), 4, kNotifyAll), 1);
  EXPECT_EQ(eq.GetMidQ(5), 4u);
  EXPECT_EQ(model().SetParam(PartParam(19, 5), 1, kNotifyAll), 1);
  EXPECT_EQ(eq.GetHighGain(5), 16u);
  // Guards the three indexed reads below. The order they check is the modified flag, the
  // parameter, then the equaliser; later writes in this test do not repeat the flag.
  ASSERT_GE(listener.params.size(), 3u);
  EXPECT_EQ(listener.params[0], Modified(5));
  EXPECT_EQ(listener.params[1], PartParam(15, 5));
  EXPECT_EQ(listener.params[2], EqChanged(5));
  EXPECT_EQ(listener.Count(EqChanged(5)), 5);

  EXPECT_EQ(model().SetParam(PartParam(19, 5), 13, kNotifyAll), 0);
  EXPECT_EQ(eq.GetHighGain(5), 16u);
  // A switch has no upper limit to refuse: 7 is taken and kept as 1.
  EXPECT_EQ(model().SetParam(PartParam(14, 5), 7, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(14, 5)), 1);
  EXPECT_EQ(eq.Switches()[5], 1);
  listener.params.clear();
  // Without a broadcast the equaliser's own announcement is left out as well, although the unit
  // still follows the write.
  EXPECT_EQ(model().SetParam(PartParam(14, 5), 0, kNotifyReportOnly), 1);
  EXPECT_EQ(eq.Switches()[5], 0);
  EXPECT_TRUE(listener.params.empty());
}

TEST_F(PartParamAccessTest, SoundingVoicesFollowTheChangeOnTheNextUpdate) {
  CVoice* voice = Play(0, 60);
  ASSERT_NE(voice, nullptr);
  const float cutoff = voice->GetParams()->partials[0].cutoffOffset;
  const float pitch = voice->GetParams()->partials[0].pitch;
  // Uses up the dirty bits that selecting the tone and playing the note left, so that the update
  // below shows only the two new writes.
  Settle(0);
  ASSERT_EQ(model().SetParam(PartParam(11, 0), 63, kNotifyAll), 1);
  ASSERT_EQ(model().SetParam(PartParam(27, 0), 100, kNotifyAll), 1);
  Part(0).UpdateVoices();
  EXPECT_GT(voice->GetParams()->partials[0].cutoffOffset, cutoff);
  // Pitch is kept in cents, so a fine tuning of 100 raises it by exactly that much.
  EXPECT_NEAR(voice->GetParams()->partials[0].pitch - pitch, 100.0f, 0.01f);
}

TEST_F(PartParamAccessTest, SoloSilencesThePartAndRhythmPartsReadPolyphonic) {
  ASSERT_NE(Play(2, 60), nullptr);
  Settle(2);
  // The parameter runs opposite to the record's poly field: 3 counts as on, reads back as 1 and
  // leaves poly at 0. The change also silences the part.
  EXPECT_EQ(model().SetParam(PartParam(30, 2), 3, kNotifyAll), 1);
  EXPECT_EQ(Part(2).GetSounding().GetHead(), nullptr);
  EXPECT_EQ(model().GetParam(PartParam(30, 2)), 1);
  EXPECT_EQ(Part(2).GetParams().GetPoly(), 0u);
  EXPECT_EQ(listener.Count(Modified(2)), 1);
  EXPECT_EQ(model().SetParam(PartParam(30, 2), 0, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(30, 2)), 0);

  CRhythmSet kit;
  Part(9).SelectTone(nullptr, &kit, nullptr);
  // A rhythm part accepts this write but still reads 0, whereas number 44 refuses the write
  // outright.
  EXPECT_EQ(model().SetParam(PartParam(30, 9), 1, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(30, 9)), 0);
  EXPECT_EQ(model().SetParam(PartParam(44, 9), 1, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(PartParam(44, 9)), 0);
  EXPECT_EQ(model().SetParam(PartParam(44, 2), 1, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(44, 2)), 1);
}

TEST_F(PartParamAccessTest, ToneFieldsGoToTheWorkingPatch) {
  // Stored as a switch, so 9 becomes 1.
  EXPECT_EQ(model().SetParam(PartParam(28, 4), 9, kNotifyAll), 1);
  EXPECT_EQ(Part(4).GetPatch().Common().GetPortamentoSwitch(), 1u);
  EXPECT_EQ(model().SetParam(PartParam(29, 4), 90, kNotifyAll), 1);
  EXPECT_EQ(Part(4).GetPatch().Common().GetPortamentoTime(), 90u);
  EXPECT_EQ(model().SetParam(PartParam(49, 4), -10, kNotifyAll), 1);
  // The patch keeps this value around 64: -10 is stored as 54.
  EXPECT_EQ(Part(4).GetPatch().Partial(0).GetPanKeyfollow(), 54u);
  // Set in the patch directly, since number 43 cannot be written by id.
  Part(4).GetPatch().Common().SetCategory(2);
  EXPECT_EQ(model().GetParam(PartParam(43, 4)), 2);
}

TEST_F(PartParamAccessTest, StereoNeedsAPartialWithTwoWaves) {
  Part(0).SelectTone(&tone, nullptr, nullptr);
  // 0 means the tone has no partial with two waves, and then a write is refused.
  EXPECT_EQ(model().GetParam(PartParam(50, 0)), 0);
  EXPECT_EQ(model().SetParam(PartParam(50, 0), 2, kNotifyAll), 0);
  tone.Partial(2).SetWaveNumber1(3);
  tone.Partial(2).SetWaveNumber2(4);
  // Selected again so that the part takes up the two waves just added to the tone.
  Part(0).SelectTone(&tone, nullptr, nullptr);
  Part(0).GetParams().SetStereoOff(1);
  // With two waves present, 1 is stereo off and 2 is stereo on. 0 is only ever read, so writing it
  // is refused further down.
  EXPECT_EQ(model().GetParam(PartParam(50, 0)), 1);
  EXPECT_EQ(model().SetParam(PartParam(50, 0), 2, kNotifyAll), 1);
  EXPECT_EQ(Part(0).GetParams().GetStereoOff(), 0);
  EXPECT_EQ(model().GetParam(PartParam(50, 0)), 2);
  EXPECT_EQ(model().SetParam(PartParam(50, 0), 0, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(PartParam(50, 0), 1, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(50, 0)), 1);
}

TEST_F(PartParamAccessTest, SwitchingAPartOffAndOnFindsAFreeChannel) {
  Settle(6);
  EXPECT_EQ(model().GetParam(PartParam(38, 6)), 1);
  EXPECT_EQ(model().SetParam(PartParam(38, 6), 0, kNotifyAll), 1);
  // Channel 16 stands for off, one past the sixteen real channels. Switching off does not count as
  // modifying the part.
  EXPECT_EQ(model().GetParam(PartParam(1, 6)), 16);
  EXPECT_EQ(model().GetParam(PartParam(38, 6)), 0);
  EXPECT_EQ(listener.Count(PartParam(38, 6)), 1);
  EXPECT_EQ(listener.Count(Modified(6)), 0);

  // Someone else listens on the channel the part left: no channel is free.
  ModelListener other;
  controller().GetChannels()[6].GetRegistry().Subscribe(&other);
  EXPECT_EQ(model().SetParam(PartParam(38, 6), 1, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(PartParam(1, 6)), 16);
  // Has to happen before the listener goes out of scope, and it frees channel 6 for the next step.
  controller().GetChannels()[6].GetRegistry().Unsubscribe(&other);

  EXPECT_EQ(model().SetParam(PartParam(38, 6), 1, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(1, 6)), 6);
  EXPECT_EQ(model().SetParam(PartParam(38, 6), 1, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(1, 6)), 6) << "a part that is on stays where it is";
}

TEST_F(PartParamAccessTest, TheReceiveChannelMovesThePart) {
  EXPECT_EQ(model().SetParam(PartParam(1, 2), 17, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(PartParam(1, 2), -1, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(PartParam(1, 2)), 2);
  EXPECT_EQ(model().SetParam(PartParam(1, 2), 9, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(PartParam(1, 2)), 9);
  EXPECT_EQ(listener.Count(PartParam(1, 2)), 1);
  // 0x99 is a note-on for channel 9 counted from 0, the channel the part has just moved to.
  controller().GetRouter()->ReceiveShortMessage(0x99, 50, 100);
  EXPECT_EQ(Part(2).GetChannelState().GetNoteCount(50), 1);
}

TEST_F(PartParamAccessTest, BankSelectOnlyMovesTheBankRegister) {
  const uint32_t bank = Part(0).GetParams().GetBank();
  EXPECT_EQ(model().SetParam(PartParam(2, 0), 1, kNotifyAll), 1);
  EXPECT_EQ(model().SetParam(PartParam(3, 0), 5, kNotifyAll), 1);
  EXPECT_EQ(model().SetParam(PartParam(3, 0), 128, kNotifyAll), 0);
  // The register takes 1 * 128 + 5 = 133 and the refused 128 leaves it so, while the part keeps
  // its old bank.
  EXPECT_EQ(Part(0).GetChannelState().GetBank(), 1 * 128 + 5);
  EXPECT_EQ(Part(0).GetParams().GetBank(), bank);
  // Reading gives the bank the part is using, not the one waiting in the register.
  EXPECT_EQ(model().GetParam(PartParam(2, 0)), static_cast<int32_t>(bank >> 7));
  EXPECT_TRUE(listener.params.empty());
  EXPECT_EQ(model().GetParam(PartParam(42, 9)), 3) << "part 10 starts on bank LSB 6";
}

TEST_F(PartParamAccessTest, AProgramAlwaysAnnouncesTheNameAndTheProgramByMode) {
  EXPECT_EQ(model().SetParam(PartParam(4, 1), 128, kNotifyAll), 0);
  EXPECT_TRUE(listener.params.empty());
  EXPECT_EQ(model().SetParam(PartParam(4, 1), 7, kNotifyReportOnly), 1);
  // The mode governs the program only; the name is announced even when just a report is asked for.
  EXPECT_EQ(listener.Count(PartParam(4, 1)), 0);
  EXPECT_EQ(listener.Count(PartParam(0, 1)), 1);
  EXPECT_EQ(model().SetParam(PartParam(4, 1), 7, kNotifyAll), 1);
  EXPECT_EQ(listener.Count(PartParam(4, 1)), 1);
  // Number 5 is the program counted from 1.
  EXPECT_EQ(model().GetParam(PartParam(5, 1)), model().GetParam(PartParam(4, 1)) + 1);
}

TEST_F(PartParamAccessTest, ShowPartIsAlwaysBroadcast) {
  EXPECT_EQ(model().SetParam(PartParam(6, 7), 0, kNotifyReportOnly), 1);
  EXPECT_EQ(listener.Count(0x01060700), 1);
  EXPECT_EQ(model().GetParam(PartParam(6, 7)), -1);
}

TEST_F(PartParamAccessTest, APartNameOfThirtyTwoCharactersIsRefusedButStillMarksThePart) {
  Settle(3);
  model().SetParamName(PartParam(0, 3), "Strings", kNotifyAll);
  char name[40];
  EXPECT_EQ(CPartParamAccess(&controller()).GetPartName(3, name, sizeof name), 7);
  EXPECT_STREQ(name, "Strings");
  Settle(3);
  // The old name stays, but the flag is set and the name is announced as if it had changed. A
  // listener must read the name again rather than assume a new one.
  const std::string tooLong(32, 'x');
  model().SetParamName(PartParam(0, 3), tooLong.c_str(), kNotifyAll);
  EXPECT_STREQ(Part(3).GetParams().GetName(), "Strings");
  EXPECT_EQ(listener.Count(Modified(3)), 1);
  EXPECT_EQ(listener.Count(PartParam(0, 3)), 1);
  listener.params.clear();
  model().SetParamName(PartParam(0, 3), "Brass", kNotifyReportOnly);
  EXPECT_EQ(listener.Count(PartParam(0, 3)), 0);
  // Part 16 does not exist and number 7 carries no name, so neither call is heard.
  model().SetParamName(PartParam(0, 16), "Brass", kNotifyAll);
  model().SetParamName(PartParam(7, 3), "Brass", kNotifyAll);
  EXPECT_TRUE(listener.params.empty());
  // A buffer of 4 takes three characters and the terminator, and the result is the 3 copied, not
  // the full 5. It also shows that the earlier write stored the name without a broadcast.
  EXPECT_EQ(CPartParamAccess(&controller()).GetPartName(3, name, 4), 3);
  EXPECT_STREQ(name, "Bra");
}

TEST_F(PartParamAccessTest, ToneSteppingAnnouncesTheProgramAndNeverReports) {
  Slots().Assign(PartParam(53, 0), 0);
  host.automation.clear();
  // The value does not matter for the outcome checked here: 99 and 0 are both accepted.
  EXPECT_EQ(model().SetParam(PartParam(53, 0), 99, kNotifyAll), 1);
  EXPECT_EQ(model().SetParam(PartParam(54, 0), 0, kNotifyReportOnly), 1);
  // Only the first call allowed a broadcast of the program, while the name went out for both.
  EXPECT_EQ(listener.Count(PartParam(4, 0)), 1);
  EXPECT_EQ(listener.Count(PartParam(0, 0)), 2);
  // Stays empty although number 53 has a slot of its own.
  EXPECT_TRUE(host.automation.empty());
  EXPECT_EQ(model().GetParam(PartParam(53, 0)), 0);
}

}  // namespace
