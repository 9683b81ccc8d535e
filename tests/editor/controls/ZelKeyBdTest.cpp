/*
 * Checks the on-screen piano keyboard of keys 21 to 108: which key a pixel belongs to, how keys
 * are drawn, and which notes a mouse hold plays. Drawing is checked by comparing the screen with
 * the bitmap sheet, which the fixture loads for itself. Notes are read as a list of on and off
 * entries from CKeyRecorder, the keyboard's listener. A press takes the mouse capture, and in each
 * tested way a hold can end, the sounding note must get exactly one off.
 */
#include "editor/controls/ZelKeyBdUi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/controls/SkinBitmap.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiClock.h"

namespace {

constexpr int kLeft = 31;
constexpr int kTop = 20;

// Left edges of a few keys inside the keyboard.
constexpr int kXC4 = 161, kXCs4 = 165, kXD4 = 168, kXE4 = 175, kXC8 = 357;

class CKeyRecorder : public IKeyboardListener {
 public:
  void OnKey(int32_t on, int32_t key) override { m_heard.push_back((on != 0 ? "on" : "off") + std::to_string(key)); }
  std::vector<std::string> m_heard;
};

class ZelKeyBdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiClock::UseManual(true);
    ASSERT_TRUE(m_sheet.Load(CKeyPainter::kBitmapId));
    // The sheet stacks four looks of 35 rows each, which makes the height of 140.
    ASSERT_EQ(69, m_sheet.Width());
    ASSERT_EQ(140, m_sheet.Height());
    m_keyboard.SetListener(&m_recorder);
    ASSERT_TRUE(m_keyboard.Create(CPoint(kLeft, kTop), m_host.Root()));
    m_host.Pump();
  }
  void TearDown() override {
    m_keyboard.DestroyWindow();
    UiClock::UseManual(false);
  }
  // A pixel of the keyboard, in the keyboard's coordinates.
  COLORREF Shown(int x, int y) { return m_host.Surface().GetPixel(kLeft + x, kTop + y); }
  COLORREF Sheet(int x, int y) const { return m_sheet.Surface().GetPixel(x, y); }
  void Press(int x, int y) { m_host.MouseButton(kLeft + x, kTop + y, 0, true); }
  void Release(int x, int y) { m_host.MouseButton(kLeft + x, kTop + y, 0, false); }
  void Move(int x, int y) { m_host.MouseMove(kLeft + x, kTop + y); }
  void Repaint() {
    m_keyboard.Invalidate(1);
    m_host.Pump();
  }

  CHeadlessHost m_host{480, 80};
  CSkinBitmap m_sheet;
  CKeyRecorder m_recorder;
  // Declared last, so it is destroyed first, while the recorder it points to and the host are
  // still alive.
  CZelKeyBdUi m_keyboard;
};

using Heard = std::vector<std::string>;

TEST_F(ZelKeyBdTest, HitTestFindsTheKeyAtBlackAndWhiteBorders) {
  struct Case {
    int x, y;
    int32_t key;
  } cases[] = {
      {0, 30, 21},  {14, 30, 23}, {20, 10, 25},   {364, 34, 108}, {7, 30, 21},    {7, 10, 22},    {5, 10, 21},
      {6, 21, 22},  {6, 22, 21},  {17, 10, 24},   {18, 10, 25},   {23, 10, 26},   {22, 10, 25},   {72, 10, 38},
      {73, 10, 38}, {71, 10, 37}, {352, 10, 106}, {353, 10, 106}, {354, 10, 107}, {357, 10, 107}, {358, 10, 108},
      {365, 10, 0}, {415, 34, 0}, {-1, 10, 0},    {10, 35, 0},    {10, -1, 0},
  };
  // The column on a white key's left edge still counts for the key to its left: x 7 is key 21 and
  // 357 is key 107, with 108 starting at 358. Black keys cover rows 0 to 21, so at x 6 row 21 is
  // key 22 and row 22 is key 21. Points off the keyboard give 0.
  for (const Case& c : cases) {
    EXPECT_EQ(c.key, m_keyboard.HitTest(c.x, c.y)) << "at " << c.x << "," << c.y;
  }
}

TEST_F(ZelKeyBdTest, EachLookComesFromItsRowOfTheSheet) {
  m_keyboard.SetKey(60, 1);
  m_keyboard.SetKey(61, 1);
  m_keyboard.SetKeyEnabled(62, false);
  m_keyboard.SetKeyEnabled(64, false);
  m_keyboard.SetKey(64, 1);
  Repaint();
  struct Case {
    int x, y, sheetX, sheetY;
  } cases[] = {
      {2, 5, 5 + 2, 5},                 // A0, normal
      {kXC4 + 1, 5, 12 + 1, 35 + 5},    // C4, pressed: top
      {kXC4 + 6, 30, 12 + 6, 35 + 30},  // and bottom
      {kXCs4 + 2, 10, 2, 35 + 10},      // C sharp 4, pressed
      {kXD4 + 3, 5, 19 + 3, 70 + 5},    // D4, greyed
      {kXD4 + 1, 25, 19 + 1, 70 + 25},
      {kXE4 + 5, 3, 26 + 5, 105 + 3},  // E4, greyed and pressed
      {kXE4 + 3, 33, 26 + 3, 105 + 33},
      {kXC8 + 3, 10, 61 + 3, 10},  // C8, normal, one block
      {kXC8 + 7, 34, 61 + 7, 34},
  };
  // A look starts at row 35 if pressed plus 70 if greyed, so a key that is both, such as E4, is
  // read from row 105.
  for (const Case& c : cases) {
    EXPECT_EQ(Sheet(c.sheetX, c.sheetY), Shown(c.x, c.y)) << "at " << c.x << "," << c.y;
  }
  // The rows must differ at such points, or the loop would pass whichever row was drawn.
  EXPECT_NE(Sheet(12 + 1, 5), Sheet(12 + 1, 35 + 5));
  EXPECT_NE(Sheet(19 + 3, 5), Sheet(19 + 3, 70 + 5));
}

// The sheet cuts the columns a black key covers out of each white shape; a
// white key that drew any of them, or a black key drawn from the wrong place,
// would show that colour.
TEST_F(ZelKeyBdTest, WhiteKeysLeaveOutWhatTheBlackKeysCover) {
  const COLORREF notch = Sheet(12 + 5, 5);
  // The covered colour has to differ from the key colours, or the search below would find it in a
  // correctly drawn keyboard.
  ASSERT_NE(notch, Sheet(12 + 1, 5));
  ASSERT_NE(notch, Sheet(2, 5));
  for (int look = 0; look < 4; ++look) {
    for (int32_t key = 21; key <= 108; ++key) {
      // Look 0 is normal, 1 pressed, 2 greyed and 3 both, in the order of the sheet's rows.
      m_keyboard.SetKeyEnabled(key, look < 2);
      m_keyboard.SetKey(key, look % 2);
    }
    Repaint();
    for (int y = 0; y < CKeyPainter::kBlackHeight; ++y) {
      for (int x = 0; x < CZelKeyBd::kWidth; ++x) {
        ASSERT_NE(Sheet(12 + 5, look * 35 + 5), Shown(x, y)) << "look " << look << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ZelKeyBdTest, SetKeyRedrawsAtOnceAndIgnoresKeysOffTheKeyboard) {
  const COLORREF released = Shown(kXC4 + 1, 5);
  m_keyboard.SetKey(60, 1);
  EXPECT_TRUE(m_keyboard.IsKeyPressed(60));
  EXPECT_EQ(Sheet(12 + 1, 35 + 5), Shown(kXC4 + 1, 5));
  m_keyboard.ReleaseAll();
  EXPECT_FALSE(m_keyboard.IsKeyPressed(60));
  EXPECT_EQ(released, Shown(kXC4 + 1, 5));

  const CSurface before = m_host.Surface();
  // Keys 20 and 109 are the first ones past either end.
  m_keyboard.SetKey(20, 1);
  m_keyboard.SetKey(109, 1);
  m_host.Pump();
  EXPECT_FALSE(m_keyboard.IsKeyPressed(20));
  EXPECT_FALSE(m_keyboard.IsKeyPressed(109));
  for (int y = 0; y < CZelKeyBd::kHeight; ++y) {
    for (int x = 0; x < CZelKeyBd::kWidth; ++x) ASSERT_EQ(before.GetPixel(kLeft + x, kTop + y), Shown(x, y));
  }

  // Greying waits for the next redraw.
  m_keyboard.SetKeyEnabled(62, false);
  EXPECT_EQ(Sheet(19 + 3, 5), Shown(kXD4 + 3, 5));
  Repaint();
  EXPECT_EQ(Sheet(19 + 3, 70 + 5), Shown(kXD4 + 3, 5));
}

TEST_F(ZelKeyBdTest, ANewWindowStartsReleasedAndKeepsTheGreyedKeys) {
  m_keyboard.SetKey(60, 1);
  m_keyboard.SetKeyEnabled(62, false);
  ASSERT_TRUE(m_keyboard.DestroyWindow());
  ASSERT_TRUE(m_keyboard.Create(CPoint(kLeft, kTop), m_host.Root()));
  m_host.Pump();
  EXPECT_FALSE(m_keyboard.IsKeyPressed(60));
  EXPECT_FALSE(m_keyboard.IsKeyEnabled(62));
  EXPECT_EQ(Sheet(12 + 1, 5), Shown(kXC4 + 1, 5));
  EXPECT_EQ(Sheet(19 + 3, 70 + 5), Shown(kXD4 + 3, 5));
}

TEST_F(ZelKeyBdTest, AClickPlaysTheKeyAndTheReleaseLetsGoOfTheCapture) {
  Press(kXC4 + 3, 30);
  EXPECT_EQ(&m_keyboard, CWnd::GetCapture());
  EXPECT_EQ(Heard{"on60"}, m_recorder.m_heard);
  // The look stays the owner's to change.
  EXPECT_FALSE(m_keyboard.IsKeyPressed(60));
  Release(kXC4 + 3, 30);
  EXPECT_EQ(nullptr, CWnd::GetCapture());
  EXPECT_EQ((Heard{"on60", "off60"}), m_recorder.m_heard);

  // Without the button held, moving plays nothing.
  Move(kXE4 + 3, 30);
  Release(kXE4 + 3, 30);
  EXPECT_EQ((Heard{"on60", "off60"}), m_recorder.m_heard);

  // A quick second click is a press like the first.
  Press(kXE4 + 3, 30);
  Release(kXE4 + 3, 30);
  Press(kXE4 + 3, 30);
  Release(kXE4 + 3, 30);
  EXPECT_EQ((Heard{"on60", "off60", "on64", "off64", "on64", "off64"}), m_recorder.m_heard);
}

TEST_F(ZelKeyBdTest, AGlissandoMovesTheNoteFromKeyToKey) {
  Press(kXC4 + 1, 10);
  // The pointer goes one pixel at a time, at a height where black keys are hit too, so no key
  // between C4 and E4 is jumped over. Each change sends the off of the old key before the on of
  // the new one.
  for (int x = kXC4 + 1; x <= kXE4 + 5; ++x) Move(x, 10);
  EXPECT_EQ((Heard{"on60", "off60", "on61", "off61", "on62", "off62", "on63", "off63", "on64"}), m_recorder.m_heard);
  // Off the window the last key keeps sounding, until the pointer finds another key.
  Move(kXE4 + 5, -20);
  Move(500, 10);
  EXPECT_EQ(9u, m_recorder.m_heard.size());
  // E4 starts at 175, so 8 pixels further is 183, inside the next white key, F4 or 65.
  Move(kXE4 + 8, 30);
  Release(kXE4 + 8, 30);
  EXPECT_EQ(
      (Heard{"on60", "off60", "on61", "off61", "on62", "off62", "on63", "off63", "on64", "off64", "on65", "off65"}),
      m_recorder.m_heard);
  EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST_F(ZelKeyBdTest, AHoldThatEndsAnyOtherWayStillLetsTheNoteGoOnce) {
  CWnd other;
  // The keyboard ends at row 55, so the second window, from row 60, does not overlap it.
  ASSERT_TRUE(other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 60, 10, 70), m_host.Root(), 1));
  const struct {
    const char* how;
    std::function<void()> end;
  } cases[] = {
      {"capture taken", [&] { other.SetCapture(); }},
      {"release unseen", [&] { m_keyboard.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(kXC4 + 3, 30)); }},
      {"window destroyed", [&] { m_keyboard.DestroyWindow(); }},
  };
  // The second case sends a move whose flags show no button down, as after a release the keyboard
  // did not get. Destroying comes last because nothing creates the window again for a further
  // press.
  for (const auto& c : cases) {
    m_recorder.m_heard.clear();
    Press(kXC4 + 3, 30);
    c.end();
    EXPECT_EQ((Heard{"on60", "off60"}), m_recorder.m_heard) << c.how;
    Release(kXC4 + 3, 30);
    EXPECT_EQ((Heard{"on60", "off60"}), m_recorder.m_heard) << c.how << ": never a second off";
    EXPECT_FALSE(m_keyboard.IsSounding()) << c.how;
    // After the first case the other window still holds the capture, which would keep the next
    // press from the keyboard.
    ReleaseCapture();
  }
}

}  // namespace
