/*
 * Checks the slider's two forms, code 301 vertical and 302 horizontal, from value to thumb place
 * and back. OpenSlider puts the value in the model before it opens the control, and the tests then
 * press, move and release through the headless host and read the value back from the model. Places
 * to grab come from the slider's own track, so a test finds the thumb wherever the value has put
 * it. A press beside the thumb starts no drag, while the wheel works there as well.
 */
#include "editor/controls/SkinSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/editor/controls/ControlFixture.h"

namespace {

class SkinSliderTest : public ControlFixture {
 protected:
  CSkinSlider* OpenSlider(int code, int value, int min = 0, int max = 127) {
    model().SetParam(kVolume, value, kNotifyAll);
    return Open<CSkinSlider>({code, 120, 60, kVolume, 0, min, max});
  }
  // Thumb pixels (not the key colour) that the screen does not show at the thumb's place.
  int ThumbMismatches(const CSkinSlider* slider, int thumbBitmap) {
    CSkinBitmap* thumb = CSkinCache::GetBitmap(thumbBitmap);
    // A missing bitmap gives -1 rather than 0, so a comparison with 0 fails instead of passing on
    // no pixels.
    if (thumb == nullptr) return -1;
    const CRect at = slider->GetTrack().ThumbRect();
    int n = 0;
    for (int y = 0; y < thumb->Height(); ++y) {
      for (int x = 0; x < thumb->Width(); ++x) {
        const COLORREF want = thumb->Surface().GetPixel(x, y);
        if (want == kKeyBlue) continue;
        const CPoint p = On(slider, at.left + x, at.top + y);
        n += host.Surface().GetPixel(p.x, p.y) != want;
      }
    }
    return n;
  }
  static constexpr ParamId kVolume = PartParamId(7, 3);
};

TEST_F(SkinSliderTest, TheThumbSitsWhereTheValueSaysAndFollowsTheModel) {
  struct Case {
    int code, value;
    CPoint thumb;
  };
  const Case cases[] = {
      {301, 0, CPoint(0, 119)}, {301, 64, CPoint(0, 59)}, {301, 127, CPoint(0, 0)},
      {302, 0, CPoint(0, 0)},   {302, 64, CPoint(50, 0)}, {302, 127, CPoint(100, 0)},
  };
  // The vertical thumb runs over 119 pixels with the maximum at the top: (127 - 64) * 119 / 127 =
  // 59.03, so 59. The horizontal one runs over 100 from the left: 64 * 100 / 127 = 50.4, so 50.
  for (const Case& c : cases) {
    // It opens at 10, a value no case uses, so the thumb has to move in each of them.
    CSkinSlider* slider = OpenSlider(c.code, 10);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(CSize(slider->Width(), slider->Height()), c.code == 301 ? CSize(20, 157) : CSize(127, 13));
    model().SetParam(kVolume, c.value, kNotifyAll);
    host.Pump();
    EXPECT_EQ(slider->GetValue(), c.value);
    EXPECT_EQ(slider->GetTrack().ThumbRect().TopLeft(), c.thumb) << c.code << " " << c.value;
    EXPECT_EQ(ThumbMismatches(slider, c.code == 301 ? 393 : 395), 0) << c.code << " " << c.value;
  }
}

TEST_F(SkinSliderTest, DraggingTheThumbSendsTheValueOfItsPlace) {
  struct Case {
    int code, dx, dy;
    bool shift;
    int value;
  };
  // From 64: the vertical thumb's top at 59, the horizontal one's left at 50.
  const Case cases[] = {
      {301, 0, 100, false, 0},  {301, 0, -100, false, 127}, {301, 0, -30, false, 96}, {301, 0, -60, false, 127},
      {301, 0, -2, true, 65},   {301, 0, 2, true, 63},      {301, 4, 0, true, 64},    {302, -80, 0, false, 0},
      {302, 80, 0, false, 127}, {302, -25, 0, false, 32},   {302, 1, 0, true, 65},    {302, -1, 0, true, 63},
      {302, 0, 3, true, 64},
  };
  // Moving the vertical thumb up 30 puts its top at 29, and (119 - 29) * 127 / 119 = 96.05 reads
  // as 96. Moving the horizontal one left 25 puts it at 25, and 25 * 127 / 100 = 31.75 reads as
  // 32. Moves past an end stop at 0 or 127. With shift the value changes by one along the axis and
  // not at all across it.
  for (const Case& c : cases) {
    CSkinSlider* slider = OpenSlider(c.code, 64);
    ASSERT_NE(slider, nullptr);
    const CRect thumb = slider->GetTrack().ThumbRect();
    const CPoint grab = On(slider, thumb.left + 5, thumb.top + 5);
    host.MouseButton(grab.x, grab.y, 0, true);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(CurrentCursorId(), c.code == 301 ? IDC_SIZENS : IDC_SIZEWE);
    host.MouseMove(grab.x + c.dx, grab.y + c.dy, c.shift ? static_cast<int>(MK_SHIFT) : 0);
    host.MouseButton(grab.x + c.dx, grab.y + c.dy, 0, false);
    Pump();
    EXPECT_EQ(model().GetParam(kVolume), c.value) << c.code << " " << c.dx << " " << c.dy << " " << c.shift;
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(CurrentCursorId(), IDC_ARROW);
  }
}

TEST_F(SkinSliderTest, ADragReadsBackTheValueTheThumbIsDrawnFor) {
  struct Case {
    int code, min, max, value;
  };
  const Case cases[] = {{301, 0, 127, 127}, {301, 0, 127, 0},  {302, 0, 127, 127},
                        {302, 0, 127, 0},   {302, 10, 20, 20}, {301, 10, 20, 15}};
  for (const Case& c : cases) {
    CSkinSlider* slider = OpenSlider(c.code, c.value, c.min, c.max);
    ASSERT_NE(slider, nullptr);
    // Every value lands within one step of itself, and the ends exactly.
    const CSliderTrack& track = slider->GetTrack();
    // For 0..127, 128 values share 101 places on the horizontal track, so some neighbours fall on
    // the same pixel and cannot both read back exactly.
    for (int v = c.min; v <= c.max; ++v) {
      // ThumbPosition takes the span as its last argument, while ValueAt takes the maximum.
      const int back = track.ValueAt(track.ThumbPosition(v, c.min, c.max - c.min), c.min, c.max);
      EXPECT_LE(std::abs(back - v), 1) << c.code << " " << v;
      if (v == c.min || v == c.max) {
        EXPECT_EQ(back, v) << c.code << " " << v;
      }
    }
    // Grabbing the thumb and moving across the axis leaves the value as it is.
    const CRect thumb = track.ThumbRect();
    const CPoint grab = On(slider, thumb.left + 5, thumb.top + 5);
    const CPoint across = c.code == 301 ? CPoint(grab.x + 2, grab.y) : CPoint(grab.x, grab.y + 2);
    host.MouseButton(grab.x, grab.y, 0, true);
    host.MouseMove(across.x, across.y);
    host.MouseButton(across.x, across.y, 0, false);
    Pump();
    EXPECT_EQ(model().GetParam(kVolume), c.value) << c.code << " " << c.value;
  }
}

TEST_F(SkinSliderTest, ShiftStepsOncePerMoveInTheDirectionOfMotion) {
  CSkinSlider* slider = OpenSlider(302, 64);
  ASSERT_NE(slider, nullptr);
  const CRect thumb = slider->GetTrack().ThumbRect();
  const CPoint grab = On(slider, thumb.left + 5, thumb.top + 5);
  host.MouseButton(grab.x, grab.y, 0, true);
  for (int i = 1; i <= 3; ++i) {
    host.MouseMove(grab.x + 10 * i, grab.y, MK_SHIFT);
    host.Pump();
  }
  EXPECT_EQ(model().GetParam(kVolume), 67) << "three moves, three steps, however far";
  // The pointer is still right of where it was grabbed but left of the last move, 5 against 30, so
  // the step goes down: motion is measured from the move before, not from the press.
  host.MouseMove(grab.x + 5, grab.y, MK_SHIFT);
  host.MouseButton(grab.x + 5, grab.y, 0, false);
  Pump();
  EXPECT_EQ(model().GetParam(kVolume), 66);
}

TEST_F(SkinSliderTest, TheTrackOutsideTheThumbIgnoresClicksButTheWheelAndDoubleClickAct) {
  CSkinSlider* slider = OpenSlider(301, 64);
  ASSERT_NE(slider, nullptr);
  const CPoint track = On(slider, 10, 140);
  Click(track);
  Pump();
  EXPECT_FALSE(slider->IsDragging());
  EXPECT_EQ(model().GetParam(kVolume), 64);
  EXPECT_EQ(CWnd::GetFocus(), slider);
  // One step per turn whatever its size: 64 goes to 65, 64 and 63.
  for (int delta : {240, -120, -120}) {
    host.MouseWheel(track.x, track.y, delta);
    host.Pump();
  }
  EXPECT_EQ(model().GetParam(kVolume), 63);
  // A double click on the track is no reset; on the thumb it is.
  Click(track), Click(track);
  Pump();
  EXPECT_EQ(model().GetParam(kVolume), 63);
  // The thumb's place is read only here because the wheel has changed the value since the slider
  // opened.
  const CRect thumb = slider->GetTrack().ThumbRect();
  const CPoint on = On(slider, thumb.left + 5, thumb.top + 5);
  Click(on), Click(on);
  Pump();
  EXPECT_EQ(model().GetParam(kVolume), 100);
}

}  // namespace
