#include <gtest/gtest.h>

#include <vector>

#include "platform/PngImage.h"

namespace {

struct SkinSize {
  uint32_t id;
  int width;
  int height;
};

// Every skin bitmap the editor draws from, at the size its layouts expect.
const SkinSize kSkinSizes[] = {
    {374, 12, 6},    {375, 28, 14},   {376, 700, 566}, {377, 132, 132},  {378, 1792, 28},
    {379, 1792, 28}, {380, 62, 14},   {381, 68, 14},   {382, 40, 20},    {383, 24, 12},
    {384, 66, 17},   {385, 20, 176},  {386, 16, 8},    {387, 16, 8},     {388, 292, 14},
    {389, 236, 4},   {390, 66, 17},   {391, 34, 14},   {392, 132, 132},  {393, 20, 38},
    {394, 20, 157},  {395, 27, 13},   {396, 127, 13},  {397, 60, 6},     {398, 28, 13},
    {399, 16, 12},   {400, 72, 16},   {401, 72, 16},   {402, 72, 16},    {403, 72, 16},
    {404, 72, 16},   {405, 72, 16},   {406, 72, 16},   {407, 72, 16},    {408, 72, 16},
    {409, 72, 16},   {410, 72, 16},   {411, 72, 16},   {412, 72, 16},    {413, 72, 16},
    {414, 72, 16},   {415, 72, 16},   {416, 2898, 15}, {417, 84, 13},    {418, 20, 10},
    {419, 84, 13},   {420, 204, 11},  {421, 84, 13},   {422, 80, 12},    {423, 490, 280},
    {424, 69, 140},  {426, 64, 12},   {427, 14, 6},    {428, 100, 11},   {429, 99, 10},
    {430, 14, 6},    {431, 270, 286}, {432, 432, 258}, {433, 432, 432},  {434, 28, 13},
    {435, 28, 13},   {436, 60, 82},   {437, 60, 82},   {438, 60, 82},    {439, 28, 53},
    {474, 504, 11},  {475, 114, 30},  {476, 244, 11},  {477, 546, 140},  {478, 546, 141},
    {479, 546, 141}, {480, 439, 256}, {481, 70, 12},   {482, 184, 11},   {483, 306, 134},
    {484, 325, 178}, {485, 306, 134}, {486, 306, 134}, {487, 436, 319},  {488, 70, 12},
    {490, 74, 20},   {491, 70, 12},   {493, 18, 9},    {498, 82, 18},    {499, 82, 18},
    {500, 92, 18},   {501, 48, 6},    {502, 50, 5},    {511, 421, 300},  {512, 5110, 185},
};

bool IsKey(const RgbaImage& image, int x, int y) {
  const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
  return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

TEST(BitmapResourceTest, EverySkinLoadsAtItsSize) {
  for (const SkinSize& skin : kSkinSizes) {
    SCOPED_TRACE(skin.id);
    RgbaImage image;
    ASSERT_TRUE(LoadBitmapResource(skin.id, &image));
    EXPECT_EQ(image.width, skin.width);
    EXPECT_EQ(image.height, skin.height);
  }
  RgbaImage image;
  EXPECT_FALSE(LoadBitmapResource(425, &image));
  EXPECT_FALSE(LoadBitmapResource(440, &image));  // a phrase, not a bitmap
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

}  // namespace
