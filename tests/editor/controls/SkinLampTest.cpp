/*
 * Checks when lamps light and go out, by their state and by the pixels on screen. A plain lamp is
 * on while its value is at or above the threshold in its layout record, whether the value is
 * pushed with SetValue or read from the model. A hold lamp reacts to pushed values and stays on
 * for a time after the last one at the threshold, which the test plays through by advancing
 * UiClock.
 */
#include "editor/controls/SkinLamp.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ControlFixture.h"

namespace {

class SkinLampTest : public ControlFixture {
 protected:
  // The lamp on screen shows frame 1 (on) or 0 (off) over the face, right now.
  void ExpectShows(const CSkinLamp* lamp, int bitmapId, bool on, const char* when) {
    EXPECT_EQ(lamp->IsOn(), on) << when;
    // The two frames lie side by side in the bitmap, so the lit one starts one lamp width in.
    EXPECT_EQ(Mismatches(lamp, bitmapId, on ? lamp->Width() : 0), 0) << when;
  }
  static constexpr ParamId kVolume = PartParamId(7, 1);
};

TEST_F(SkinLampTest, APlainLampFollowsItsThresholdAndDrawsAtOnce) {
  model().SetParam(kVolume, 80, kNotifyAll);
  CSkinLamp* lamp = Open<CSkinLamp>({501, 40, 30, kVolume, 0, 0, 64});
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(CSize(lamp->Width(), lamp->Height()), CSize(30, 6));
  ExpectShows(lamp, 397, true, "80 reaches 64 when the window is made");
  // Pushed values draw without waiting for a paint.
  lamp->SetValue(63);
  ExpectShows(lamp, 397, false, "63");
  lamp->SetValue(64);
  ExpectShows(lamp, 397, true, "64");
  model().SetParam(kVolume, 10, kNotifyAll);
  host.Pump();
  ExpectShows(lamp, 397, false, "refreshed from the model");
}

TEST_F(SkinLampTest, HoldLampsStayOnForTheirHoldTimeAfterTheLastValueAtTheThreshold) {
  struct Case {
    int code, bitmap, threshold;
    uint32_t hold;
  };
  const Case cases[] = {{503, 386, 504, 5000}, {504, 374, 504, 5000}, {502, 387, 1, 100}};
  for (const Case& c : cases) {
    CSkinLamp* lamp = Open<CSkinLamp>({c.code, 40, 30, MakeParamId(kGroupMeters, 0), 0, 0, c.threshold});
    ASSERT_NE(lamp, nullptr);
    lamp->SetValue(c.threshold - 1);
    ExpectShows(lamp, c.bitmap, false, "below");
    lamp->SetValue(c.threshold);
    ExpectShows(lamp, c.bitmap, true, "at the threshold");
    UiClock::Advance(c.hold / 2);
    lamp->SetValue(c.threshold + 10);  // noted again
    // For a hold of 5000 the clock now stands 2500 + 4999 = 7499 after the first hit but 4999
    // after the second, so the lamp is still on only if the second hit restarted the hold.
    UiClock::Advance(c.hold - 1);
    lamp->SetValue(0);
    ExpectShows(lamp, c.bitmap, true, "just inside the hold time");
    lamp->Refresh();
    EXPECT_TRUE(lamp->IsOn()) << "they only show pushed values";
    // One more unit makes exactly the hold time, which already counts as run out.
    UiClock::Advance(1);
    lamp->SetValue(c.threshold - 1);
    ExpectShows(lamp, c.bitmap, false, "the hold ran out");
    UiClock::Advance(c.hold + 1000);
    lamp->SetValue(0);
    EXPECT_FALSE(lamp->IsOn()) << "once off, a low value keeps it off";
  }
}

TEST_F(SkinLampTest, TheFactoryMakesTheLampKindOfEachCode) {
  const ParamId id = MakeParamId(kGroupMeters, 0);
  EXPECT_NE(Open<CPeakLamp>({503, 0, 0, id, 0, 0, 504}), nullptr);
  EXPECT_NE(Open<CPeakLamp>({504, 0, 0, id, 0, 0, 504}), nullptr);
  EXPECT_NE(Open<CActivityLamp>({502, 0, 0, id, 0, 0, 1}), nullptr);
  CSkinLamp* plain = Open<CSkinLamp>({505, 0, 0, id, 0, 0, 1});
  ASSERT_NE(plain, nullptr);
  // The cast is needed because a CSkinLamp pointer can point at a hold lamp too, as in the test
  // above.
  EXPECT_EQ(dynamic_cast<CHoldLamp*>(plain), nullptr);
  EXPECT_EQ(CSize(plain->Width(), plain->Height()), CSize(8, 12));
}

}  // namespace
