#include <gtest/gtest.h>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/VoiceList.h"
#include "soundlib/Patch.h"
#include "soundlib/RhythmSet.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/controller/ModelFixture.h"

namespace {

class VoiceAllocationTest : public ControllerFixture {
 protected:
  // A patch whose first partial plays two waves, so every note needs two voices.
  static CPatch StereoPatch() {
    CPatch patch;
    patch.Partial(0).SetWaveNumber2(2);
    return patch;
  }
  // Two partials, three waves.
  static CPatch ThreeWavePatch() {
    CPatch patch = StereoPatch();
    patch.Ranges().SetPartialOn(1, 1);
    return patch;
  }
  // A rhythm set whose every key plays one wave on its first layer.
  static CRhythmSet Kit() { return CRhythmSet(); }
};

TEST(VoiceListTest, SearchesFindTheOldestAndRemoveReportsMembership) {
  CVoiceList idle, list;
  CVoice voices[3];
  for (int i = 0; i < 3; ++i) voices[i].Bind(i, &idle, nullptr, nullptr, 44100);
  EXPECT_EQ(idle.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    voices[i].SetKey(60);
    voices[i].MoveToListHead(&list);
  }
  EXPECT_EQ(idle.GetCount(), 0);
  EXPECT_EQ(list.GetHead(), &voices[2]);
  EXPECT_EQ(list.GetTail(), &voices[0]);
  EXPECT_EQ(list.FindByKey(60), &voices[0]);
  EXPECT_EQ(list.FindByKey(61), nullptr);
  // Equal levels (nothing rendered): the oldest is the quietest.
  EXPECT_EQ(list.FindQuietest(), &voices[0]);
  EXPECT_FALSE(idle.Remove(&voices[1]));
  voices[1].MoveToListTail(&idle);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), &voices[2]);
  EXPECT_EQ(list.GetTail(), &voices[0]);
  voices[0].Reset();
  EXPECT_EQ(idle.GetHead(), &voices[0]);
  EXPECT_EQ(idle.GetTail(), &voices[1]);
}

TEST_F(VoiceAllocationTest, EachNoteTakesTheIdleTailAndCountsAgainstTheLimit) {
  CVoice* tail = controller->GetIdleList()->GetTail();
  Part(0).OnNoteOn(60, 100);
  EXPECT_EQ(Newest(0), tail);
  EXPECT_EQ(Busy(), 1);
  EXPECT_EQ(controller->GetFreePolyphony(), 47);
  EXPECT_EQ(controller->GetBlockVoiceCount(), 1u);
}

TEST_F(VoiceAllocationTest, AFullPoolReusesTheOldestVoiceWithoutStoppingIt) {
  controller->GetMaster().SetVoiceLimit(4);
  for (int key = 60; key < 64; ++key) Part(0).OnNoteOn(key, 100);
  controller->ClearBlockVoiceCount();
  CVoice* oldest = Part(0).GetSounding().GetTail();
  ASSERT_EQ(oldest->GetKey(), 60);
  Part(0).OnNoteOn(70, 100);
  // The stolen voice is reused directly for the new note.
  EXPECT_EQ(Newest(0), oldest);
  EXPECT_EQ(oldest->GetKey(), 70);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 4);
  EXPECT_EQ(Busy(), 4);
}

TEST_F(VoiceAllocationTest, ANoteNeedingMoreThanTheCandidateFreesStopsItAndReusesTheNext) {
  controller->GetMaster().SetVoiceLimit(4);
  for (int key = 60; key < 63; ++key) Part(0).OnNoteOn(key, 100);
  controller->ClearBlockVoiceCount();
  CPatch patch = ThreeWavePatch();
  Part(1).SelectTone(&patch, nullptr, nullptr);
  ASSERT_EQ(Part(1).GetVoiceAllocator().RequiredVoice(72, 100), 3);
  CVoice* first = Part(0).GetSounding().GetTail();
  CVoice* second = first->GetNewer();
  // Three voices needed, one free, each candidate holds one: the oldest is
  // stopped (to the idle tail), the next one reused.
  Part(1).OnNoteOn(72, 100);
  EXPECT_EQ(Newest(1), second);
  EXPECT_EQ(controller->GetIdleList()->GetTail(), first);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 1);
  EXPECT_EQ(Busy(), 4);
}

TEST_F(VoiceAllocationTest, StealOrderTakesReleasedVoicesOfTheLastPartAndToneBeforeRhythm) {
  controller->GetMaster().SetVoiceLimit(3);
  CRhythmSet kit = Kit();
  Part(2).SelectTone(nullptr, &kit, nullptr);
  Part(2).OnNoteOn(36, 100);  // rhythm part, sounding
  Part(0).OnNoteOn(60, 100);  // tone part 1, sounding (newer than part 3's)
  Part(15).OnNoteOn(62, 100);
  Part(15).OnNoteOff(62, 64);  // tone part 16, released
  controller->ClearBlockVoiceCount();
  CVoice* released = Part(15).GetReleased().GetTail();
  ASSERT_NE(released, nullptr);
  Part(0).OnNoteOn(64, 100);
  EXPECT_EQ(Newest(0), released);
  controller->ClearBlockVoiceCount();
  // Next: a tone part's sounding voice before the rhythm part's older one.
  CVoice* toneVoice = Part(0).GetSounding().GetTail();
  Part(0).OnNoteOn(65, 100);
  EXPECT_EQ(Newest(0), toneVoice);
  EXPECT_EQ(Part(2).GetSounding().GetCount(), 1);
}

TEST_F(VoiceAllocationTest, NotesOfOneBlockStopAtTheVoiceLimit) {
  controller->GetMaster().SetVoiceLimit(2);
  Part(0).OnNoteOn(60, 100);
  Part(0).OnNoteOn(61, 100);
  const uint32_t before = controller->GetBlockVoiceCount();
  Part(0).OnNoteOn(62, 100);  // dropped before any search
  EXPECT_EQ(controller->GetBlockVoiceCount(), before);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 2);
  EXPECT_EQ(Part(0).GetSounding().FindByKey(62), nullptr);
}

TEST_F(VoiceAllocationTest, TheCountUsesTheTunedKeyAndTheShiftedVelocityWindowOfTheSetUp) {
  CPatch patch;
  patch.Ranges().SetKeyRangeHigh(0, 72);
  patch.Ranges().SetVelocityRangeLow(0, 50);
  patch.Common().SetOctaveShift(65);  // one octave up
  Part(0).SelectTone(&patch, nullptr, nullptr);
  // Key 64 is tuned to 76, above the partial's range: no sound, no voice.
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(64, 100), 0);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(60, 100), 1);
  // A master key shift moves the tuned key the same way.
  controller->GetMaster().SetKeyShift(-12);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(64, 100), 1);
  controller->GetMaster().SetKeyShift(0);
  // Velocity switch sensitivity +10 lowers the window's low bound to 30.
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(60, 40), 0);
  Part(0).GetParams().SetVelocitySwitchSens(10);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(60, 40), 1);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(60, 29), 0);
}

TEST_F(VoiceAllocationTest, StereoOffAndEmptyWavesAreNotCounted) {
  CPatch stereo = StereoPatch();
  Part(0).SelectTone(&stereo, nullptr, nullptr);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(60, 100), 2);
  Part(0).GetParams().SetStereoOff(1);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(60, 100), 1);
  CPatch silent;
  silent.Partial(0).SetWaveNumber1(0);
  Part(0).SelectTone(&silent, nullptr, nullptr);
  Part(0).OnNoteOn(60, 100);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 0);
  // The key still counts as pressed.
  ASSERT_FALSE(listener.keyStates.empty());
  EXPECT_EQ(listener.keyStates.back().pressed, 1);
}

TEST_F(VoiceAllocationTest, SoftPedalLowersTheVelocityOfPedalTonesOnly) {
  struct Case {
    int category;
    int expected;
  };
  for (const Case& c : {Case{1, 85}, Case{2, 85}, Case{0, 100}}) {
    CPatch patch;
    patch.Common().SetCategory(static_cast<uint32_t>(c.category));
    Part(0).SelectTone(&patch, nullptr, nullptr);
    Part(0).OnControlChange(67, 127);
    Part(0).OnNoteOn(60, 100);
    ASSERT_NE(Newest(0), nullptr);
    EXPECT_EQ(Newest(0)->GetVelocity(), c.expected) << "category " << c.category;
    EXPECT_EQ(Newest(0)->GetSoftPedal(), c.expected == 85 ? 1u : 0u);
    Part(0).AllSoundOff();
    Part(0).OnControlChange(67, 0);
    controller->ClearBlockVoiceCount();
  }
}

// The allocator tells every part of a voice it reuses: no part glides from
// it afterwards, neither from its glide source nor from its last note.
class GlideSourceTest : public ModelFixture {};

TEST_F(GlideSourceTest, AReusedVoiceBecomesNoPartsGlideSource) {
  CPart& part = controller().GetPart(0);
  part.OnNoteOn(60, 100);
  CVoice* voice = part.GetSounding().GetHead();
  ASSERT_NE(voice, nullptr);
  part.AllSoundOff();
  CPart::ForgetVoiceAll(&controller(), voice);
  for (int b = 0; b < 8; ++b) instance.engine.RenderBlock(nullptr);
  part.TrackLastNote();
  EXPECT_EQ(part.GetGlideSourceVoice(), nullptr);
  EXPECT_EQ(part.GetGlideSourceKey(), 60);
}

}  // namespace
