#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: four bytes per pixel (red, green, blue, alpha), rows from
// the top, no padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Largest width or height the decoder accepts.
constexpr int kMaxPngSide = 8192;

// Decodes a non-interlaced PNG of bit depth 8: grey, RGB, palette (with its
// transparency chunk), grey with alpha or RGBA. Every chunk's length and CRC,
// the image size, the compressed stream and each row's filter are checked;
// anything else (other depths, interlacing, a damaged or truncated file) gives
// false and leaves `out` untouched.
bool DecodePng(const uint8_t* data, size_t size, RgbaImage* out);

// Decodes the module's bitmap resource of this identifier (type "BITMAP").
bool LoadBitmapResource(uint32_t id, RgbaImage* out);
