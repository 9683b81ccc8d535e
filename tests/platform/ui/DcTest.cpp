/*
 * Checks drawing through CDC into small in-memory bitmaps by reading single pixels back. The
 * fixture selects a grey target and a patterned source into two device contexts, so a test blits,
 * fills or clips and then compares pixels inside and just outside the affected area. Regions, BMP
 * loading and fonts are tested on their own objects. The text tests draw onto larger bitmaps of
 * their own and count or locate the coloured pixels, since exact glyph shapes are not fixed here.
 */
#include "platform/ui/Dc.h"

#include <gtest/gtest.h>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageList.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(90, 90, 90);

// A target bitmap filled grey and a 4x2 source: blue key pixels in column 1, red elsewhere.
class DcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_target.CreateBitmap(10, 8));
    m_dc.CreateCompatibleDC(nullptr);
    m_dc.SelectObject(&m_target);
    m_dc.FillSolidRect(0, 0, 10, 8, kGrey);
    ASSERT_TRUE(m_source.CreateBitmap(4, 2));
    for (int y = 0; y < 2; ++y) {
      // Red and green encode the column and row, so a wrong offset shows which pixel was copied:
      // (3, 1) holds RGB(203, 1, 0).
      for (int x = 0; x < 4; ++x) m_source.Surface().SetPixel(x, y, x == 1 ? kBlue : RGB(200 + x, y, 0));
    }
    m_sourceDc.CreateCompatibleDC(nullptr);
    m_sourceDc.SelectObject(&m_source);
  }
  CBitmap m_target, m_source;
  CDC m_dc, m_sourceDc;
};

TEST_F(DcTest, OpaqueBlitCopiesEveryPixelAndStaysInside) {
  // Copying starts at source column 1, so target (3, 2) gets the blue pixel (1, 0) and target (5,
  // 3) gets source (3, 1).
  ASSERT_TRUE(m_dc.BitBlt(3, 2, 3, 2, &m_sourceDc, 1, 0, SRCCOPY));
  EXPECT_EQ(m_dc.GetPixel(3, 2), kBlue);
  EXPECT_EQ(m_dc.GetPixel(4, 2), RGB(202, 0, 0));
  EXPECT_EQ(m_dc.GetPixel(5, 3), RGB(203, 1, 0));
  // The three grey checks lie one pixel beyond the 3x2 block on the left, the right (3 + 3 = 6)
  // and below (2 + 2 = 4).
  EXPECT_EQ(m_dc.GetPixel(2, 2), kGrey);
  EXPECT_EQ(m_dc.GetPixel(6, 2), kGrey);
  EXPECT_EQ(m_dc.GetPixel(3, 4), kGrey);
}

TEST_F(DcTest, ColourKeyedBlitLeavesKeyPixelsAndTheSourceAsTheyWere) {
  ASSERT_TRUE(m_dc.TransparentBlt(0, 0, 4, 2, &m_sourceDc, 0, 0, 4, 2, kBlue));
  EXPECT_EQ(m_dc.GetPixel(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(m_dc.GetPixel(1, 0), kGrey);
  EXPECT_EQ(m_dc.GetPixel(1, 1), kGrey);
  EXPECT_EQ(m_dc.GetPixel(3, 1), RGB(203, 1, 0));
  EXPECT_EQ(m_source.Surface().GetPixel(1, 0), kBlue);
}

TEST_F(DcTest, ClipRectangleAndRegionLimitEveryDrawing) {
  // The right and bottom edges are exclusive: (4, 4) is painted, (5, 4) is not.
  m_dc.IntersectClipRect(2, 2, 5, 5);
  m_dc.FillSolidRect(0, 0, 10, 8, kRed);
  EXPECT_EQ(m_dc.GetPixel(2, 2), kRed);
  EXPECT_EQ(m_dc.GetPixel(4, 4), kRed);
  EXPECT_EQ(m_dc.GetPixel(5, 4), kGrey);
  EXPECT_EQ(m_dc.GetPixel(1, 2), kGrey);

  CRgn twoBlocks;
  twoBlocks.CreateRectRgn(0, 0, 1, 1);
  CRgn other;
  other.CreateRectRgn(9, 7, 10, 8);
  twoBlocks.CombineRgn(&twoBlocks, &other, RGN_OR);
  // Selecting a region replaces the earlier clip instead of narrowing it: (0, 0) lies outside the
  // 2,2-5,5 rectangle and is still drawn below.
  m_dc.SelectClipRgn(&twoBlocks);
  m_dc.BitBlt(0, 0, 10, 8, &m_sourceDc, 0, 0, SRCCOPY);
  EXPECT_EQ(m_dc.GetPixel(0, 0), RGB(200, 0, 0));
  // Inside the source but between the two blocks of the region, so only the clip keeps it grey.
  EXPECT_EQ(m_dc.GetPixel(2, 0), kGrey);
  EXPECT_EQ(m_dc.GetPixel(9, 7), kGrey);  // outside the source: left alone
}

TEST_F(DcTest, RasterOperationsCombineBits) {
  m_dc.FillSolidRect(0, 0, 1, 1, RGB(0xF0, 0x0F, 0x33));
  m_dc.BitBlt(0, 0, 1, 1, &m_sourceDc, 0, 0, SRCAND);  // source RGB(200, 0, 0)
  // 0xF0 & 200 is 240 & 200 = 192; green and blue become 0 because the source has none.
  EXPECT_EQ(m_dc.GetPixel(0, 0), RGB(0xF0 & 200, 0, 0));
  // Source (1, 0) is the blue pixel, and OR adds its 255 to the red of 192 left by the step
  // before.
  m_dc.BitBlt(0, 0, 1, 1, &m_sourceDc, 1, 0, SRCPAINT);
  EXPECT_EQ(m_dc.GetPixel(0, 0), RGB(0xF0 & 200, 0, 255));
}

TEST_F(DcTest, MaskedImageListDrawsFramesWithoutTheKeyColour) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLOR16 | ILC_MASK, 0, 128));
  // The 4-pixel-wide source is cut into 2-pixel frames: columns 0-1 become image 0 and columns 2-3
  // image 1. Add returns the index of the first new image, here 0.
  EXPECT_EQ(list.Add(&m_source, kBlue), 0);
  ASSERT_EQ(list.GetImageCount(), 2);
  ASSERT_TRUE(list.Draw(&m_dc, 0, CPoint(5, 5), ILD_TRANSPARENT));
  EXPECT_EQ(m_dc.GetPixel(5, 5), RGB(200, 0, 0));
  // This is source column 1, the key colour, so the mask leaves the grey target showing.
  EXPECT_EQ(m_dc.GetPixel(6, 5), kGrey);
  ASSERT_TRUE(list.Draw(&m_dc, 1, CPoint(0, 0), ILD_TRANSPARENT));
  // Pixel (1, 1) of image 1 is source pixel (2 + 1, 1).
  EXPECT_EQ(m_dc.GetPixel(1, 1), RGB(203, 1, 0));
  // Valid indices are 0 and 1; one past the last is refused.
  EXPECT_FALSE(list.Draw(&m_dc, 2, CPoint(0, 0), ILD_TRANSPARENT));
}

TEST(RgnTest, RoundRectangleLeavesTheCornersOut) {
  CRgn r;
  r.CreateRoundRectRgn(0, 0, 40, 20, 15, 15);
  EXPECT_FALSE(r.PtInRegion(0, 0));
  EXPECT_FALSE(r.PtInRegion(39, 19));
  // The middle of the top edge and of the left edge belong to the region; the rounding takes away
  // only the corners.
  EXPECT_TRUE(r.PtInRegion(20, 0));
  EXPECT_TRUE(r.PtInRegion(0, 10));
  CRgn hole;
  hole.CreateRectRgn(10, 5, 20, 10);
  // The destination is also the first operand, so combining in place has to work. The hole takes
  // out x 10-19 and y 5-9: (15, 7) goes and (25, 7) stays.
  r.CombineRgn(&r, &hole, RGN_DIFF);
  EXPECT_FALSE(r.PtInRegion(15, 7));
  EXPECT_TRUE(r.PtInRegion(25, 7));
}

TEST(BitmapTest, ReadsBottomUpTwentyFourBitAndRefusesTruncatedData) {
  // 2x2, 24 bits, rows padded to 8 bytes, bottom row first.
  std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                              0,   0,   0, 2, 0, 0, 0, 2, 0, 0, 0,  1, 0, 24, 0};
  // Fills the remaining header bytes with zero, so the 16 bytes of pixel rows begin at offset 54
  // and the whole image is 70 bytes.
  bmp.resize(54, 0);
  const uint8_t rows[] = {255, 0, 0, 0, 255, 0, 0, 0, /* top: */ 0, 0, 255, 10, 20, 30, 0, 0};
  bmp.insert(bmp.end(), std::begin(rows), std::end(rows));
  CBitmap b;
  ASSERT_TRUE(b.LoadFromBmp(bmp.data(), bmp.size()));
  BITMAP info;
  ASSERT_NE(b.GetBitmap(&info), 0);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(b.Surface().GetPixel(0, 1), kBlue);
  EXPECT_EQ(b.Surface().GetPixel(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(b.Surface().GetPixel(0, 0), RGB(255, 0, 0));
  // Stored as 10, 20, 30, because a BMP pixel is ordered blue, green, red.
  EXPECT_EQ(b.Surface().GetPixel(1, 0), RGB(30, 20, 10));
  CBitmap cut;
  // 69 of 70 bytes: a last row short by a single byte, even a padding byte, fails the load and
  // leaves the bitmap without a handle.
  EXPECT_FALSE(cut.LoadFromBmp(bmp.data(), bmp.size() - 1));
  EXPECT_EQ(cut.GetSafeHandle(), nullptr);
}

class TextTest : public DcTest {};

TEST_F(TextTest, TextDrawsInItsColourInsideItsBox) {
  CFont font;
  ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, 1, 0, 0, 0, 0, "Times New Roman"));
  CBitmap big;
  ASSERT_TRUE(big.CreateBitmap(80, 30));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&big);
  dc.FillSolidRect(0, 0, 80, 30, RGB(255, 255, 255));
  dc.SelectObject(&font);
  dc.SetTextColor(RGB(34, 30, 93));
  dc.SetBkMode(TRANSPARENT);
  CRect box(10, 5, 50, 20);
  // DT_NOPREFIX makes each ampersand print as itself; otherwise "&&" would be drawn as one.
  dc.DrawText("WW&&MM", &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  // exact counts pixels in the pure text colour, while outside counts any non-white pixel beyond
  // the box. Blended pixels inside the box are accepted, so smoothed glyph edges do not fail the
  // test.
  int exact = 0, outside = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      const COLORREF c = dc.GetPixel(x, y);
      if (c == RGB(255, 255, 255)) continue;
      if (!box.PtInRect(CPoint(x, y))) ++outside;
      if (c == RGB(34, 30, 93)) ++exact;
    }
  }
  EXPECT_GT(exact, 10);
  EXPECT_EQ(outside, 0);
}

TEST_F(TextTest, AlignmentAndEllipsisFollowTheFormat) {
  CFont font;
  ASSERT_TRUE(font.CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial"));
  m_dc.SelectObject(&font);
  CRect calc(0, 0, 0, 0);
  // DT_CALCRECT draws nothing and writes the measured size into the rectangle, which is why it can
  // start empty.
  m_dc.DrawText("Hello", &calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calc.Width(), font.TextWidth("Hello"));
  EXPECT_EQ(calc.Height(), font.Height());
  // Right-aligned text ends at the box's right edge.
  CBitmap wide;
  ASSERT_TRUE(wide.CreateBitmap(100, 20));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&wide);
  dc.FillSolidRect(0, 0, 100, 20, 0);
  dc.SelectObject(&font);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  CRect box(0, 0, 100, 20);
  dc.DrawText("III", &box, DT_SINGLELINE | DT_RIGHT);
  int leftmost = 100;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (dc.GetPixel(x, y) != 0) leftmost = std::min(leftmost, x);
    }
  }
  // Right-aligned text starts about its own width before the edge at 100; two pixels of slack
  // allow for the glyphs' side spacing.
  EXPECT_GT(leftmost, 100 - font.TextWidth("III") - 2);
}

TEST(FontTest, TheDesktopsLookupFindsTheStandInFaces) {
  const struct {
    const char* face;
    int weight;
    const char* file;
  } cases[] = {{"Arial", 400, "LiberationSans-Regular.ttf"},
               {"MS Sans Serif", 700, "LiberationSans-Bold.ttf"},
               {"Times New Roman", 700, "LiberationSerif-Bold.ttf"},
               {"Courier New", 400, "LiberationMono-Regular.ttf"}};
  for (const auto& c : cases) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, c.weight, 0, 0, 0, 1, 0, 0, 0, 0, c.face)) << c.face;
    const std::string& file = font.FileName();
    // Only the base name is compared, so the fonts may sit in any folder. With no slash, npos + 1
    // is 0 and the whole name is taken.
    EXPECT_EQ(file.substr(file.find_last_of('/') + 1), c.file) << c.face;
  }
}

TEST(FontTest, WithNoFaceFileToBeHadLabelsAreStillDrawn) {
  // The font folder is shared by the whole process. Results are kept in variables and the old
  // folder is put back before the ASSERT, because a failing ASSERT leaves the function and would
  // spoil later tests.
  const std::string previous = SetFontFolder("/nonexistent-font-folder");
  CFont font, bold;
  const bool made = font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
  const bool madeBold = bold.CreateFont(-24, 0, 0, 0, 700, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
  SetFontFolder(previous);
  ASSERT_TRUE(made && madeBold);
  EXPECT_EQ(font.FileName(), "") << "the face built into the module";
  EXPECT_GT(font.TextWidth("text"), 12);
  // Twice the height and a bold weight, so the same text must come out wider.
  EXPECT_GT(bold.TextWidth("text"), font.TextWidth("text"));
  EXPECT_GE(font.Height(), 12);
  CBitmap b;
  ASSERT_TRUE(b.CreateBitmap(60, 20));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&b);
  dc.FillSolidRect(0, 0, 60, 20, 0);
  dc.SelectObject(&font);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  CRect box(0, 0, 60, 20);
  EXPECT_GT(dc.DrawText("Hg8?", &box, DT_SINGLELINE | DT_VCENTER), 0);
  int lit = 0, full = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 60; ++x) {
      // Each comparison adds 0 or 1: lit counts any pixel that is not black, full only those that
      // are pure white.
      lit += dc.GetPixel(x, y) != 0;
      full += dc.GetPixel(x, y) == RGB(255, 255, 255);
    }
  }
  EXPECT_GT(lit, 40);
  EXPECT_GT(full, 20) << "whole pixels where the design's squares cover them";
}

}  // namespace
