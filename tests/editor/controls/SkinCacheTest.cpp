/*
 * Loads skins from the module's resources through CSkinCache and compares what they draw with the
 * expected pixels. Most drawing goes to a grey Canvas, where any other colour marks a drawn pixel
 * and grey shows where the key colour was left out. The cache is shared by the whole process, so
 * the fixture empties it around each test. The last tests draw text with bitmap fonts and check
 * the columns it covers.
 */
#include "editor/controls/SkinCache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinFonts.h"
#include "editor/controls/SkinImageList.h"
#include "platform/PngImage.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dc.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(90, 91, 92);
// Ids of the module's skin bitmaps used here: the two-frame popup face
// (34 x 14), the small letter glyph strip (50 x 5) and the main page.
constexpr int kPopupFace = 391;
constexpr int kLetterGlyphs = 502;
constexpr int kMainPage = 376;
constexpr int kNoSuchBitmap = 9999;

// A grey off-screen target to draw on.
struct Canvas {
  // Declared before the device context so that it is destroyed after it: the context has this
  // bitmap selected for its whole life.
  CBitmap bitmap;
  CDC dc;
  explicit Canvas(int width, int height) {
    bitmap.CreateBitmap(width, height);
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, kGrey);
  }
  COLORREF At(int x, int y) const { return bitmap.Surface().GetPixel(x, y); }
  // True when anything in columns [left, right) differs from the grey.
  bool Touched(int left, int right) const {
    // A drawn pixel that happens to be kGrey counts as untouched, so this suits only skins with
    // other colours.
    for (int y = 0; y < bitmap.Surface().Height(); ++y) {
      for (int x = left; x < right; ++x) {
        if (At(x, y) != kGrey) return true;
      }
    }
    return false;
  }
};

class SkinCacheTest : public ::testing::Test {
 protected:
  // Skins left by another test would already be decoded, or cut to another frame size, and would
  // spoil the checks for a first request.
  void SetUp() override { CSkinCache::FreeAll(); }
  void TearDown() override { CSkinCache::FreeAll(); }
};

TEST_F(SkinCacheTest, EachResourceIsLoadedOnceAndTheFirstRequestStays) {
  CSkinBitmap* page = CSkinCache::GetBitmap(kMainPage);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Width(), 700);
  EXPECT_EQ(page->Height(), 566);
  EXPECT_EQ(CSkinCache::GetBitmap(kMainPage), page);

  CSkinImageList* faces = CSkinCache::GetImageList(kPopupFace, 17, 14, kBlue);
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(faces->ImageCount(), 2);
  // The different width and key colour are ignored: the list made first, with two 17 wide frames
  // out of 34 pixels, comes back unchanged.
  CSkinImageList* again = CSkinCache::GetImageList(kPopupFace, 34, 14, RGB(0, 0, 0));
  EXPECT_EQ(again, faces);
  EXPECT_EQ(again->FrameWidth(), 17);

  CSkinFilmstrip* strip = CSkinCache::GetFilmstrip(kPopupFace, 2);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->FrameWidth(), 17);
  // The same holds for filmstrips: asking for one frame still returns the strip of two.
  EXPECT_EQ(CSkinCache::GetFilmstrip(kPopupFace, 1)->FrameCount(), 2);
}

// Skins are decoded when first drawn, not when a control takes them: before,
// each knows its size (and an image list its frame count); drawn, each shows
// the pixels of its resource as decoded on the spot, key colour left out.
TEST_F(SkinCacheTest, SkinsAreDecodedWhenFirstDrawnWithTheirResourcesPixels) {
  for (const int id : {kMainPage, kPopupFace, kLetterGlyphs}) {
    RgbaImage image;
    ASSERT_TRUE(LoadBitmapResource(id, &image));
    CSkinBitmap* bitmap = CSkinCache::GetBitmap(id);
    ASSERT_NE(bitmap, nullptr);
    // Must come before any drawing or Surface call on this bitmap. The reference image was loaded
    // apart from the cache and does not count.
    EXPECT_FALSE(bitmap->IsDecoded()) << id;
    EXPECT_EQ(bitmap->Width(), image.width) << id;
    EXPECT_EQ(bitmap->Height(), image.height) << id;
    CSkinImageList* frames = CSkinCache::GetImageList(id, image.width / 2, image.height, kBlue);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->ImageCount(), 2) << id;

    Canvas whole(image.width, image.height), second(image.width / 2, image.height);
    bitmap->Blit(&whole.dc, 0, 0, 0, 0, image.width, image.height, SRCCOPY);
    frames->Draw(&second.dc, 0, 0, 1);
    EXPECT_TRUE(bitmap->IsDecoded()) << id;
    int mismatches = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // Four bytes a pixel, rows from the top without padding: in a 34 wide image, pixel (3, 2)
        // starts at 4 * (2 * 34 + 3) = 284.
        const uint8_t* p = &image.pixels[4 * (static_cast<size_t>(y) * image.width + x)];
        const COLORREF c = RGB(p[0], p[1], p[2]);
        mismatches += whole.At(x, y) != c;
        // Frame 1 is the right half: in the 34 wide face, column 20 is column 3 of the frame.
        // Columns of the left half come out negative and are skipped.
        const int inFrame = x - image.width / 2;
        if (inFrame >= 0 && inFrame < image.width / 2) mismatches += second.At(inFrame, y) != (c == kBlue ? kGrey : c);
      }
    }
    EXPECT_EQ(mismatches, 0) << id;
  }
}

// Editors of two instances may draw a shared skin first at once.
TEST_F(SkinCacheTest, ConcurrencyTwoThreadsDrawingAFreshSkinFirstSeeTheSamePixels) {
  CSkinBitmap* page = CSkinCache::GetBitmap(kMainPage);
  ASSERT_NE(page, nullptr);
  // Each thread has its own canvas, so the skin is the only thing they share.
  Canvas first(page->Width(), page->Height()), second(page->Width(), page->Height());
  auto draw = [&](Canvas* canvas) { page->Blit(&canvas->dc, 0, 0, 0, 0, page->Width(), page->Height(), SRCCOPY); };
  std::thread other(draw, &second);
  draw(&first);
  other.join();
  int differing = 0;
  for (int y = 0; y < page->Height(); ++y) {
    for (int x = 0; x < page->Width(); ++x) differing += first.At(x, y) != second.At(x, y);
  }
  EXPECT_EQ(differing, 0);
  // Two blank canvases would also be equal, so this makes sure something was drawn.
  EXPECT_TRUE(first.Touched(0, page->Width()));
}

TEST_F(SkinCacheTest, FailedLoadsAreNotKept) {
  EXPECT_EQ(CSkinCache::GetBitmap(kNoSuchBitmap), nullptr);
  EXPECT_FALSE(CSkinCache::HasBitmap(kNoSuchBitmap));
  // This bitmap exists; it is the frame count of 0 that makes the request fail.
  EXPECT_EQ(CSkinCache::GetFilmstrip(kPopupFace, 0), nullptr);
  EXPECT_FALSE(CSkinCache::HasFilmstrip(kPopupFace));
  EXPECT_EQ(CSkinCache::GetImageList(kNoSuchBitmap, 10, 10, kBlue), nullptr);
  EXPECT_FALSE(CSkinCache::HasImageList(kNoSuchBitmap));
}

TEST_F(SkinCacheTest, TheLastEditorWindowFreesEverythingAndTheNextReloads) {
  CSkinCache::AddEditor();
  CSkinCache::AddEditor();
  ASSERT_NE(CSkinCache::GetBitmap(kMainPage), nullptr);
  // ReleaseEditor returns how many editors remain. At 1 the skins stay, at 0 they are freed, and
  // pointers taken earlier must not be used again.
  EXPECT_EQ(CSkinCache::ReleaseEditor(), 1);
  EXPECT_TRUE(CSkinCache::HasBitmap(kMainPage));
  EXPECT_EQ(CSkinCache::ReleaseEditor(), 0);
  EXPECT_FALSE(CSkinCache::HasBitmap(kMainPage));
  CSkinCache::AddEditor();
  EXPECT_NE(CSkinCache::GetBitmap(kMainPage), nullptr);
  EXPECT_EQ(CSkinCache::ReleaseEditor(), 0);
}

TEST_F(SkinCacheTest, ImageListFramesAreClampedToTheList) {
  CSkinImageList* faces = CSkinCache::GetImageList(kPopupFace, 17, 14, kBlue);
  ASSERT_NE(faces, nullptr);
  auto drawn = [&](int frame) {
    Canvas canvas(17, 14);
    faces->Draw(&canvas.dc, 0, 0, frame);
    std::string pixels;
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 17; ++x) pixels += std::to_string(canvas.At(x, y)) + ",";
    }
    return pixels;
  };
  // If both frames looked alike, the two clamping checks below would prove nothing.
  EXPECT_NE(drawn(0), drawn(1));
  EXPECT_EQ(drawn(-3), drawn(0));
  EXPECT_EQ(drawn(7), drawn(1));
}

TEST_F(SkinCacheTest, AColourKeyedBlitKeepsTheDestinationUnderKeyPixelsAndTheBitmapAsItWas) {
  CSkinBitmap* glyphs = CSkinCache::GetBitmap(kLetterGlyphs);
  ASSERT_NE(glyphs, nullptr);
  // Taken before the blit, to show below that drawing with a key colour leaves the skin's own
  // pixels alone.
  const CSurface before = glyphs->Surface();
  Canvas canvas(glyphs->Width(), glyphs->Height());
  glyphs->BlitTransparent(&canvas.dc, 0, 0, 0, 0, glyphs->Width(), glyphs->Height(), kBlue);
  int keyed = 0;
  for (int y = 0; y < glyphs->Height(); ++y) {
    for (int x = 0; x < glyphs->Width(); ++x) {
      const COLORREF source = before.GetPixel(x, y);
      if (source == kBlue) ++keyed;
      EXPECT_EQ(canvas.At(x, y), source == kBlue ? kGrey : source) << x << "," << y;
      EXPECT_EQ(glyphs->Surface().GetPixel(x, y), source);
    }
  }
  // Without at least one key pixel the loop would never have tested the transparent case.
  EXPECT_GT(keyed, 0);
}

TEST_F(SkinCacheTest, BitmapFontTextLeavesGapsForUnknownCharactersAndNoneForEmptyGlyphs) {
  CBitmapFont font;
  ASSERT_TRUE(font.InitFromCode(601));
  EXPECT_FALSE(CBitmapFont().InitFromCode(600));
  // '1' is 4 wide; 'A' lies inside the range with no glyph (no space); 'a'
  // lies outside it and leaves the width of the first code, '-' (5).
  Canvas spaced(40, 5);
  font.DrawText(&spaced.dc, RECT{0, 0, 40, 5}, "1a1");
  Canvas packed(40, 5);
  font.DrawText(&packed.dc, RECT{0, 0, 40, 5}, "1A1");
  Canvas single(40, 5);
  font.DrawText(&single.dc, RECT{0, 0, 40, 5}, "1");
  ASSERT_TRUE(single.Touched(0, 4));
  EXPECT_FALSE(single.Touched(4, 40));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The second '1' starts at 4 + 5 = 9 after the unknown 'a', but at 4 after the empty 'A'.
      // The texts therefore end at columns 13 and 8, and everything beyond must stay grey.
      EXPECT_EQ(spaced.At(9 + x, y), single.At(x, y));
      EXPECT_EQ(packed.At(4 + x, y), single.At(x, y));
    }
  }
  EXPECT_FALSE(spaced.Touched(4, 9));
  EXPECT_FALSE(spaced.Touched(13, 40));
  EXPECT_FALSE(packed.Touched(8, 40));
}

TEST_F(SkinCacheTest, BitmapFontTextIsCutAtTheRectangle) {
  CBitmapFont font;
  ASSERT_TRUE(font.InitFromCode(602));
  Canvas canvas(40, 6);
  font.DrawText(&canvas.dc, RECT{10, 0, 16, 6}, "0000");
  EXPECT_FALSE(canvas.Touched(0, 10));
  EXPECT_TRUE(canvas.Touched(10, 16));
  // The right edge is exclusive: column 15 may be drawn, column 16 may not.
  EXPECT_FALSE(canvas.Touched(16, 40));
}

}  // namespace
