/*
 * Drives parts with notes and controllers and follows the result through each part's voice lists.
 * A note-on puts a voice on the sounding list; a note-off or all notes off moves it to the
 * released list, or to the held list while the pedal is down. Controller changes such as
 * expression are first noted as dirty bits and reach the voices when the controller processes a
 * block. Tests with several rounds silence the part and clear the block's voice count after each
 * one, so that no round inherits voices from the last.
 */
#include <gtest/gtest.h>

#include "common/ParamId.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "soundlib/Patch.h"
#include "soundlib/RhythmSet.h"
#include "tests/controller/ControllerFixture.h"

namespace {

class PartMidiTest : public ControllerFixture {
 protected:
  // A kit whose key 40 is in mute group g and key 42 in group 5.
  void UseKit(int part, uint32_t group40 = 1) {
    // The kit is indexed from key 21, so key 40 is entry 19. Field 13 is the mute group, which key
    // 43 shares with key 42.
    kit.Key(40 - 21)->SetField(13, group40);
    kit.Key(42 - 21)->SetField(13, 5);
    kit.Key(43 - 21)->SetField(13, 5);
    Part(part).SelectTone(nullptr, &kit, nullptr);
  }
  void UseMono(int part) { Part(part).GetParams().SetPoly(0); }
  CRhythmSet kit;
};

// Curves -2 and 2 move a velocity of 64 by 20 down or up, curve 0 leaves it alone, and the ends 0
// and 127 stay fixed in the curves tried here.
TEST(PartVelocityCurveTest, CurvesMapAsTheirTablesSay) {
  EXPECT_EQ(CPart::CurveVelocity(-2, 64), 44);
  EXPECT_EQ(CPart::CurveVelocity(2, 64), 84);
  EXPECT_EQ(CPart::CurveVelocity(0, 64), 64);
  EXPECT_EQ(CPart::CurveVelocity(-1, 127), 127);
  EXPECT_EQ(CPart::CurveVelocity(1, 0), 0);
}

TEST_F(PartMidiTest, ARhythmPartPlaysOnlyKeys21To108AndAnnouncesItsNotes) {
  UseKit(9);
  // Keys 20 and 109 lie just outside the range: they start no voice and, as the count of one below
  // shows, announce nothing.
  Part(9).OnNoteOn(20, 100);
  Part(9).OnNoteOn(109, 100);
  EXPECT_EQ(Part(9).GetSounding().GetCount(), 0);
  Part(9).OnNoteOn(21, 100);
  EXPECT_EQ(Part(9).GetSounding().GetCount(), 1);
  ASSERT_EQ(listener.partNotes.size(), 1u);
  EXPECT_EQ(listener.partNotes[0].part, 9);
  EXPECT_EQ(listener.partNotes[0].key, 21);
}

TEST_F(PartMidiTest, ChokeKeysCutTheirMuteGroupWithAVelocityRelease) {
  struct Case {
    int chokeKey;
    // The group given to key 40, which has to suit the choke key: 29 cuts group 1, 30 group 10 and
    // 31 group 11.
    uint32_t group;
    int velocity;
    // A harder hit cuts faster: key 31 gives 5.0 at velocity 1 and 1.0 at 127.
    float release;
  };
  const Case cases[] = {
      {29, 1, 127, 1.0f}, {29, 1, 1, 2.0f}, {31, 11, 1, 5.0f}, {31, 11, 127, 1.0f}, {30, 10, 127, 0.0f}};
  for (const Case& c : cases) {
    UseKit(9, c.group);
    Part(9).OnNoteOn(40, 100);
    // Fetched before the choke key plays, so that it stays on key 40's voice whatever the choke
    // key starts.
    CVoice* choked = Newest(9);
    ASSERT_NE(choked, nullptr);
    Part(9).OnNoteOn(c.chokeKey, c.velocity);
    EXPECT_FLOAT_EQ(choked->GetParams()->partials[0].ampEnvTimes[3], c.release) << "key " << c.chokeKey;
    // The release only touches the amplitude envelope.
    EXPECT_NE(choked->GetParams()->partials[0].pitchEnvTimes[3], c.release);
    Part(9).AllSoundOff();
    controller->ClearBlockVoiceCount();
  }
}

TEST_F(PartMidiTest, AMuteGroupStopsItsFirstVoiceAndSkipsTheSameKeyCut) {
  UseKit(9);
  Part(9).OnNoteOn(42, 100);
  Part(9).OnNoteOn(43, 100);  // same group 5: the first voice stops
  EXPECT_EQ(Part(9).GetSounding().GetCount(), 1);
  EXPECT_EQ(Part(9).GetSounding().FindByKey(42), nullptr);
  EXPECT_EQ(Newest(9)->GetKey(), 43);
  EXPECT_EQ(Newest(9)->GetMuteGroup(), 5u);
}

TEST_F(PartMidiTest, MonoLegatoReturnsToTheHeldKeyAndReleasesAtTheLast) {
  UseMono(0);
  Part(0).OnNoteOn(60, 100);
  CVoice* voice = Newest(0);
  Part(0).OnNoteOn(64, 100);
  // The second key takes over the running voice instead of starting another.
  EXPECT_EQ(Newest(0), voice);
  EXPECT_EQ(voice->GetCurrentKey(), 64);
  // Key 60 is still down, so the voice goes back to it and keeps sounding; only the last key up
  // releases it.
  Part(0).OnNoteOff(64, 64);
  EXPECT_EQ(voice->GetCurrentKey(), 60);
  EXPECT_EQ(voice->GetList(), &Part(0).GetSounding());
  Part(0).OnNoteOff(60, 64);
  EXPECT_EQ(voice->GetList(), &Part(0).GetReleased());
}

TEST_F(PartMidiTest, AllSoundOffAndAChannelChangeForgetTheKeysThatWereDown) {
  // Without clearing, the mono part would later glide back to keys whose
  // notes ended long ago.
  struct Step {
    const char* name;
    void (*silence)(CPart&);
  };
  const Step steps[] = {
      {"all sound off", [](CPart& p) { p.OnControlChange(120, 0); }},
      {"receive channel",
       [](CPart& p) {
         // Leaving the channel is what silences the part. It then returns, so that both steps go
         // on from the same channel.
         p.SetReceiveChannel(5);
         p.SetReceiveChannel(0);
       }},
  };
  for (const Step& step : steps) {
    UseMono(0);
    Part(0).OnNoteOn(60, 100);
    Part(0).OnNoteOn(64, 100);
    step.silence(Part(0));
    EXPECT_EQ(Part(0).GetSounding().GetCount(), 0) << step.name;
    Part(0).OnNoteOn(62, 100);
    CVoice* voice = Newest(0);
    Part(0).OnNoteOff(62, 64);
    EXPECT_EQ(voice->GetList(), &Part(0).GetReleased()) << step.name;
    EXPECT_EQ(voice->GetCurrentKey(), 62) << step.name;
    Part(0).AllSoundOff();
    controller->ClearBlockVoiceCount();
  }
}

TEST_F(PartMidiTest, AllNotesOffLeavesNoNoteHangingAndRespectsTheHoldPedal) {
  for (int key = 60; key < 66; ++key) Part(0).OnNoteOn(key, 100);
  Part(0).OnNoteOn(60, 100);  // the same key twice
  Part(0).OnControlChange(123, 0);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 0);
  // Six keys and the repeated 60 make seven voices: the repeat does not replace the first one.
  EXPECT_EQ(Part(0).GetReleased().GetCount(), 7);

  Part(1).OnControlChange(64, 127);
  Part(1).OnNoteOn(60, 100);
  // With the pedal down the voice is held rather than released; lifting the pedal then releases
  // it.
  Part(1).OnControlChange(123, 0);
  EXPECT_EQ(Part(1).GetHeld().GetCount(), 1);
  Part(1).OnControlChange(64, 0);
  EXPECT_EQ(Part(1).GetHeld().GetCount(), 0);
  EXPECT_EQ(Part(1).GetReleased().GetCount(), 1);
}

TEST_F(PartMidiTest, ChannelModeMessagesSwitchMonoAndPoly) {
  Part(0).OnNoteOn(60, 100);
  // Controller 122 leaves notes alone, while 126 ends them as it switches to mono.
  Part(0).OnControlChange(122, 0);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 1);
  Part(0).OnControlChange(126, 1);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 0);
  EXPECT_TRUE(Part(0).IsMonoPlay());
  EXPECT_TRUE(listener.HeardParam(MakeParamId(kGroupPart, 30, 0)));
  Part(0).OnControlChange(127, 0);
  EXPECT_FALSE(Part(0).IsMonoPlay());
}

TEST_F(PartMidiTest, ToneRemainKeepsOldNotesOnTheOldTone) {
  controller->GetMaster().SetToneRemain(1);
  // Set so that the test can see both settings survive the tone change.
  Part(0).GetParams().SetPoly(0);
  Part(0).GetParams().SetBendRange(7);
  Part(0).OnNoteOn(60, 100);
  CVoice* old = Newest(0);
  CPatch other;
  other.Common().SetLevel(40);
  Part(0).SelectTone(&other, nullptr, nullptr);
  EXPECT_EQ(old->GetList(), &Part(0).GetSounding());
  EXPECT_TRUE(old->KeepsOldTone());
  EXPECT_EQ(Part(0).GetParams().GetPoly(), 0u);
  EXPECT_EQ(Part(0).GetParams().GetBendRange(), 7);
  // A kept voice no longer follows part updates.
  const float level = old->GetParams()->partials[0].level;
  Part(0).OnControlChange(11, 10);
  controller->ProcessBlock();
  EXPECT_EQ(old->GetParams()->partials[0].level, level);
}

TEST_F(PartMidiTest, ExpressionReachesSoundingVoicesAtTheNextBlock) {
  Part(0).OnNoteOn(60, 100);
  CVoice* voice = Newest(0);
  const float level = voice->GetParams()->partials[0].level;
  Part(0).OnControlChange(11, 64);
  EXPECT_EQ(voice->GetParams()->partials[0].level, level);
  controller->ProcessBlock();
  // Level follows the square of expression: 64 of 127 leaves about a quarter.
  EXPECT_NEAR(voice->GetParams()->partials[0].level, level * (64.0f / 127.0f) * (64.0f / 127.0f), 1e-6f);
  EXPECT_EQ(Part(0).GetDirtyBits(), 0u);
}

}  // namespace
