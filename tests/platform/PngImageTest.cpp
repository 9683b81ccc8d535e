/*
 * Builds small PNG files byte by byte and checks what DecodePng makes of them. The helpers stack
 * up: pixels are filtered into rows, compressed with zlib, and wrapped in chunks with lengths and
 * CRCs. They don't check their arguments, so the same helpers also produce the broken pictures.
 * Good input must decode to the exact RGBA bytes, and damaged input must be refused without
 * touching the caller's image.
 */
#include "platform/PngImage.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// PNG stores its numbers with the high byte first: 258 becomes 0, 0, 1, 2.
void PutBe32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the body alone, while the CRC covers the four type letters and the body, which
// is why both are joined before crc32 runs.
void PutChunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& body) {
  PutBe32(out, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out->insert(out->end(), typed.begin(), typed.end());
  PutBe32(out, static_cast<uint32_t>(crc32(0L, typed.data(), static_cast<uInt>(typed.size()))));
}

// The body is 13 bytes: two sizes of 4 bytes, then depth, colour type, compression, filter method
// and interlace. The tests below count their offsets from this.
std::vector<uint8_t> Header(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth = 8,
                            uint8_t interlace = 0) {
  std::vector<uint8_t> body;
  PutBe32(&body, width);
  PutBe32(&body, height);
  body.insert(body.end(), {depth, colourType, 0, 0, interlace});
  return body;
}

// The length goes into compress as the room available and comes back as the bytes used, so the
// buffer is cut to it afterwards.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& raw) {
  uLongf length = compressBound(raw.size());
  std::vector<uint8_t> packed(length);
  EXPECT_EQ(compress(packed.data(), &length, raw.data(), raw.size()), Z_OK);
  packed.resize(length);
  return packed;
}

// An empty palette leaves out the PLTE chunk altogether, which the test of a palette picture
// without one relies on.
std::vector<uint8_t> Png(const std::vector<uint8_t>& header, const std::vector<uint8_t>& idat,
                         const std::vector<uint8_t>& palette = {}) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(&png, "IHDR", header);
  if (!palette.empty()) PutChunk(&png, "PLTE", palette);
  PutChunk(&png, "IDAT", idat);
  PutChunk(&png, "IEND", {});
  return png;
}

// Picks the neighbour nearest to a + b - c, and on a tie prefers a, then b. With a = 10, b = 20, c
// = 15 the estimate is 15, the distances are 5, 5 and 0, and c wins.
int PaethOf(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The encoder's side of filtering: every row of `pixels` under one filter.
std::vector<uint8_t> Filtered(const std::vector<uint8_t>& pixels, size_t stride, int bpp, int filter) {
  std::vector<uint8_t> raw;
  for (size_t y = 0; y * stride < pixels.size(); ++y) {
    raw.push_back(static_cast<uint8_t>(filter));
    for (size_t i = 0; i < stride; ++i) {
      const size_t at = y * stride + i;
      // The left neighbour is the same channel of the previous pixel, so it lies bpp bytes back.
      // Neighbours outside the picture count as 0.
      const int a = i >= static_cast<size_t>(bpp) ? pixels[at - bpp] : 0;
      const int b = y > 0 ? pixels[at - stride] : 0;
      const int c = (y > 0 && i >= static_cast<size_t>(bpp)) ? pixels[at - stride - bpp] : 0;
      const int predictor[5] = {0, a, b, (a + b) / 2, PaethOf(a, b, c)};
      // The difference wraps modulo 256: 5 under a predictor of 10 is stored as 251, and adding 10
      // back gives 5. Predictors come from the unfiltered pixels, which the decoder has already
      // restored by then.
      raw.push_back(static_cast<uint8_t>(pixels[at] - predictor[filter]));
    }
  }
  return raw;
}

// Values move by 37 with an extra jump of 101 every seven bytes, all modulo 256: byte 6 is 222 and
// byte 7 is 104. Neighbours thus differ, and a wrong predictor shows up.
std::vector<uint8_t> Pattern(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 37 + (i / 7) * 101) & 0xFF);
  return bytes;
}

TEST(PngImageTest, EveryFilterTypeDecodesRgbAndRgba) {
  const int width = 5, height = 4;
  for (int channels : {3, 4}) {
    const std::vector<uint8_t> pixels = Pattern(width * height * channels);
    for (int filter = 0; filter <= 4; ++filter) {
      SCOPED_TRACE("channels " + std::to_string(channels) + " filter " + std::to_string(filter));
      const std::vector<uint8_t> raw = Filtered(pixels, width * channels, channels, filter);
      // Colour type 2 is RGB and 6 is RGBA. A row of five RGB pixels is 15 bytes, 16 with its
      // filter byte.
      const std::vector<uint8_t> png = Png(Header(width, height, channels == 3 ? 2 : 6), Compress(raw));
      RgbaImage image;
      ASSERT_TRUE(DecodePng(png.data(), png.size(), &image));
      ASSERT_EQ(image.width, width);
      ASSERT_EQ(image.height, height);
      ASSERT_EQ(image.pixels.size(), static_cast<size_t>(width * height * 4));
      for (int p = 0; p < width * height; ++p) {
        for (int k = 0; k < 3; ++k) ASSERT_EQ(image.pixels[p * 4 + k], pixels[p * channels + k]);
        ASSERT_EQ(image.pixels[p * 4 + 3], channels == 4 ? pixels[p * 4 + 3] : 255);
      }
    }
  }
}

TEST(PngImageTest, GreyGreyAlphaAndPaletteExpandToRgba) {
  RgbaImage image;
  // The leading 0 in each compressed row is its filter byte, and the samples follow.
  const std::vector<uint8_t> grey = Png(Header(2, 1, 0), Compress({0, 10, 200}));
  ASSERT_TRUE(DecodePng(grey.data(), grey.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));

  const std::vector<uint8_t> greyAlpha = Png(Header(1, 1, 4), Compress({0, 7, 9}));
  ASSERT_TRUE(DecodePng(greyAlpha.data(), greyAlpha.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{7, 7, 7, 9}));

  const std::vector<uint8_t> palette = {1, 2, 3, 0, 0, 255};
  const std::vector<uint8_t> indexed = Png(Header(2, 1, 3), Compress({0, 1, 0}), palette);
  ASSERT_TRUE(DecodePng(indexed.data(), indexed.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 255, 255, 1, 2, 3, 255}));

  // A transparency chunk shorter than the palette: the rest stay opaque.
  std::vector<uint8_t> translucent = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(&translucent, "IHDR", Header(2, 1, 3));
  PutChunk(&translucent, "PLTE", palette);
  // The single byte gives entry 0 an alpha of 40. The picture shows entry 1 first, so the 40 turns
  // up in the second pixel.
  PutChunk(&translucent, "tRNS", {40});
  PutChunk(&translucent, "IDAT", Compress({0, 1, 0}));
  PutChunk(&translucent, "IEND", {});
  ASSERT_TRUE(DecodePng(translucent.data(), translucent.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 255, 255, 1, 2, 3, 40}));

  // An index past the palette, or a palette picture without a palette.
  const std::vector<uint8_t> outside = Png(Header(1, 1, 3), Compress({0, 2}), palette);
  EXPECT_FALSE(DecodePng(outside.data(), outside.size(), &image));
  const std::vector<uint8_t> none = Png(Header(1, 1, 3), Compress({0, 0}));
  EXPECT_FALSE(DecodePng(none.data(), none.size(), &image));
}

TEST(PngImageTest, RefusesDamagedInputAndLeavesTheOutputAlone) {
  // Each of the two rows is a filter byte and three RGB pixels, 10 bytes, so the right amount of
  // data is 20. The 19 and 21 byte cases below miss it by one on either side.
  const std::vector<uint8_t> good = Png(Header(3, 2, 2), Compress(std::vector<uint8_t>(2 * 10, 0)));
  RgbaImage image;
  ASSERT_TRUE(DecodePng(good.data(), good.size(), &image));

  std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
  std::vector<uint8_t> badCrc = good;
  // Past the 8 signature bytes come 8 bytes of length and type and then the 13 of the body.
  badCrc[8 + 8 + 13] ^= 1;  // the header chunk's CRC
  cases.push_back({"bad CRC", badCrc});
  std::vector<uint8_t> badBody = good;
  badBody[8 + 8 + 3] ^= 1;  // the width, under an unchanged CRC
  cases.push_back({"bad body", badBody});
  std::vector<uint8_t> hugeLength = good;
  // The whole header chunk takes 25 bytes, so this is the top byte of the next chunk's length,
  // which now claims about two billion bytes.
  hugeLength[8 + 25] = 0x7F;  // the data chunk's length
  cases.push_back({"chunk length past the end", hugeLength});
  // The data has the full size for a side of 8193, so the side limit is what must refuse it, not a
  // shortage of bytes.
  cases.push_back({"wide", Png(Header(kMaxPngSide + 1, 1, 2), Compress(std::vector<uint8_t>(8193 * 3 + 1)))});
  cases.push_back({"tall", Png(Header(1, kMaxPngSide + 1, 2), Compress(std::vector<uint8_t>(4 * 8193)))});
  cases.push_back({"huge claim, small data", Png(Header(kMaxPngSide, kMaxPngSide, 6), Compress({0, 1, 2}))});
  cases.push_back({"zero width", Png(Header(0, 1, 2), Compress({0}))});
  // One 16-bit RGB pixel takes six bytes and the filter byte, so the data fits and only the depth
  // is at fault.
  cases.push_back({"16-bit", Png(Header(1, 1, 2, 16), Compress(std::vector<uint8_t>(7)))});
  cases.push_back({"interlaced", Png(Header(1, 1, 2, 8, 1), Compress(std::vector<uint8_t>(4)))});
  cases.push_back({"colour type 5", Png(Header(1, 1, 5), Compress(std::vector<uint8_t>(4)))});
  cases.push_back({"filter byte 5", Png(Header(1, 1, 2), Compress({5, 1, 2, 3}))});
  cases.push_back({"too few bytes", Png(Header(3, 2, 2), Compress(std::vector<uint8_t>(19)))});
  cases.push_back({"too many bytes", Png(Header(3, 2, 2), Compress(std::vector<uint8_t>(21)))});
  cases.push_back({"not deflate", Png(Header(1, 1, 2), {1, 2, 3, 4, 5, 6})});
  std::vector<uint8_t> noEnd = good;
  // An end chunk has no body and is 12 bytes: length, type and CRC.
  noEnd.resize(good.size() - 12);
  cases.push_back({"no end chunk", noEnd});
  std::vector<uint8_t> critical = good, unknown;
  // A capital first letter marks a chunk as critical, so a decoder that doesn't know it must give
  // up. It goes in just before the end chunk.
  PutChunk(&unknown, "QQQQ", {});
  critical.insert(critical.end() - 12, unknown.begin(), unknown.end());
  cases.push_back({"unknown critical chunk", critical});

  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    RgbaImage kept;
    // The odd width is a marker: it survives only if a failed decode leaves the output alone.
    kept.width = 77;
    EXPECT_FALSE(DecodePng(bytes.data(), bytes.size(), &kept));
    EXPECT_EQ(kept.width, 77);
  }
  // Every shorter prefix must fail, from no bytes at all to one byte short.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(DecodePng(good.data(), cut, &image)) << "cut at " << cut;
  }
}

TEST(PngImageTest, SkipsAncillaryChunks) {
  std::vector<uint8_t> png = Png(Header(1, 1, 2), Compress({0, 4, 5, 6}));
  std::vector<uint8_t> extra;
  PutChunk(&extra, "tEXt", {'a', 0, 'b'});
  // The chunk goes right after the signature and the 25-byte header chunk. Its small first letter
  // marks it as ancillary, so it may be skipped.
  png.insert(png.begin() + 8 + 25, extra.begin(), extra.end());
  RgbaImage image;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{4, 5, 6, 255}));
}

}  // namespace
