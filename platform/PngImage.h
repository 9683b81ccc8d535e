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

// Decodes (with libpng) a non-interlaced PNG of bit depth 8: grey, RGB,
// palette (with its transparency chunk), grey with alpha or RGBA. Every
// chunk's CRC, the image size, the compressed stream, each row's filter and
// each palette index are checked; anything else (other depths, interlacing,
// a damaged or truncated file) gives false and leaves `out` untouched.
bool DecodePng(const uint8_t* data, size_t size, RgbaImage* out);

// Decodes the module's bitmap resource of this identifier (type "BITMAP").
bool LoadBitmapResource(uint32_t id, RgbaImage* out);
