/*
 * Checks a skin knob from end to end: mouse input goes in through the headless host, and the
 * result is read from the model, from the knob and from the pixels on screen. OpenKnob writes the
 * value to the model before the control exists, so a test starts from a known value, and the host
 * is pumped before the effect of a drag, a wheel turn or a double click is read back. Pixels are
 * compared with a frame of the bitmap strip, which starts at frame number times frame width.
 */
#include "editor/controls/SkinKnob.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ControlFixture.h"

namespace {

constexpr int kKnobBitmap = 378;
constexpr int kFrameWidth = 28;

class SkinKnobTest : public ControlFixture {
 protected:
  CSkinKnob* OpenKnob(int min, int max, int value) {
    model().SetParam(kVolume, value, kNotifyAll);
    return Open<CSkinKnob>({101, 120, 80, kVolume, 0, min, max});
  }
  // A drag from the knob's middle by dy pixels (negative: up), left held.
  void Drag(CSkinKnob* knob, int dy) {
    // The pointer also goes 3 pixels sideways, yet the expected values follow from dy alone.
    const CPoint from = On(knob, 14, 14);
    host.MouseButton(from.x, from.y, 0, true);
    host.MouseMove(from.x + 3, from.y + dy);
    host.MouseButton(from.x + 3, from.y + dy, 0, false);
    Pump();
  }
  static constexpr ParamId kVolume = PartParamId(7, 2);
};

TEST_F(SkinKnobTest, DraggingSetsTheValueByRangeAndTheKnobShowsItsFrame) {
  struct Case {
    int min, max, start, dy, value;
  };
  const Case cases[] = {
      {0, 127, 64, -20, 74},                                           // one step per 2 pixels, up raises
      {0, 127, 64, 21, 54},                                            // truncated toward zero
      {0, 127, 64, -1, 64},                                            // one pixel changes nothing
      {0, 127, 120, -40, 127}, {0, 127, 5, 40, 0}, {0, 5, 2, -25, 4},  // small range: one step per 10 pixels
      {0, 5, 2, 9, 2},         {5, 0, 2, 100, 0},                      // min and max taken in order
  };
  // For the range 0..127, dy 21 is 10.5 steps, cut to 10, so 64 falls to 54. For 0..5, dy -25 is
  // 2.5 steps, cut to 2, so 2 rises to 4.
  for (const Case& c : cases) {
    CSkinKnob* knob = OpenKnob(c.min, c.max, c.start);
    ASSERT_NE(knob, nullptr);
    Drag(knob, c.dy);
    EXPECT_EQ(model().GetParam(kVolume), c.value) << c.start << " " << c.dy;
    EXPECT_EQ(knob->GetValue(), c.value) << "came back through the refresh";
    EXPECT_FALSE(knob->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // FrameForValue gives 64 at the maximum, one past the last drawn frame 63, so the frame to
    // compare is capped.
    const int frame = std::min(knob->FrameForValue(c.value), 63);
    EXPECT_EQ(Mismatches(knob, kKnobBitmap, frame * kFrameWidth), 0) << c.value;
  }
}

TEST_F(SkinKnobTest, FramesRunFromFirstAtMinToLastAtMax) {
  CSkinKnob* knob = OpenKnob(0, 127, 0);
  ASSERT_NE(knob, nullptr);
  struct Case {
    int value, frame;
  };
  // The numbers fit value * 64 / 127 cut to a whole: 2 gives 1.007 and so frame 1, 126 gives 63.49
  // and so 63, and only the maximum reaches 64.
  const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {64, 32}, {126, 63}, {127, 64}};
  for (const Case& c : cases) EXPECT_EQ(knob->FrameForValue(c.value), c.frame) << c.value;
  EXPECT_EQ(Mismatches(knob, kKnobBitmap, 0), 0);
  model().SetParam(kVolume, 127, kNotifyAll);
  host.Pump();
  EXPECT_EQ(knob->GetFrame(), 64);
  EXPECT_EQ(Mismatches(knob, kKnobBitmap, 63 * kFrameWidth), 0) << "the image list draws its last frame";
  // If the first and last frames looked the same, the check above would pass even for a knob that
  // was not redrawn.
  EXPECT_GT(Mismatches(knob, kKnobBitmap, 0), 0);
}

TEST_F(SkinKnobTest, TheWheelStepsByOneOnlyOverTheKnob) {
  CSkinKnob* knob = OpenKnob(0, 127, 64);
  ASSERT_NE(knob, nullptr);
  const CPoint over = On(knob, 5, 5);
  host.MouseMove(over.x, over.y);
  EXPECT_EQ(CWnd::GetFocus(), knob) << "hovering takes the focus";
  EXPECT_EQ(CurrentCursorId(), IDC_SIZENS);
  // Only the sign of the delta counts: 240 and 1 both add one, -960 takes one off.
  const int deltas[] = {240, 120, -120, -960, 1};
  const int values[] = {65, 66, 65, 64, 65};
  for (size_t i = 0; i < 5; ++i) {
    host.MouseWheel(over.x, over.y, deltas[i]);
    host.Pump();
    EXPECT_EQ(model().GetParam(kVolume), values[i]) << deltas[i];
  }
  // The focus stays on the knob, but the wheel elsewhere leaves it alone.
  const CPoint away = On(knob, 60, 5);
  host.MouseWheel(away.x, away.y, 120);
  host.Pump();
  EXPECT_EQ(model().GetParam(kVolume), 65);
  model().SetParam(kVolume, 127, kNotifyAll);
  host.Pump();
  host.MouseWheel(over.x, over.y, 120);
  host.Pump();
  EXPECT_EQ(model().GetParam(kVolume), 127) << "clamped before it is sent";
}

TEST_F(SkinKnobTest, HoveringAnInactiveEditorTakesNoFocusAndDoubleClickResets) {
  CSkinKnob* knob = OpenKnob(0, 127, 30);
  ASSERT_NE(knob, nullptr);
  host.SetActive(false);
  const CPoint over = On(knob, 5, 5);
  host.MouseMove(over.x, over.y);
  EXPECT_NE(CWnd::GetFocus(), knob);
  host.SetActive(true);
  Click(over);
  host.MouseButton(over.x, over.y, 0, true);
  host.MouseButton(over.x, over.y, 0, false);
  Pump();
  EXPECT_EQ(model().GetParam(kVolume), 100) << "the volume's default";
  EXPECT_EQ(knob->GetValue(), 100);
  EXPECT_EQ(CWnd::GetFocus(), knob);
}

}  // namespace
