#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/PngImage.h"

namespace {

// How the editor draws a bitmap, which says where the key colours may be.
enum class Drawn {
  kOpaque,      // copied as it is: no pure blue anywhere
  kBlueKeyed,   // masked or colour-keyed with pure blue
  kBlackKeyed,  // the spin arrows, masked with black: no black anywhere
  kFont,        // glyphs on pure blue
};

struct SkinBitmap {
  uint32_t id;
  int width;
  int height;
  int frames;  // equal frames side by side
  Drawn drawn;
};

constexpr Drawn O = Drawn::kOpaque;
constexpr Drawn K = Drawn::kBlueKeyed;

// Every skin bitmap the editor draws from: its size as the layouts expect it
// and the frames its control cuts it into.
// clang-format off
const SkinBitmap kSkins[] = {
    {374, 12, 6, 2, K},       {375, 28, 14, 2, K},      {376, 700, 566, 1, O},    {377, 132, 132, 1, O},
    {378, 1792, 28, 64, K},   {379, 1792, 28, 64, K},   {380, 62, 14, 2, K},      {381, 68, 14, 2, K},
    {382, 40, 20, 2, K},      {383, 24, 12, 2, K},      {384, 66, 17, 2, K},      {385, 20, 176, 2, K},
    {386, 16, 8, 2, K},       {387, 16, 8, 2, K},       {388, 292, 14, 4, K},     {389, 236, 4, 2, K},
    {390, 66, 17, 2, K},      {391, 34, 14, 2, K},      {392, 132, 132, 1, O},    {393, 20, 38, 1, K},
    {394, 20, 157, 1, O},     {395, 27, 13, 1, K},      {396, 127, 13, 1, O},     {397, 60, 6, 2, K},
    {398, 28, 13, 2, K},      {399, 16, 12, 2, K},      {400, 72, 16, 4, O},      {401, 72, 16, 4, O},
    {402, 72, 16, 4, O},      {403, 72, 16, 4, O},      {404, 72, 16, 4, O},      {405, 72, 16, 4, O},
    {406, 72, 16, 4, O},      {407, 72, 16, 4, O},      {408, 72, 16, 4, O},      {409, 72, 16, 4, O},
    {410, 72, 16, 4, O},      {411, 72, 16, 4, O},      {412, 72, 16, 4, O},      {413, 72, 16, 4, O},
    {414, 72, 16, 4, O},      {415, 72, 16, 4, O},      {416, 2898, 15, 7, O},    {417, 84, 13, 2, K},
    {418, 20, 10, 2, K},      {419, 84, 13, 2, K},      {420, 204, 11, 2, K},     {421, 84, 13, 2, K},
    {422, 80, 12, 2, K},      {423, 490, 280, 1, O},    {424, 69, 140, 1, O},     {426, 64, 12, 2, K},
    {427, 14, 6, 2, Drawn::kBlackKeyed},                {428, 100, 11, 4, K},     {429, 99, 10, 3, K},
    {430, 14, 6, 2, Drawn::kBlackKeyed},                {431, 270, 286, 1, O},    {432, 432, 258, 1, O},
    {433, 432, 432, 1, O},    {434, 28, 13, 2, K},      {435, 28, 13, 2, K},      {436, 60, 82, 2, K},
    {437, 60, 82, 2, K},      {438, 60, 82, 2, K},      {439, 28, 53, 2, K},      {474, 504, 11, 3, O},
    {475, 114, 30, 3, O},     {476, 244, 11, 2, O},     {477, 546, 140, 1, O},    {478, 546, 141, 1, O},
    {479, 546, 141, 1, O},    {480, 439, 256, 1, O},    {481, 70, 12, 2, K},      {482, 184, 11, 4, K},
    {483, 306, 134, 1, O},    {484, 325, 178, 1, O},    {485, 306, 134, 1, O},    {486, 306, 134, 1, O},
    {487, 436, 319, 1, O},    {488, 70, 12, 2, K},      {490, 74, 20, 2, K},      {491, 70, 12, 2, K},
    {493, 18, 9, 2, K},       {498, 82, 18, 2, K},      {499, 82, 18, 2, K},      {500, 92, 18, 2, K},
    {501, 48, 6, 1, Drawn::kFont},                      {502, 50, 5, 1, Drawn::kFont},
    {511, 421, 300, 1, O},    {512, 5110, 185, 14, O},
};
// clang-format on

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

Rgb At(const RgbaImage& image, int x, int y) {
  const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

bool IsKey(const RgbaImage& image, int x, int y) { return At(image, x, y) == kBlue; }

// The first key pixel of frame `frame` that no path of key pixels joins to
// the frame's edge: a hole through which the face would show inside the art.
bool FindEnclosedKey(const RgbaImage& image, int frameWidth, int frame, int* atX, int* atY) {
  const int left = frame * frameWidth;
  std::vector<char> reached(static_cast<size_t>(frameWidth) * image.height, 0);
  std::vector<std::pair<int, int>> todo;
  auto visit = [&](int x, int y) {
    if (x < left || x >= left + frameWidth || y < 0 || y >= image.height) return;
    char& seen = reached[static_cast<size_t>(y) * frameWidth + (x - left)];
    if (seen || !IsKey(image, x, y)) return;
    seen = 1;
    todo.emplace_back(x, y);
  };
  for (int x = left; x < left + frameWidth; ++x) {
    visit(x, 0);
    visit(x, image.height - 1);
  }
  for (int y = 0; y < image.height; ++y) {
    visit(left, y);
    visit(left + frameWidth - 1, y);
  }
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = left; x < left + frameWidth; ++x) {
      if (IsKey(image, x, y) && !reached[static_cast<size_t>(y) * frameWidth + (x - left)]) {
        *atX = x;
        *atY = y;
        return true;
      }
    }
  }
  return false;
}

// Pixels of two frames that differ clearly (by more than 24 in a channel).
int DifferingPixels(const RgbaImage& image, int frameWidth, int a, int b) {
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < frameWidth; ++x) {
      const Rgb p = At(image, a * frameWidth + x, y);
      const Rgb q = At(image, b * frameWidth + x, y);
      if (std::abs(p.r - q.r) > 24 || std::abs(p.g - q.g) > 24 || std::abs(p.b - q.b) > 24) ++count;
    }
  }
  return count;
}

TEST(BitmapResourceTest, EverySkinLoadsAtItsSizeAndSplitsIntoWholeFrames) {
  for (const SkinBitmap& skin : kSkins) {
    SCOPED_TRACE(skin.id);
    RgbaImage image;
    ASSERT_TRUE(LoadBitmapResource(skin.id, &image));
    EXPECT_EQ(image.width, skin.width);
    EXPECT_EQ(image.height, skin.height);
    EXPECT_EQ(skin.width % skin.frames, 0);
  }
  EXPECT_EQ(sizeof(kSkins) / sizeof(kSkins[0]), 90u);
  RgbaImage image;
  EXPECT_FALSE(LoadBitmapResource(425, &image));
  EXPECT_FALSE(LoadBitmapResource(440, &image));  // a phrase, not a bitmap
}

// Pure blue is transparent wherever the editor masks a bitmap, so it may
// appear only there, and only outside the art (around a knob's disc, in a
// button's corners); the spin arrows are masked with black and may hold none.
TEST(BitmapResourceTest, KeyColoursAppearOnlyWhereTheFaceShowsThrough) {
  for (const SkinBitmap& skin : kSkins) {
    SCOPED_TRACE(skin.id);
    RgbaImage image;
    ASSERT_TRUE(LoadBitmapResource(skin.id, &image));
    int blue = 0, black = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        blue += At(image, x, y) == kBlue ? 1 : 0;
        black += At(image, x, y) == kBlack ? 1 : 0;
      }
    }
    if (skin.drawn == Drawn::kOpaque || skin.drawn == Drawn::kBlackKeyed) {
      EXPECT_EQ(blue, 0);
    }
    if (skin.drawn == Drawn::kBlackKeyed) {
      EXPECT_EQ(black, 0);
    }
    if (skin.drawn != Drawn::kBlueKeyed) continue;
    for (int frame = 0; frame < skin.frames; ++frame) {
      int x = 0, y = 0;
      EXPECT_FALSE(FindEnclosedKey(image, skin.width / skin.frames, frame, &x, &y))
          << "frame " << frame << " at " << x << "," << y;
    }
  }
}

// Pressed and released, lit and dark, each choice of a switch: every frame
// of a control must look clearly unlike the others.
TEST(BitmapResourceTest, TheFramesOfEveryControlDifferClearly) {
  for (const SkinBitmap& skin : kSkins) {
    if (skin.frames == 1 || skin.frames == 64) continue;
    SCOPED_TRACE(skin.id);
    RgbaImage image;
    ASSERT_TRUE(LoadBitmapResource(skin.id, &image));
    const int frameWidth = skin.width / skin.frames;
    const int pixels = frameWidth * skin.height;
    const int least = skin.id == 512 ? pixels / 100 : pixels / 20;
    for (int a = 0; a < skin.frames; ++a) {
      for (int b = a + 1; b < skin.frames; ++b) {
        EXPECT_GE(DifferingPixels(image, frameWidth, a, b), least) << "frames " << a << " and " << b;
      }
    }
  }
}

// The pointer's direction in a knob frame: the angle (degrees clockwise from
// the top) of the centre of the light pixels on its dark cap, each weighed by
// how light it is.
double PointerAngle(const RgbaImage& image, int frame) {
  double sumX = 0, sumY = 0, weight = 0;
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 28; ++x) {
      const double dx = x + 0.5 - 14.0, dy = y + 0.5 - 14.0;
      if (dx * dx + dy * dy > 8.5 * 8.5) continue;
      const Rgb p = At(image, frame * 28 + x, y);
      const int light = std::min({p.r, p.g, p.b}) - 160;
      if (light <= 0) continue;
      sumX += light * dx;
      sumY += light * dy;
      weight += light;
    }
  }
  if (weight == 0) return NAN;
  return std::atan2(sumX / weight, -sumY / weight) * 180.0 / M_PI;
}

// Every one of the 64 frames shows its pointer where its value is: from
// -135 degrees at the minimum to +135 at the maximum, never going back; the
// pan-style knob points straight up in its middle frame, where a centred
// value is shown.
TEST(BitmapResourceTest, KnobPointersTurnSteadilyThroughAllFrames) {
  for (uint32_t id : {378u, 379u}) {
    SCOPED_TRACE(id);
    RgbaImage image;
    ASSERT_TRUE(LoadBitmapResource(id, &image));
    const bool bipolar = id == 379;
    double previous = -180.0;
    for (int frame = 0; frame < 64; ++frame) {
      const double expected = !bipolar      ? -135.0 + 270.0 * frame / 63
                              : frame <= 32 ? -135.0 + 135.0 * frame / 32
                                            : 135.0 * (frame - 32) / 31;
      const double angle = PointerAngle(image, frame);
      EXPECT_NEAR(angle, expected, 6.0) << "frame " << frame;
      EXPECT_GT(angle, previous) << "frame " << frame;
      previous = angle;
    }
    EXPECT_NEAR(PointerAngle(image, 32), bipolar ? 0.0 : 2.1, 1.0);
  }
}

// Glyph c of a bitmap font starts at the sum of the widths before it: each
// cell must hold ink, and its last column (the gap to the next glyph) none.
TEST(BitmapResourceTest, FontGlyphsSitInTheirCells) {
  struct Font {
    uint32_t bitmap;
    std::vector<int> widths;
  };
  const Font fonts[] = {
      {502, {5, 5, 4, 5, 5, 6, 5, 5, 5, 5}},  // '-', '0'..'6', 'P', 'U'
      {501, {5, 3, 5, 5, 5, 5, 5, 5, 5, 5}},  // '0'..'9'
  };
  for (const Font& font : fonts) {
    RgbaImage image;
    ASSERT_TRUE(LoadBitmapResource(font.bitmap, &image));
    int left = 0;
    for (size_t glyph = 0; glyph < font.widths.size(); ++glyph) {
      SCOPED_TRACE(testing::Message() << "bitmap " << font.bitmap << " glyph " << glyph);
      const int right = left + font.widths[glyph] - 1;
      int ink = 0;
      for (int y = 0; y < image.height; ++y) {
        for (int x = left; x < right; ++x) ink += IsKey(image, x, y) ? 0 : 1;
        EXPECT_TRUE(IsKey(image, right, y));
      }
      EXPECT_GT(ink, 0);
      left = right + 1;
    }
    EXPECT_EQ(left, image.width);
  }
}

// The bank label ("P-4", "U-6") is 14 pixels wide and its two first glyphs
// take 10: every digit of the small font must show whole in the 4 columns
// left, the 4 (6 wide) included.
TEST(BitmapResourceTest, BankLabelDigitsFitTheLabel) {
  RgbaImage image;
  ASSERT_TRUE(LoadBitmapResource(502, &image));
  const int widths[] = {5, 5, 4, 5, 5, 6, 5, 5};  // '-', '0'..'6'
  int left = widths[0];
  for (int digit = 0; digit <= 6; ++digit) {
    SCOPED_TRACE(digit);
    const int width = widths[digit + 1];
    for (int y = 0; y < image.height; ++y) {
      for (int x = left + 4; x < left + width; ++x) EXPECT_TRUE(IsKey(image, x, y)) << x << "," << y;
    }
    left += width;
  }
}

}  // namespace
