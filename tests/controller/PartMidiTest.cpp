#include <gtest/gtest.h>

#include <functional>
#include <vector>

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
    kit.Key(40 - 21)->SetField(13, group40);
    kit.Key(42 - 21)->SetField(13, 5);
    kit.Key(43 - 21)->SetField(13, 5);
    Part(part).SelectTone(nullptr, &kit, nullptr);
  }
  void UseMono(int part) { Part(part).GetParams().SetPoly(0); }
  CRhythmSet kit;
};

TEST(PartVelocityCurveTest, CurvesMapAsTheirTablesSay) {
  EXPECT_EQ(CPart::CurveVelocity(-2, 64), 44);
  EXPECT_EQ(CPart::CurveVelocity(2, 64), 84);
  EXPECT_EQ(CPart::CurveVelocity(0, 64), 64);
  EXPECT_EQ(CPart::CurveVelocity(-1, 127), 127);
  EXPECT_EQ(CPart::CurveVelocity(1, 0), 0);
}

TEST_F(PartMidiTest, ARhythmPartPlaysOnlyKeys21To108AndAnnouncesItsNotes) {
  UseKit(9);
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
    uint32_t group;
    int velocity;
    float release;
  };
  const Case cases[] = {{29, 1, 127, 1.0f}, {29, 1, 1, 2.0f}, {31, 11, 1, 5.0f}, {31, 11, 127, 1.0f}, {30, 10, 127, 0.0f}};
  for (const Case& c : cases) {
    UseKit(9, c.group);
    Part(9).OnNoteOn(40, 100);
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
  EXPECT_EQ(Newest(0), voice);
  EXPECT_EQ(voice->GetCurrentKey(), 64);
  Part(0).OnNoteOff(64, 64);
  EXPECT_EQ(voice->GetCurrentKey(), 60);
  EXPECT_EQ(voice->GetList(), &Part(0).GetSounding());
  Part(0).OnNoteOff(60, 64);
  EXPECT_EQ(voice->GetList(), &Part(0).GetReleased());
}

TEST_F(PartMidiTest, HoldAndSostenutoKeepNotesUntilTheirPedalIsReleased) {
  Part(0).OnControlChange(64, 127);
  Part(0).OnNoteOn(60, 100);
  CVoice* held = Newest(0);
  Part(0).OnNoteOff(60, 64);
  EXPECT_EQ(held->GetList(), &Part(0).GetHeld());
  Part(0).OnControlChange(64, 0);
  EXPECT_EQ(held->GetList(), &Part(0).GetReleased());

  Part(0).OnNoteOn(62, 100);
  CVoice* kept = Newest(0);
  Part(0).OnControlChange(66, 127);
  Part(0).OnNoteOn(64, 100);  // after the pedal: not kept
  CVoice* free = Newest(0);
  Part(0).OnNoteOff(62, 64);
  Part(0).OnNoteOff(64, 64);
  EXPECT_EQ(kept->GetList(), &Part(0).GetHeld());
  EXPECT_EQ(free->GetList(), &Part(0).GetReleased());
  Part(0).OnControlChange(66, 0);
  EXPECT_EQ(kept->GetList(), &Part(0).GetReleased());
}

// A note the sostenuto keeps stays while the hold pedal is down when the
// sostenuto goes up, whether the key went up before or after the hold.
TEST_F(PartMidiTest, ReleasingSostenutoLeavesTheNotesTheHoldStillHolds) {
  auto lastFor = [&](int key) {
    for (auto it = listener.keyStates.rbegin(); it != listener.keyStates.rend(); ++it) {
      if (it->key == key) return it->pressed;
    }
    return -1;
  };
  for (bool holdFirst : {true, false}) {
    SCOPED_TRACE(holdFirst);
    Part(0).OnNoteOn(60, 100);
    CVoice* voice = Newest(0);
    Part(0).OnControlChange(66, 127);
    if (holdFirst) Part(0).OnControlChange(64, 127);
    Part(0).OnNoteOff(60, 64);
    if (!holdFirst) Part(0).OnControlChange(64, 127);
    Part(0).OnControlChange(66, 0);
    EXPECT_EQ(voice->GetList(), &Part(0).GetHeld());
    EXPECT_EQ(lastFor(60), 1);
    Part(0).OnControlChange(64, 0);
    EXPECT_EQ(voice->GetList(), &Part(0).GetReleased());
    EXPECT_EQ(lastFor(60), 0);
    Part(0).AllSoundOff();
  }
}

TEST_F(PartMidiTest, KeyStateShowsHeldKeysUntilThePedalGoesUp) {
  auto lastFor = [&](int key) {
    for (auto it = listener.keyStates.rbegin(); it != listener.keyStates.rend(); ++it) {
      if (it->key == key) return it->pressed;
    }
    return -1;
  };
  Part(0).OnControlChange(64, 127);
  Part(0).OnNoteOn(60, 100);
  Part(0).OnNoteOff(60, 64);
  EXPECT_EQ(lastFor(60), 1);
  Part(0).OnControlChange(64, 0);
  EXPECT_EQ(lastFor(60), 0);

  Part(0).OnNoteOn(62, 100);
  Part(0).OnControlChange(66, 127);
  Part(0).OnNoteOff(62, 64);
  EXPECT_EQ(lastFor(62), 1);
  Part(0).OnControlChange(66, 0);
  EXPECT_EQ(lastFor(62), 0);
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
      {"receive channel", [](CPart& p) {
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
  EXPECT_EQ(Part(0).GetReleased().GetCount(), 7);

  Part(1).OnControlChange(64, 127);
  Part(1).OnNoteOn(60, 100);
  Part(1).OnControlChange(123, 0);
  EXPECT_EQ(Part(1).GetHeld().GetCount(), 1);
  Part(1).OnControlChange(64, 0);
  EXPECT_EQ(Part(1).GetHeld().GetCount(), 0);
  EXPECT_EQ(Part(1).GetReleased().GetCount(), 1);
}

TEST_F(PartMidiTest, ChannelModeMessagesSwitchMonoAndPoly) {
  Part(0).OnNoteOn(60, 100);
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
  EXPECT_NEAR(voice->GetParams()->partials[0].level, level * (64.0f / 127.0f) * (64.0f / 127.0f), 1e-6f);
  EXPECT_EQ(Part(0).GetDirtyBits(), 0u);
}

TEST_F(PartMidiTest, ScaleTuneNrpnAcceptsNotes0To11Only) {
  Part(0).OnNrpn(88, 0x30 + 4, 64 + 20, 1);
  EXPECT_EQ(Part(0).GetParams().GetScaleTune(4), 20);
  EXPECT_TRUE(listener.HeardParam(MakeParamId(kGroupScaleTune, 4, 0)));
  const size_t heard = listener.params.size();
  Part(0).OnNrpn(88, 0x3C, 100, 1);
  EXPECT_EQ(listener.params.size(), heard);
}

// Each half of NRPN 88/0x71 completes the master tune in force.
TEST_F(PartMidiTest, MasterTuneNrpnHalvesCompleteTheTuningInForce) {
  struct Step {
    int value, isMsb;
  };
  struct Case {
    std::vector<Step> steps;
    int value14;
  } const cases[] = {
      {{{0x50, 1}, {0x10, 0}}, 0x50 * 128 + 0x10},
      {{{0x50, 1}, {0x10, 0}, {0x60, 1}}, 0x60 * 128 + 0x10},
      {{{0x10, 0}}, 8192 + 0x10},
      {{{0x20, 1}}, 0x20 * 128},
  };
  for (const Case& c : cases) {
    controller->GetMaster().SetTuneCents(0.0f);
    for (const Step& s : c.steps) Part(0).OnNrpn(88, 0x71, s.value, s.isMsb);
    EXPECT_FLOAT_EQ(controller->GetMaster().GetTuneCents(), static_cast<float>((c.value14 - 8192) * 100) / 8192.0f)
        << c.value14;
    EXPECT_EQ(controller->GetMaster().GetTuneValue14(), static_cast<uint32_t>(c.value14));
  }
}

// The MSB sets the semitones as sent; the LSB adds its fine to them.
TEST_F(PartMidiTest, ModulationDepthRpnTakesSemitonesThenFine) {
  struct Case {
    int msb, lsb;
    float cents;
  } const cases[] = {{3, 64, 350.0f}, {0, 32, 25.0f}, {12, 0, 1200.0f}, {20, 127, 1200.0f + 99.21875f}};
  for (const Case& c : cases) {
    Part(0).OnRpn(0, 5, c.msb, 1);
    Part(0).OnRpn(0, 5, c.lsb, 0);
    const CPartParams& p = Part(0).GetParams();
    EXPECT_FLOAT_EQ(p.GetModDepthCents(), c.cents) << c.msb << "/" << c.lsb;
    EXPECT_EQ(p.GetModDepthSemitones(), std::min(c.msb, 12));
    EXPECT_EQ(p.GetModDepthFine(), c.lsb);
  }
}

// RPN 0, 1 and 5 and the direct bend range (the model's and the phrase
// preview's) are performance settings: they leave the modified flag alone.
TEST_F(PartMidiTest, BendRangeAndPerformanceRpnsLeaveTheRecordUnmodified) {
  struct Case {
    const char* name;
    std::function<void()> act;
    std::function<bool()> applied;
    bool modifies;
  } const cases[] = {
      {"RPN 0", [&] { Part(0).OnRpn(0, 0, 12, 1); }, [&] { return Part(0).GetParams().GetBendRange() == 12; }, false},
      {"RPN 1", [&] { Part(0).OnRpn(0, 1, 70, 1); }, [&] { return Part(0).GetParams().GetFineTuneCentsInt() == 9; },
       false},
      {"RPN 5 MSB", [&] { Part(0).OnRpn(0, 5, 3, 1); },
       [&] { return Part(0).GetParams().GetModDepthCents() == 300.0f; }, false},
      {"RPN 5 LSB", [&] { Part(0).OnRpn(0, 5, 64, 0); },
       [&] {
         const CPartParams& p = Part(0).GetParams();
         return p.GetModDepthCents() == static_cast<float>(p.GetModDepthSemitones() * 100) + 50.0f;
       },
       false},
      {"direct", [&] { Part(0).SetBendRangeDirect(7); }, [&] { return Part(0).GetParams().GetBendRange() == 7; },
       false},
      {"RPN 2", [&] { Part(0).OnRpn(0, 2, 64 + 3, 1); }, [&] { return Part(0).GetParams().GetCoarseTune() == 3; },
       true},
  };
  const uint32_t modified = MakeParamId(kGroupPart, 39, 0);
  for (const Case& c : cases) {
    Part(0).GetParams().SetModified(0);
    listener.params.clear();
    c.act();
    EXPECT_TRUE(c.applied()) << c.name;
    EXPECT_EQ(Part(0).GetParams().GetModified(), c.modifies ? 1u : 0u) << c.name;
    EXPECT_EQ(listener.HeardParam(modified), c.modifies) << c.name;
  }
}

TEST_F(PartMidiTest, RpnBendRangeAndCoarseTuneUpdateTheRecord) {
  Part(0).OnRpn(0, 0, 30, 1);
  EXPECT_EQ(Part(0).GetParams().GetBendRange(), 24);
  Part(0).OnRpn(0, 2, 64 + 5, 1);
  EXPECT_EQ(Part(0).GetParams().GetCoarseTune(), 5);
  Part(0).OnRpn(0, 2, 127, 1);  // +63 is outside -48..+48
  EXPECT_EQ(Part(0).GetParams().GetCoarseTune(), 5);
}

}  // namespace
