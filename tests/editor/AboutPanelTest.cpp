/*
 * Opens the about panel and checks that it locks the rest of the editor, that its registry names
 * show and that its text can be read. The locking tests look at the enabled state of the other
 * windows and at the mouse capture. The drawing tests compare pixels of the host's screen with the
 * panel's face bitmap, so Redraw has to run before they read the surface.
 */
#include "editor/AboutPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/AboutLayout.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"
#include "tests/editor/SetupPanelFixture.h"

namespace {

// The weights add up to 1000, so the result runs from 0 for black to 255 for white.
int Brightness(COLORREF c) { return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000; }

class AboutPanelTest : public SetupPanelFixture {
 protected:
  void SetUp() override {
    SetupPanelFixture::SetUp();
    UseRegistry("\"SeriesName\"=\"Orchestral Series\"\r\n\"ProductName\"=\"Belvantine Orchestra\"\r\n");
  }
  CAboutPanel& Panel() { return window->GetAboutPanel(); }
  // From the settings panel's options page, as a person opens it.
  void OpenFromTheSettings() {
    Command(5);
    CSettingsPages& pages = window->GetSettingsPanel().Pages();
    // With tabs 102 wide, x = 2 * 102 + 50 = 254 falls in the middle of the third.
    user.Click(&pages, 102 * 2 + 50, 7);
    user.Click(Find(pages, 0x08080000));
    ASSERT_TRUE(Panel().IsOpen());
  }
  // Pixels of the panel on screen, in a rectangle of its client area, that differ from its face.
  int Drawn(const RECT& r) {
    // This bitmap is the panel's bare face. The same point is read from it in client coordinates
    // and from the screen in screen coordinates, so a difference means that something was drawn
    // over the face.
    CSkinBitmap* face = CSkinCache::GetBitmap(487);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        CPoint p(x, y);
        Panel().ClientToScreen(&p);
        n += host.Surface().GetPixel(p.x, p.y) != face->Surface().GetPixel(x, y);
      }
    }
    return n;
  }
  // The clock is moved on and the queue pumped so that the repaint is done when pixels are read.
  void Redraw() {
    Panel().Invalidate();
    UiClock::Advance(1000);
    host.Pump();
  }
};

TEST_F(AboutPanelTest, WhileOpenEveryOtherWindowIsDisabledAndOnlyItsCloseButtonEndsIt) {
  OpenFromTheSettings();
  EXPECT_EQ(Panel().GetWindowId(), 10);
  ExpectControlsWhereTheRecordsPutThem(Panel(), kAboutLayout);
  Screenshot("editor-about");
  CSettingsPanel& settings = window->GetSettingsPanel();
  EXPECT_FALSE(settings.IsWindowEnabled());
  EXPECT_FALSE(window->GetEffectMiniPanel().IsWindowEnabled());
  for (CSkinControl* control : window->Controls()) ASSERT_FALSE(control->IsWindowEnabled());
  EXPECT_TRUE(Panel().IsWindowEnabled());
  // The open panel holds the capture, so clicks meant for other windows come to it.
  EXPECT_EQ(CWnd::GetCapture(), &Panel());

  // Clicks elsewhere and the wheel do nothing; a second opening neither.
  const int32_t volume = model().GetParam(0x00000000);
  user.Click(Find(*window, 0x08130000));  // output assign
  user.Click(&Panel(), 200, 200);
  CPoint fader(630, 450);
  host.MouseWheel(fader.x, fader.y, 120);
  host.Pump();
  // Command 8 is what opens the panel; given again, it must neither close it nor add a second
  // lock.
  Command(8);
  EXPECT_FALSE(window->GetOutputAssignPanel().IsOpen());
  EXPECT_EQ(model().GetParam(0x00000000), volume);
  EXPECT_TRUE(Panel().IsOpen());

  user.Click(Find(Panel(), 0x08060000), 4, 4);
  EXPECT_FALSE(Panel().IsOpen());
  EXPECT_TRUE(settings.IsWindowEnabled());
  for (CSkinControl* control : window->Controls()) ASSERT_TRUE(control->IsWindowEnabled());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// The editor is destroyed while the lock is on. The same window object is created again, so a lock
// left over would show as disabled controls.
TEST_F(AboutPanelTest, ClosingTheEditorUnderItLeavesTheNextEditorFree) {
  OpenFromTheSettings();
  window->DestroyWindow();
  ASSERT_TRUE(window->Create(host.Root(), &model(), 0, 0));
  host.Pump();
  for (CSkinControl* control : window->Controls()) ASSERT_TRUE(control->IsWindowEnabled());
  Command(8);
  ASSERT_TRUE(Panel().IsOpen());
  EXPECT_EQ(window->GetWindowGroup().GetExclusive(), &Panel());
  for (CSkinControl* control : window->Controls()) ASSERT_FALSE(control->IsWindowEnabled()) << "exclusive again";
}

TEST_F(AboutPanelTest, TheRegistryNamesShowOverTheFaceAndAMissingOneLeavesItsLineEmpty) {
  // Two bands of 15 rows each. Drawn leaves out the bottom row, so row 75 counts for the product
  // line only.
  constexpr RECT kSeries = {30, 60, 280, 75};
  constexpr RECT kProduct = {30, 75, 280, 90};
  Command(8);
  Redraw();
  EXPECT_GT(Drawn(kSeries), 20);
  EXPECT_GT(Drawn(kProduct), 20);
  // The series name is now gone. The panel is not opened again, so the names must be read afresh
  // when it repaints.
  UseRegistry("\"ProductName\"=\"Belvantine Orchestra\"\r\n");
  Redraw();
  EXPECT_EQ(Drawn(kSeries), 0);
  EXPECT_GT(Drawn(kProduct), 20);
}

// The texts were once drawn in a near-white that vanished on a light face.
TEST_F(AboutPanelTest, ItsTextsStandOutFromTheFaceTheyAreDrawnOn) {
  Command(8);
  Redraw();
  CSkinBitmap* face = CSkinCache::GetBitmap(487);
  // Taken from the bitmap and not from the screen, so that no text can lie over the sampled point.
  const int faceBrightness = Brightness(face->Surface().GetPixel(40, 120));
  EXPECT_GE(std::abs(Brightness(Panel().GetTextColour()) - faceBrightness), 100);
  // The rights notice as drawn: its darkest or lightest pixel stands far from the face.
  int furthest = 0;
  // Edge pixels of letters may blend with the face, so the strongest contrast in the area counts,
  // not an average.
  for (int y = 100; y < 130; ++y) {
    for (int x = 30; x < 280; ++x) {
      CPoint p(x, y);
      Panel().ClientToScreen(&p);
      furthest = std::max(furthest, std::abs(Brightness(host.Surface().GetPixel(p.x, p.y)) - faceBrightness));
    }
  }
  EXPECT_GE(furthest, 100);
}

}  // namespace
