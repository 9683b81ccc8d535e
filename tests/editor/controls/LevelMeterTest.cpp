/*
 * Drives level meters on the headless screen with SetValue and the UI clock, and checks the level
 * shown, the edge of the lit part and the screen pixels. A rise shows at once while a fall is
 * spread over time, so the tests advance UiClock by hand and call SetValue again to let the level
 * drop.
 */
#include "editor/controls/LevelMeter.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ControlFixture.h"

namespace {

constexpr int kTickMs = 30;

class LevelMeterTest : public ControlFixture {
 protected:
  CLevelMeter* OpenMeter(int code, int min, int max) {
    return Open<CLevelMeter>({code, 200, 40, MakeParamId(kGroupMeters, 0), 0, min, max});
  }
  // Screen pixels that differ from the lit bar over the face inside the lit
  // part (rows from the edge down, or columns up to it) and from the face outside.
  int Mismatches(const CLevelMeter* meter, int bitmapId) {
    CSkinBitmap* bar = CSkinCache::GetBitmap(bitmapId);
    CSkinBitmap* face = CSkinCache::GetBitmap(kTestFace);
    // A missing skin gives -1, so a caller expecting 0 fails instead of passing with nothing
    // compared.
    if (bar == nullptr || face == nullptr) return -1;
    const bool vertical = meter->Height() > meter->Width();
    const int edge = meter->LitEdge();
    int n = 0;
    for (int y = 0; y < meter->Height(); ++y) {
      for (int x = 0; x < meter->Width(); ++x) {
        const bool lit = vertical ? y >= edge : x < edge;
        COLORREF want = face->Surface().GetPixel(meter->X() + x, meter->Y() + y);
        // The lit picture lies one meter width to the right in the bitmap: column 3 of a 10 wide
        // meter is read from column 13. Its key-coloured pixels let the face through.
        const COLORREF barPixel = bar->Surface().GetPixel(meter->Width() + x, y);
        if (lit && barPixel != kKeyBlue) want = barPixel;
        const CPoint at = On(meter, x, y);
        n += host.Surface().GetPixel(at.x, at.y) != want;
      }
    }
    return n;
  }
};

TEST_F(LevelMeterTest, TheBarShowsTheLevelAtOnce) {
  struct Case {
    int code, bitmap, value, edge;
  };
  const Case cases[] = {
      {1101, 385, 0, 176}, {1101, 385, 500, 34}, {1101, 385, 600, 0},   {1101, 385, 900, 0},
      {1102, 389, 1, 1},   {1102, 389, 300, 58}, {1102, 389, 600, 118},
  };
  for (const Case& c : cases) {
    CLevelMeter* meter = OpenMeter(c.code, 0, 600);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(CSize(meter->Width(), meter->Height()), c.code == 1101 ? CSize(10, 176) : CSize(118, 4));
    meter->SetValue(c.value);
    EXPECT_EQ(meter->GetShown(), std::min(c.value, 600));
    EXPECT_EQ(meter->LitEdge(), c.edge) << c.code << " " << c.value;
    EXPECT_EQ(Mismatches(meter, c.bitmap), 0) << c.code << " " << c.value << ", drawn without a paint";
  }
}

TEST_F(LevelMeterTest, ALevelFallsBackWithinOneAndAHalfSecondsOfTicks) {
  CLevelMeter* meter = OpenMeter(1101, 0, 600);
  ASSERT_NE(meter, nullptr);
  meter->SetValue(500);
  EXPECT_TRUE(meter->IsLit());
  int previous = meter->GetShown();
  int elapsed = 0;
  for (; elapsed < 1500 && meter->GetShown() > 0; elapsed += kTickMs) {
    UiClock::Advance(kTickMs);
    meter->SetValue(0);
    EXPECT_LE(meter->GetShown(), previous);
    EXPECT_GE(meter->GetShown(), previous - 12) << "the range over 1500 ms, per tick";
    previous = meter->GetShown();
    // At 12 a tick the tenth tick has brought 500 down to 380, so 450 is a rise. From there 38
    // more ticks end the fall at 1440 ms, within the limit.
    if (elapsed == 300 - kTickMs) {
      meter->SetValue(450);
      EXPECT_EQ(meter->GetShown(), 450) << "a higher value jumps up at once";
      previous = 450;
    }
  }
  EXPECT_EQ(meter->GetShown(), 0);
  EXPECT_LE(elapsed, 1500);
  EXPECT_EQ(Mismatches(meter, 385), 0);
}

// Ranges whose fall per tick is not a whole step: 2.4, 0.8 and 0.14 per tick.
TEST_F(LevelMeterTest, SmallRangesFallBackInTheSameTime) {
  for (int max : {120, 40, 7}) {
    CLevelMeter* meter = OpenMeter(1102, 0, max);
    ASSERT_NE(meter, nullptr);
    meter->SetValue(max);
    int elapsed = 0;
    while (elapsed < 3000 && meter->GetShown() > 0) {
      UiClock::Advance(kTickMs);
      elapsed += kTickMs;
      meter->SetValue(0);
    }
    EXPECT_EQ(meter->GetShown(), 0) << max;
    // The two bounds catch lost or rounded fractions: with a range of 7, a whole step per tick
    // would end after 210 ms, and 0.14 cut to 0 would run into the 3000 ms cap.
    EXPECT_GE(elapsed, 1500 - kTickMs) << max;
    EXPECT_LE(elapsed, 1500 + kTickMs) << max;
  }
}

TEST_F(LevelMeterTest, ANegativeValueBlanksTheMeterAtOnce) {
  CLevelMeter* meter = OpenMeter(1102, 0, 120);
  ASSERT_NE(meter, nullptr);
  meter->SetValue(120);
  EXPECT_TRUE(meter->IsLit());
  meter->SetValue(-1);
  EXPECT_EQ(meter->GetShown(), 0);
  EXPECT_FALSE(meter->IsLit());
  EXPECT_EQ(Mismatches(meter, 389), 0);
  // A long pause falls by no more than the whole range.
  meter->SetValue(120);
  // This many milliseconds times the range of 120 does not fit in 32 bits. The level must still
  // stop at the new value 10, neither below it nor left at 120.
  UiClock::Advance(0x7FFFFFFF);
  meter->SetValue(10);
  EXPECT_EQ(meter->GetShown(), 10);
}

}  // namespace
