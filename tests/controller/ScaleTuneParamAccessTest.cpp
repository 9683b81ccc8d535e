/*
 * Checks the tuning offset that a part keeps for each of the twelve notes of the octave. A write
 * through the model is clamped to -63..63, stored in the part, announced and sent to the host
 * slot. A note or part outside its range is refused instead. A voice that is already sounding
 * takes the new offset at the part's next UpdateVoices.
 */
#include "controller/model/ScaleTuneParamAccess.h"

#include <gtest/gtest.h>

#include "tests/controller/ModelFixture.h"

namespace {

constexpr ParamId Note(uint32_t note, uint32_t part) { return MakeParamId(kGroupScaleTune, note, part); }

class ScaleTuneParamAccessTest : public ModelFixture {
 protected:
  CPart& Part(int p) { return controller().GetPart(p); }
};

TEST_F(ScaleTuneParamAccessTest, ValuesAreClampedNotRefusedAndReportedAsTheyCame) {
  struct Case {
    int32_t value, stored;
  };
  auto& slots = controller().GetCcMapManager().GetHostSlots();
  slots.Assign(Note(9, 4), 0);
  // The third case writes the -63 that the second one has just stored by clamping -100. It is
  // still announced and reported once, so an unchanged value is not filtered out.
  for (const Case& c : {Case{100, 63}, Case{-100, -63}, Case{-63, -63}, Case{12, 12}}) {
    listener.params.clear();
    host.automation.clear();
    Part(4).UpdateVoices();
    EXPECT_EQ(model().SetParam(Note(9, 4), c.value, kNotifyAll), 1) << c.value;
    EXPECT_EQ(model().GetParam(Note(9, 4)), c.stored) << c.value;
    EXPECT_EQ(Part(4).GetParams().GetScaleTune(9), c.stored) << c.value;
    EXPECT_EQ(listener.Count(Note(9, 4)), 1) << c.value;
    EXPECT_EQ(host.automation.size(), 1u) << c.value;
    EXPECT_EQ(Part(4).GetDirtyBits() & kDirtyPitch, kDirtyPitch) << c.value;
  }
  EXPECT_EQ(model().GetParam(MakeParamId(kGroupPart, 39, 4)), 1);
}

TEST_F(ScaleTuneParamAccessTest, NotesAndPartsOutsideAreIgnored) {
  // Notes are 0 to 11 and parts 0 to 15, so 12 and 16 are the first values outside.
  for (ParamId id : {Note(12, 0), Note(13, 0), Note(255, 0), Note(0, 16), Note(0, 255)}) {
    EXPECT_EQ(model().SetParam(id, 5, kNotifyAll), 0) << std::hex << id;
    EXPECT_EQ(model().GetParam(id), -1) << std::hex << id;
  }
  EXPECT_TRUE(listener.params.empty());
  // This mode stores the value without telling the listener.
  model().SetParam(Note(0, 2), 5, kNotifyReportOnly);
  EXPECT_EQ(listener.Count(Note(0, 2)), 0);
  EXPECT_EQ(model().GetParam(Note(0, 2)), 5);
}

TEST_F(ScaleTuneParamAccessTest, ASoundingNoteFollowsItsScaleTune) {
  CPatch tone;
  tone.Partial(0).SetWaveNumber1(1);
  Part(0).SelectTone(&tone, nullptr, nullptr);
  // The master switch is turned on before the note starts.
  controller().GetMaster().SetScaleTuningSwitch(1);
  // Key 69 is note 69 % 12 = 9, the entry changed below.
  Part(0).OnNoteOn(69, 100);  // A
  CVoice* voice = Part(0).GetSounding().GetHead();
  ASSERT_NE(voice, nullptr);
  const float pitch = voice->GetParams()->partials[0].pitch;
  ASSERT_EQ(model().SetParam(Note(9, 0), 30, kNotifyAll), 1);
  Part(0).UpdateVoices();
  // Voice pitch moves by one for each unit of scale tune.
  EXPECT_NEAR(voice->GetParams()->partials[0].pitch - pitch, 30.0f, 0.01f);
}

}  // namespace
