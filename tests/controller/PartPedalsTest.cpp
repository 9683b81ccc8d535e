#include <gtest/gtest.h>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "tests/controller/ControllerFixture.h"

namespace {

class PartPedalsTest : public ControllerFixture {
 protected:
  // The last key state announced for the key: 1 shown, 0 not, -1 never announced.
  int lastFor(int key) const {
    for (auto it = listener.keyStates.rbegin(); it != listener.keyStates.rend(); ++it) {
      if (it->key == key) return it->pressed;
    }
    return -1;
  }
};

TEST_F(PartPedalsTest, HoldAndSostenutoKeepNotesUntilTheirPedalIsReleased) {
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
TEST_F(PartPedalsTest, ReleasingSostenutoLeavesTheNotesTheHoldStillHolds) {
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

TEST_F(PartPedalsTest, KeyStateShowsHeldKeysUntilThePedalGoesUp) {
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

}  // namespace
