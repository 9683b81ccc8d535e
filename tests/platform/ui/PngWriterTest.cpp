/*
 * Checks EncodePng from two sides. A 3 by 2 surface is taken apart chunk by chunk with zlib alone,
 * so a mistake shared by the encoder and DecodePng would still show; a 300 by 200 surface goes
 * through both and is compared pixel by pixel. An empty surface must be refused and the output
 * vector left empty.
 */
#include "platform/ui/PngWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "platform/PngImage.h"

namespace {

// PNG stores its integers high byte first: 00 00 00 0D reads as 13. The first byte is widened
// before the shift because 0x80 or more shifted by 24 does not fit a signed int.
uint32_t U32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

TEST(PngWriterTest, OutputDecodesToTheSurfacePixels) {
  CSurface s(3, 2, RGB(1, 2, 3));
  s.SetPixel(2, 1, RGB(200, 100, 50));
  s.SetRawPixel(0, 1, 0x00000000);  // fully transparent
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(s, png));
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GT(png.size(), 8u);
  ASSERT_EQ(std::memcmp(png.data(), signature, 8), 0);

  std::vector<uint8_t> idat;
  std::vector<std::string> types;
  size_t at = 8;
  // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so 12 is the size of an empty
  // one such as IEND. The CRC covers type and data but not the length.
  while (at + 12 <= png.size()) {
    const uint32_t length = U32(&png[at]);
    ASSERT_LE(at + 12 + length, png.size());
    const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    types.push_back(type);
    const uLong crc = crc32(0L, &png[at + 4], length + 4);
    EXPECT_EQ(U32(&png[at + 8 + length]), static_cast<uint32_t>(crc)) << type;
    if (type == "IHDR") {
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(U32(&png[at + 8]), 3u);
      EXPECT_EQ(U32(&png[at + 12]), 2u);
      EXPECT_EQ(png[at + 16], 8);  // bit depth
      EXPECT_EQ(png[at + 17], 6);  // RGBA
    }
    if (type == "IDAT") idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // Two rows, with a filter byte before three 4-byte pixels: 2 * 13 = 26 bytes.
  std::vector<uint8_t> raw(2 * (1 + 3 * 4));
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  const std::vector<uint8_t> expected = {0, 1, 2, 3, 255, 1, 2, 3, 255, 1,   2,   3,  255,
                                         0, 0, 0, 0, 0,   1, 2, 3, 255, 200, 100, 50, 255};
  EXPECT_EQ(raw, expected);
}

// A picture larger than one compressed chunk decodes back pixel for pixel.
TEST(PngWriterTest, ALargeSurfaceRoundTripsThroughTheDecoder) {
  CSurface s(300, 200);
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) s.SetRawPixel(x, y, static_cast<uint32_t>(x * 2654435761u ^ y * 40503u));
  }
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePng(s, png));
  RgbaImage image;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), &image));
  ASSERT_EQ(image.width, 300);
  ASSERT_EQ(image.height, 200);
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t p = s.RawPixel(x, y);
      const uint8_t* at = &image.pixels[(static_cast<size_t>(y) * 300 + x) * 4];
      ASSERT_EQ(at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24, p) << x << "," << y;
    }
  }
}

TEST(PngWriterTest, EmptySurfaceIsRefused) {
  // One byte beforehand, so that the check below shows the vector was cleared.
  std::vector<uint8_t> png{1};
  EXPECT_FALSE(EncodePng(CSurface(), png));
  EXPECT_TRUE(png.empty());
}

}  // namespace
