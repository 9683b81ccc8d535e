/*
 * Checks how reverb and chorus parameter ids read and write the effect units through the model. A
 * set either returns 1, stores the value and announces it, or returns 0 and leaves the unit,
 * listener and host untouched. The tests compare the unit in the engine, the value read back and
 * what the fixture's listener and host recorded. Accepted edits of block values also raise an
 * edited flag, which choosing a preset clears. Recordings pile up, so they are emptied before the
 * steps being counted.
 */
#include "controller/model/EffectParamAccess.h"

#include <gtest/gtest.h>

#include "engine/effects/Chorus.h"
#include "engine/effects/Reverb.h"
#include "tests/controller/ModelFixture.h"

namespace {

constexpr ParamId Reverb(uint32_t n) { return MakeParamId(kGroupReverb, n); }
constexpr ParamId Chorus(uint32_t n) { return MakeParamId(kGroupChorus, n); }
// The second byte from the top is the parameter number: 0x13 is 19 and 0x15 is 21, the numbers
// read below as the edited flags.
constexpr ParamId kReverbEdited = 0x04130000;
constexpr ParamId kChorusEdited = 0x05150000;

class EffectParamAccessTest : public ModelFixture {
 protected:
  CReverb& reverb() { return instance.engine.GetReverb(); }
  CChorus& chorus() { return instance.engine.GetChorus(); }
  // Tests that expect host automation assign the parameter to a slot first; the edited flag is
  // given none and adds nothing to that count.
  CHostParamSlots& Slots() { return controller().GetCcMapManager().GetHostSlots(); }
  void Clear() {
    listener.params.clear();
    host.automation.clear();
  }
};

TEST_F(EffectParamAccessTest, ReverbBlockValuesAreHeldWithTheirOffsets) {
  struct Case {
    uint32_t number;
    int32_t value;
    int element;
    uint16_t stored;
  };
  ASSERT_EQ(model().SetParam(Reverb(2), 2, kNotifyAll), 1);
  // Three rows are stored with an offset. Number 10 is held less 1, so 4 becomes 3; numbers 15 and
  // 17 are held plus 36, so -10 becomes 26 and 0 becomes 36, which lets negative values fit an
  // unsigned 16-bit element.
  const Case cases[] = {{8, 20, 0, 20},  {9, 100, 1, 100}, {10, 4, 2, 3},    {11, 15, 3, 15}, {12, 60, 4, 60},
                        {13, 70, 5, 70}, {14, 10, 6, 10},  {15, -10, 7, 26}, {16, 5, 8, 5},   {17, 0, 9, 36}};
  for (const Case& c : cases) {
    Slots().Assign(Reverb(c.number), 0);
    Clear();
    EXPECT_EQ(model().SetParam(Reverb(c.number), c.value, kNotifyAll), 1) << c.number;
    EXPECT_EQ(reverb().GetParams()[c.element], c.stored) << c.number;
    EXPECT_EQ(model().GetParam(Reverb(c.number)), c.value) << c.number;
    // The parameter comes first and the flag second, yet the host gets one entry, for the assigned
    // parameter alone.
    ASSERT_EQ(listener.params.size(), 2u) << c.number;
    EXPECT_EQ(listener.params[0], Reverb(c.number));
    EXPECT_EQ(listener.params[1], kReverbEdited);
    EXPECT_EQ(host.automation.size(), 1u) << c.number;
  }
  EXPECT_EQ(model().GetParam(Reverb(19)), 1);
}

TEST_F(EffectParamAccessTest, ReverbRefusalsChangeAndSendNothing) {
  model().SetParam(Reverb(2), 3, kNotifyAll);
  model().SetParam(Reverb(1), 90, kNotifyAll);
  model().SetParam(Reverb(15), 0, kNotifyAll);
  Clear();
  // A value that cannot be held in the block must not wrap into one that can.
  for (const auto& [number, value] : {std::pair{1u, 128}, {1u, -1}, {2u, 1}, {2u, 5}, {15u, -37}, {8u, 65536}}) {
    // With its offset of 36, -37 would become -1 and wrap to 65535; 65536 would be cut to 0.
    EXPECT_EQ(model().SetParam(Reverb(number), value, kNotifyAll), 0) << number << " " << value;
  }
  // Number 19, the edited flag, can be read but not written, so it is refused here and left out of
  // the loop below that expects -1.
  for (uint32_t number : {3u, 4u, 5u, 6u, 7u, 19u, 20u, 255u}) {
    EXPECT_EQ(model().SetParam(Reverb(number), 1, kNotifyAll), 0) << number;
  }
  EXPECT_EQ(model().SetParam(Reverb(18), 16, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(Reverb(18), -1, kNotifyAll), 0);
  EXPECT_TRUE(listener.params.empty());
  EXPECT_TRUE(host.automation.empty());
  EXPECT_EQ(model().GetParam(Reverb(2)), 3);
  EXPECT_EQ(reverb().GetType(), 3u);
  EXPECT_EQ(reverb().GetLevel(), 90u);
  EXPECT_EQ(model().GetParam(Reverb(15)), 0);
  for (uint32_t number : {3u, 4u, 5u, 6u, 7u, 20u}) EXPECT_EQ(model().GetParam(Reverb(number)), -1) << number;
}

TEST_F(EffectParamAccessTest, TheEditedFlagGoesOutWhateverTheModeButNotForTheSwitch) {
  Clear();
  // Report-only mode keeps the parameter's own id from the listener, but the flag is still sent.
  EXPECT_EQ(model().SetParam(Reverb(9), 50, kNotifyReportOnly), 1);
  EXPECT_EQ(listener.Count(Reverb(9)), 0);
  EXPECT_EQ(listener.Count(kReverbEdited), 1);
  EXPECT_EQ(model().SetParam(Chorus(2), 50, kNotifyReportOnly), 1);
  EXPECT_EQ(listener.Count(kChorusEdited), 1);
  Clear();
  // A switch holds 0 or 1: 7 becomes 1 and -2 becomes 0, so a plain nonzero test would not pass.
  EXPECT_EQ(model().SetParam(Reverb(0), 7, kNotifyAll), 1);
  EXPECT_EQ(model().SetParam(Chorus(0), -2, kNotifyAll), 1);
  EXPECT_EQ(reverb().GetSwitch(), 1);
  EXPECT_EQ(chorus().GetSwitch(), 0);
  EXPECT_EQ(model().GetParam(Chorus(0)), 0);
  EXPECT_EQ(listener.Count(kReverbEdited) + listener.Count(kChorusEdited), 0);
  EXPECT_EQ(listener.Count(Reverb(0)), 1);
  EXPECT_EQ(listener.Count(Chorus(0)), 1);
}

TEST_F(EffectParamAccessTest, ChorusParametersExistOnlyForTheirType) {
  ASSERT_EQ(model().SetParam(Chorus(3), 1, kNotifyAll), 1);
  Clear();
  // Number 13 belongs to type 2: under type 1 even 500, which type 2 takes below, is refused.
  EXPECT_EQ(model().SetParam(Chorus(13), 500, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(Chorus(13)), -1);
  EXPECT_TRUE(listener.params.empty());
  EXPECT_EQ(model().SetParam(Chorus(6), 90, kNotifyAll), 1);
  EXPECT_EQ(chorus().m_params[1][0], 90);
  EXPECT_EQ(model().GetParam(Chorus(6)), 90);

  ASSERT_EQ(model().SetParam(Chorus(3), 2, kNotifyAll), 1);
  EXPECT_EQ(chorus().GetType(), 2u);
  EXPECT_EQ(model().GetParam(Chorus(6)), -1);
  EXPECT_EQ(model().SetParam(Chorus(13), 500, kNotifyAll), 1);
  EXPECT_EQ(chorus().m_params[2][0], 500);
  EXPECT_EQ(model().GetParam(Chorus(13)), 500);
  EXPECT_EQ(model().SetParam(Chorus(3), 3, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(Chorus(3), 0, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(Chorus(3)), 2);
}

TEST_F(EffectParamAccessTest, ChorusSpansGuardTheUnitsTables) {
  struct Case {
    uint32_t type, number;
    int32_t low, high;
    int element;
  };
  // The last three columns are the lowest and highest accepted values and the index in the type's
  // row. Number 12 refuses 1001 and 199, then puts 1000 and 200 into m_params[2][1].
  const Case cases[] = {
      {1, 5, 0, 125, 4},  {1, 6, 0, 127, 0},  {1, 7, 0, 127, 1},     {1, 8, 0, 90, 3},      {1, 9, 0, 127, 2},
      {1, 10, 0, 2, 5},   {1, 11, 0, 16, 6},  {2, 12, 200, 1000, 1}, {2, 13, 200, 1000, 0}, {2, 14, 200, 1000, 2},
      {2, 15, 0, 127, 6}, {2, 16, 0, 127, 5}, {2, 17, 0, 127, 7},    {2, 18, 0, 98, 4},     {2, 19, 0, 17, 3},
  };
  for (const Case& c : cases) {
    model().SetParam(Chorus(3), static_cast<int32_t>(c.type), kNotifyAll);
    Slots().Assign(Chorus(c.number), 0);
    // Read only after the type is selected, because a number of the other type reads as -1.
    const int32_t before = model().GetParam(Chorus(c.number));
    Clear();
    EXPECT_EQ(model().SetParam(Chorus(c.number), c.high + 1, kNotifyAll), 0) << c.number;
    EXPECT_EQ(model().SetParam(Chorus(c.number), c.low - 1, kNotifyAll), 0) << c.number;
    EXPECT_EQ(model().GetParam(Chorus(c.number)), before) << c.number;
    EXPECT_TRUE(listener.params.empty()) << c.number;
    for (int32_t value : {c.high, c.low}) {
      EXPECT_EQ(model().SetParam(Chorus(c.number), value, kNotifyAll), 1) << c.number;
      EXPECT_EQ(chorus().m_params[c.type][c.element], value) << c.number;
      EXPECT_EQ(model().GetParam(Chorus(c.number)), value) << c.number;
    }
    EXPECT_EQ(listener.Count(Chorus(c.number)), 2) << c.number;
    EXPECT_EQ(listener.Count(kChorusEdited), 2) << c.number;
    EXPECT_EQ(host.automation.size(), 2u) << c.number;
  }
  for (uint32_t number : {1u, 2u}) {
    EXPECT_EQ(model().SetParam(Chorus(number), 128, kNotifyAll), 0);
    EXPECT_EQ(model().SetParam(Chorus(number), 127, kNotifyAll), 1);
  }
  EXPECT_EQ(chorus().GetSendToReverb(), 127u);
  EXPECT_EQ(chorus().GetLevel(), 127u);
}

TEST_F(EffectParamAccessTest, PresetSelectionAppliesTheSlotAndClearsTheEditedFlag) {
  Slots().Assign(Reverb(18), 0);
  model().SetParam(Reverb(9), 3, kNotifyAll);
  ASSERT_EQ(model().GetParam(Reverb(19)), 1);
  Clear();
  EXPECT_EQ(model().SetParam(Reverb(18), 4, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(Reverb(18)), 4);
  EXPECT_EQ(model().GetParam(Reverb(19)), 0);
  // A preset's type may lie outside the 2 to 4 that can be set; the value read is the nearest end,
  // so 0 would read as 2.
  EXPECT_EQ(model().GetParam(Reverb(2)), static_cast<int32_t>(std::clamp<uint32_t>(reverb().GetType(), 2, 4)));
  EXPECT_EQ(listener.Count(Reverb(2)), 1);
  EXPECT_EQ(listener.Count(kReverbEdited), 1);
  EXPECT_EQ(host.automation.size(), 1u);

  Slots().Assign(Chorus(20), 0);
  model().SetParam(Chorus(2), 3, kNotifyAll);
  Clear();
  // Report-only silences the type's id, while the cleared flag still reaches the listener and the
  // assigned preset number still reaches the host.
  EXPECT_EQ(model().SetParam(Chorus(20), 2, kNotifyReportOnly), 1);
  EXPECT_EQ(model().GetParam(Chorus(20)), 2);
  EXPECT_EQ(model().GetParam(Chorus(21)), 0);
  EXPECT_EQ(listener.Count(Chorus(3)), 0);
  EXPECT_EQ(listener.Count(kChorusEdited), 1);
  EXPECT_EQ(host.automation.size(), 1u);
  EXPECT_EQ(model().SetParam(Chorus(20), 16, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(Chorus(20)), 2);
}

}  // namespace
