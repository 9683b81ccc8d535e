/*
 * Reads and writes the per-key parameters of a rhythm part through the model, addressed by
 * parameter number, part and key. The fixture puts a kit on one part and settles it, so that later
 * announcements and automation come from the test itself. A refused write returns 0 and a value
 * that cannot be read is -1, and the tests follow accepted writes down to the stored set, the
 * dirty bits and a sounding voice.
 */
#include "controller/model/RhythmKeyParamAccess.h"

#include <gtest/gtest.h>

#include "tests/controller/ModelFixture.h"

namespace {

constexpr ParamId KeyParam(uint32_t n, uint32_t part, uint32_t key) {
  return MakeParamId(kGroupRhythmKey, n, part, key);
}
constexpr ParamId Modified(uint32_t part) { return MakeParamId(kGroupPart, 39, part); }

class RhythmKeyParamAccessTest : public ModelFixture {
 protected:
  // The base fixture must be set up first, because selecting the tone needs its controller.
  void SetUp() override {
    ModelFixture::SetUp();
    Part(kRhythm).SelectTone(nullptr, &kit, nullptr);
    Settle();
  }
  CPart& Part(int p) { return controller().GetPart(p); }
  // Clears the modified flag and updates the voices before emptying the two logs, so nothing
  // caused by these steps is counted later.
  void Settle() {
    Part(kRhythm).GetParams().SetModified(0);
    Part(kRhythm).UpdateVoices();
    listener.params.clear();
    host.automation.clear();
  }
  // The wave numbers of one layer of a key in the part's working rhythm set.
  void SetLayerWaves(int key, int layer, uint32_t first, uint32_t second) {
    CRhythmSet& set = Part(kRhythm).GetRhythmSet();
    // Keys are stored from note 21 on: key 50 is entry 29, which starts 29 * kSize bytes after
    // kKeyOffset.
    const int base = CRhythmSet::kKeyOffset + (key - 21) * CRhythmKey::kSize;
    set.SetByte(base + CRhythmKey::LayerByte(layer, 9), first);
    set.SetByte(base + CRhythmKey::LayerByte(layer, 13), second);
  }
  CHostParamSlots& Slots() { return controller().GetCcMapManager().GetHostSlots(); }

  static constexpr int kRhythm = 9;
  CRhythmSet kit;
};

// The limits are inclusive. rhythmOnly marks parameters refused on a part that holds a patch, and
// dirty lists bits that must be set, with 0 asking for none.
struct KeyCase {
  uint32_t number;
  int32_t low, high;
  bool rhythmOnly;
  uint32_t dirty;
};

const KeyCase kKeyCases[] = {
    {1, 0, 127, true, kDirtyLevel},   {2, -64, 63, true, kDirtyPan},  {3, -48, 48, false, 0},
    {4, -50, 50, false, kDirtyPitch}, {5, 0, 127, true, kDirtyLevel}, {6, 0, 127, true, kDirtyLevel},
};

TEST_F(RhythmKeyParamAccessTest, RangesRoundTripsAndAnnouncements) {
  const uint32_t key = 60;
  for (const KeyCase& c : kKeyCases) {
    const ParamId id = KeyParam(c.number, kRhythm, key);
    // Only a parameter tied to a host slot shows up in the automation log, hence the assignment
    // before the changes.
    Slots().Assign(id, 0);
    Settle();
    const int32_t before = model().GetParam(id);
    EXPECT_EQ(model().SetParam(id, c.high + 1, kNotifyAll), 0) << c.number;
    EXPECT_EQ(model().SetParam(id, c.low - 1, kNotifyAll), 0) << c.number;
    EXPECT_EQ(model().GetParam(id), before) << c.number;
    EXPECT_TRUE(listener.params.empty()) << c.number;
    // High and then low makes two real changes, whichever value was there before.
    for (int32_t value : {c.high, c.low}) {
      EXPECT_EQ(model().SetParam(id, value, kNotifyAll), 1) << c.number;
      EXPECT_EQ(model().GetParam(id), value) << c.number;
    }
    EXPECT_EQ(listener.Count(id), 2) << c.number;
    // The first write raises the modified flag and announces it; the second finds it already
    // raised.
    EXPECT_EQ(listener.Count(Modified(kRhythm)), 1) << c.number;
    EXPECT_EQ(host.automation.size(), 2u) << c.number;
    EXPECT_EQ(Part(kRhythm).GetDirtyBits() & c.dirty, c.dirty) << c.number;
    // 20 and 109 are the nearest neighbours of the valid keys 21 to 108.
    for (uint32_t outside : {20u, 109u, 0u, 255u}) {
      EXPECT_EQ(model().SetParam(KeyParam(c.number, kRhythm, outside), c.low, kNotifyAll), 0) << c.number;
      EXPECT_EQ(model().GetParam(KeyParam(c.number, kRhythm, outside)), -1) << c.number;
    }
    // Part indices run from 0 to 15, so 16 is the first one outside.
    EXPECT_EQ(model().SetParam(KeyParam(c.number, 16, key), c.low, kNotifyAll), 0) << c.number;
    // A part that holds a patch keeps only the tuning per key.
    EXPECT_EQ(model().SetParam(KeyParam(c.number, 0, key), c.low, kNotifyAll), c.rhythmOnly ? 0 : 1) << c.number;
    if (c.rhythmOnly) {
      EXPECT_EQ(model().GetParam(KeyParam(c.number, 0, key)), -1) << c.number;
    }
  }
}

TEST_F(RhythmKeyParamAccessTest, PanIsHeldAroundSixtyFour) {
  EXPECT_EQ(model().SetParam(KeyParam(2, kRhythm, 40), -64, kNotifyAll), 1);
  // The stored value is the parameter plus 64: -64 is kept as 0, and 63 would be 127.
  EXPECT_EQ(Part(kRhythm).GetRhythmSet().Key(40 - 21)->GetPan(), 0u);
  EXPECT_EQ(model().SetParam(KeyParam(2, kRhythm, 40), 64, kNotifyAll), 0);
  EXPECT_EQ(model().GetParam(KeyParam(2, kRhythm, 40)), -64);
}

TEST_F(RhythmKeyParamAccessTest, ASoundingKeyFollowsItsLevelAndPan) {
  Part(kRhythm).OnNoteOn(40, 100);
  CVoice* voice = Part(kRhythm).GetSounding().GetHead();
  ASSERT_NE(voice, nullptr);
  ASSERT_GT(voice->GetParams()->partials[0].level, 0.0f);
  const int16_t pan = voice->GetParams()->partials[0].pan;
  ASSERT_EQ(model().SetParam(KeyParam(1, kRhythm, 40), 0, kNotifyAll), 1);
  ASSERT_EQ(model().SetParam(KeyParam(2, kRhythm, 40), 63, kNotifyAll), 1);
  // The new level and pan reach the voice that is already sounding in this step, without a new
  // note.
  Part(kRhythm).UpdateVoices();
  EXPECT_EQ(voice->GetParams()->partials[0].level, 0.0f);
  EXPECT_GT(voice->GetParams()->partials[0].pan, pan);
}

TEST_F(RhythmKeyParamAccessTest, StereoLooksAtTheKeysWaveSlots) {
  const ParamId id = KeyParam(8, kRhythm, 50);
  // With no second wave in any of the four layers the key has no stereo pair, and the parameter
  // reads 0.
  for (int layer = 0; layer < 4; ++layer) SetLayerWaves(50, layer, 1, 0);
  EXPECT_EQ(model().GetParam(id), 0);
  EXPECT_EQ(model().SetParam(id, 0, kNotifyAll), 0);
  EXPECT_EQ(model().SetParam(id, 1, kNotifyAll), 1) << "the setter does not look at the waves";
  EXPECT_EQ(Part(kRhythm).GetParams().GetRhythmKeyStereoOff(50), 1);
  SetLayerWaves(50, 3, 5, 6);
  // One layer with two waves is enough for the 1 stored earlier to show.
  EXPECT_EQ(model().GetParam(id), 1);
  EXPECT_EQ(model().SetParam(id, 2, kNotifyAll), 1);
  EXPECT_EQ(model().GetParam(id), 2);
  // Two accepted writes, 1 and 2; the refused 0 was not announced.
  EXPECT_EQ(listener.Count(id), 2);
}

TEST_F(RhythmKeyParamAccessTest, TheNameIsOnlyAskedToBeShown) {
  const ParamId id = KeyParam(0, kRhythm, 36);
  EXPECT_EQ(model().GetParam(id), -1);
  // The value 5 is not stored anywhere the test can read back: the write only announces the id and
  // leaves the part unmodified.
  EXPECT_EQ(model().SetParam(id, 5, kNotifyReportOnly), 1);
  EXPECT_EQ(listener.Count(id), 1);
  EXPECT_EQ(listener.Count(Modified(kRhythm)), 0);
  // Number 7 can be neither read nor written.
  EXPECT_EQ(model().GetParam(KeyParam(7, kRhythm, 36)), -1);
  EXPECT_EQ(model().SetParam(KeyParam(7, kRhythm, 36), 1, kNotifyAll), 0);
  Part(kRhythm).GetRhythmSet().Key(36 - 21)->SetName("Kick");
  char name[16];
  // Names come back padded with spaces to 12 characters, so "Kick" gains eight, and the 16-byte
  // buffer has room for the terminator.
  EXPECT_EQ(CRhythmKeyParamAccess(&controller()).GetRhythmKeyName(kRhythm, 36, name, sizeof name), 12);
  EXPECT_STREQ(name, "Kick        ");
  EXPECT_EQ(CRhythmKeyParamAccess(&controller()).GetRhythmKeyName(kRhythm, 109, name, sizeof name), 0);
}

}  // namespace
