/*
 * Checks how a voice turns patch and part settings into the values it plays with. The first group
 * calls the static conversion helpers of the voice directly, with numbers that can be worked out
 * by hand. The second group plays notes on a part and reads the partial parameters of the newest
 * voice, so tone selection, allocation and set-up all take part. Part settings are made before the
 * note they are meant to affect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/SynthTable.h"
#include "controller/Voice.h"
#include "soundlib/Patch.h"
#include "tests/controller/ControllerFixture.h"

namespace {

// Rates 0 to 127 are free and 128 to 149 are note lengths, and an offset cannot cross that border:
// 100 + 40 stops at 127, and 130 - 10 stops at 128.
TEST(VoiceConversionTest, LfoRateOffsetStaysWithinTheRateKind) {
  struct Case {
    int rate, offset, index;
  } const cases[] = {
      {92, 0, 92},   {100, 40, 127}, {10, -20, 0},    {128, 0, 128},
      {146, 0, 146}, {149, 10, 149}, {130, -10, 128}, {200, 0, 149},
  };
  for (const Case& c : cases) EXPECT_EQ(CVoice::LfoRateIndex(c.rate, c.offset), c.index) << c.rate << " " << c.offset;
}

// Cents count from key 60, and the residual stays between -50 and 49. Exactly 50 cents therefore
// moves on to key 61 with -50 left over, which keeps the sounding pitch the same.
TEST(VoiceConversionTest, PartialKeysRoundHalvesUpwards) {
  struct Case {
    int cents, key, residual;
  };
  for (const Case& c :
       {Case{-150, 59, -50}, Case{-50, 60, -50}, Case{50, 61, -50}, Case{149, 61, 49}, Case{0, 60, 0}}) {
    const int key = CVoice::PartialKeyFromCents(c.cents);
    EXPECT_EQ(key, c.key) << c.cents;
    EXPECT_EQ(c.cents - 100 * (key - 60), c.residual) << c.cents;
  }
}

// Both bounds move down by twice the sensitivity: 50 and 100 become 30 and 80 at +10. A bound
// already at the end of the range, high 127 or low 1, stays there when the shift would narrow the
// window.
TEST(VoiceConversionTest, VelocitySwitchSensitivityShiftsTheWindow) {
  int low = 0, high = 0;
  CVoice::VelocityWindow(50, 100, 10, low, high);
  EXPECT_EQ(low, 30);
  EXPECT_EQ(high, 80);
  CVoice::VelocityWindow(50, 127, 10, low, high);
  EXPECT_EQ(high, 127);
  CVoice::VelocityWindow(1, 100, -10, low, high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 120);
  CVoice::VelocityWindow(1, 100, 90, low, high);  // clamped to 63
  // The low bound is not limited at the bottom, so it may become -125, which simply admits every
  // velocity.
  EXPECT_EQ(low, 1 - 126);
}

// The factor is 1 + distance * slope / 1200, limited to 0 to 2. The arguments are the centre key,
// the slope, the direction and the played key: six keys above the centre at slope 100 gives 1.5.
TEST(VoiceConversionTest, LevelKeyFollowSlopesByDirection) {
  EXPECT_FLOAT_EQ(CVoice::LevelKeyFollow(60, 120, 0, 60), 1.0f);
  EXPECT_FLOAT_EQ(CVoice::LevelKeyFollow(60, 120, 0, 72), 1.0f);  // direction 0: nothing above
  EXPECT_FLOAT_EQ(CVoice::LevelKeyFollow(60, 120, 0, 48), 2.0f);  // 1 + 12 * 120 / 1200, limited
  EXPECT_FLOAT_EQ(CVoice::LevelKeyFollow(60, 100, 1, 48), 1.0f);  // direction 1: nothing below
  EXPECT_FLOAT_EQ(CVoice::LevelKeyFollow(60, 100, 1, 66), 1.5f);
  EXPECT_FLOAT_EQ(CVoice::LevelKeyFollow(60, 100, 3, 54), 0.5f);   // direction 3 tilts
  EXPECT_FLOAT_EQ(CVoice::LevelKeyFollow(60, -600, 2, 84), 0.0f);  // limited at 0
}

TEST(VoiceConversionTest, ScalingHelpersMoveTowardsTheirLimits) {
  EXPECT_EQ(CVoice::ScaleTowardLimit(64, 63), 127);
  EXPECT_EQ(CVoice::ScaleTowardLimit(64, -63), 0);
  // The amount covers a share of the way to the limit: 127 * 30 / 63 is 60.47, cut to 60. A depth
  // grows towards the limit of its own sign, so 30 gains 33 * 21 / 63 = 11.
  EXPECT_EQ(CVoice::ScaleTowardLimit(0, 30), 60);
  EXPECT_EQ(CVoice::ScaleDepth(-20, 63), -63);
  EXPECT_EQ(CVoice::ScaleDepth(20, -63), 0);
  EXPECT_EQ(CVoice::ScaleDepth(30, 21), 41);
  EXPECT_FLOAT_EQ(CVoice::LevelCurve(127), 1.0f);
  EXPECT_FLOAT_EQ(CVoice::LevelCurve(0), 0.0f);
}

class VoiceSetupTest : public ControllerFixture {
 protected:
  CVoice* Play(const CPatch& patch, int key, int velocity = 100) {
    Part(0).SelectTone(&patch, nullptr, nullptr);
    Part(0).OnNoteOn(key, velocity);
    return Newest(0);
  }
};

TEST_F(VoiceSetupTest, AKeyInTheFadeZoneSoundsAtTheSquareOfItsDistance) {
  CPatch patch;
  patch.Ranges().SetKeyRangeHigh(0, 72);
  patch.Ranges().SetKeyFadeHigh(0, 10);
  // The level is copied out before the sound is switched off, because the next note may reuse the
  // same voice.
  const float inside = Play(patch, 72)->GetParams()->partials[0].level;
  Part(0).AllSoundOff();
  const float faded = Play(patch, 77)->GetParams()->partials[0].level;
  // Key 77 lies 5 keys into a zone of 10, so half the distance remains and 0.5 squared is 0.25.
  // The zone ends at 82, which is why key 83 needs no voice.
  EXPECT_NEAR(faded / inside, 0.25f, 1e-5f);
  Part(0).AllSoundOff();
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(83, 100), 0);  // beyond the zone
}

TEST_F(VoiceSetupTest, AKeyShiftedPast127PlaysNoPartialEndingAt127) {
  CPatch patch;
  patch.Partial(0).SetWaveNumber1(1);
  patch.Common().SetOctaveShift(65);
  // The octave shift would give 132, but the result stops at 128, one above the highest key.
  // Stopping at 127 would let a partial whose range ends there sound.
  EXPECT_EQ(CVoice::TunedKey(patch, 120, 0), 128);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(120, 100), 1);  // still the init patch here
  Part(0).SelectTone(&patch, nullptr, nullptr);
  EXPECT_EQ(Part(0).GetVoiceAllocator().RequiredVoice(120, 100), 0);
}

TEST_F(VoiceSetupTest, EveryPartialAndLfoKeepsItsOwnRandomFactor) {
  CPatch patch;
  for (int t = 0; t < 4; ++t) {
    patch.Ranges().SetPartialOn(t, 1);
    patch.Partial(t).SetLfoRateDetune(0, 120);
    patch.Partial(t).SetLfoRateDetune(1, 120);
  }
  CVoice* voice = Play(patch, 60);
  ASSERT_NE(voice, nullptr);
  // A set drops duplicates, so a size of 8 means that the four partials and their two LFOs all
  // drew different factors.
  std::set<float> factors;
  float periods[4][2];
  for (int t = 0; t < 4; ++t) {
    for (int j = 0; j < 2; ++j) {
      factors.insert(voice->GetLfoRandomFactor(t, j));
      const PartialParams& p = voice->GetParams()->partials[t];
      periods[t][j] = j == 0 ? p.lfo1.period : p.lfo2.period;
    }
  }
  EXPECT_EQ(factors.size(), 8u);
  // An update recomputes every period with the factor drawn for that LFO.
  Part(0).OnControlChange(1, 100);
  controller->ProcessBlock();
  for (int t = 0; t < 4; ++t) {
    const PartialParams& p = voice->GetParams()->partials[t];
    EXPECT_EQ(p.lfo1.period, periods[t][0]) << t;
    EXPECT_EQ(p.lfo2.period, periods[t][1]) << t;
  }
}

TEST_F(VoiceSetupTest, TempoSyncedLfoRatesReachTheNoteLengths) {
  CPatch patch;
  patch.Partial(0).SetLfoRate(0, 146);  // 4 beats at 120: 2 s
  patch.Partial(0).SetLfoRate(1, 140);  // 1 beat: 0.5 s
  Part(0).SelectTone(&patch, nullptr, nullptr);
  // The part's offset of 5 moves the second LFO from 140 to 145, while the first keeps its four
  // beats.
  ASSERT_TRUE(Part(0).GetParams().SetRandomModRate(5));
  Part(0).OnNoteOn(60, 100);
  const PartialParams& p = Newest(0)->GetParams()->partials[0];
  EXPECT_FLOAT_EQ(p.lfo1.period, 2.0f);
  EXPECT_FLOAT_EQ(p.lfo2.period, SynthTable::LfoPeriod(145, 120));
}

// Record pan, part pan and alternate pan are summed before limiting. Hard right on all sides stops
// at 32767; a centred record pan of 64 with the part fully left ends at 0.
TEST_F(VoiceSetupTest, PanSumsRecordPartAndOffsetsWithinTheLimits) {
  CPatch patch;
  patch.Partial(0).SetAlternatePanDepth(64);
  patch.Partial(0).SetPan(127);
  Part(0).GetParams().SetPan(63);
  const PartialParams& p = Play(patch, 60)->GetParams()->partials[0];
  EXPECT_EQ(p.pan, 32767);
  Part(0).AllSoundOff();
  patch.Partial(0).SetPan(64);
  Part(0).GetParams().SetPan(0);
  EXPECT_EQ(Play(patch, 60)->GetParams()->partials[0].pan, 0);
}

TEST_F(VoiceSetupTest, RhythmPerKeyLevelScalesTheKey) {
  CRhythmSet kit;
  Part(9).SelectTone(nullptr, &kit, nullptr);
  Part(9).OnNoteOn(40, 100);
  const float normal = Newest(9)->GetParams()->partials[0].level;
  Part(9).AllSoundOff();
  Part(9).GetParams().SetRhythmKeySpare(40, 0);
  Part(9).OnNoteOn(40, 100);
  EXPECT_EQ(Newest(9)->GetParams()->partials[0].level, 0.0f);
  Part(9).AllSoundOff();
  Part(9).GetParams().SetRhythmKeySpare(40, 127);
  Part(9).OnNoteOn(40, 100);
  // The per-key level works as value / 64, so 127 gives 127 / 64 = 1.984375 times the normal level
  // and 0 silences the key.
  EXPECT_NEAR(Newest(9)->GetParams()->partials[0].level / normal, 1.984375f, 1e-5f);
}

}  // namespace
