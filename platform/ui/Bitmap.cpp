/*
 * Creates bitmaps and fills their surface from PNG or BMP data. LoadBitmap fetches a resource and
 * tries PNG first, then BMP; both ways end in SetPixel calls on the same surface. m_created tells
 * whether that surface counts as a picture, and GetBitmap, DeleteObject and GetSafeHandle go by
 * it.
 */
#include "platform/ui/Bitmap.h"

#include "platform/ModuleResources.h"
#include "platform/PngImage.h"

namespace {

uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Bounds both sides, so the size arithmetic on stride and height stays small.
constexpr int kMaxSide = 16384;

}  // namespace

BOOL CBitmap::LoadBitmap(UINT resourceId) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("BITMAP", resourceId & 0xFFFF, &data, &size)) return 0;
  RgbaImage image;
  if (DecodePng(data, size, &image)) return LoadFromRgba(image);
  return LoadFromBmp(data, size);
}

BOOL CBitmap::LoadFromRgba(const RgbaImage& image) {
  // Expects four bytes per pixel, row by row from the top, with no padding between rows.
  if (!CreateBitmap(image.width, image.height)) return 0;
  const uint8_t* p = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x, p += 4) m_surface.SetPixel(x, y, RGB(p[0], p[1], p[2]));
  }
  return 1;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height) { return CreateBitmap(width, height); }

BOOL CBitmap::CreateBitmap(int width, int height) {
  // Refused sizes return before anything is touched, so an earlier picture survives the failure.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
  m_surface.Resize(width, height, 0);
  m_created = true;
  return 1;
}

BOOL CBitmap::LoadFromBmp(const uint8_t* data, size_t size) {
  if (data == nullptr) return 0;
  size_t offset = 0;
  size_t pixelOffset = 0;
  // With a file header the pixel position is read from it; bare resource data has none, and
  // pixelOffset stays 0 until it is worked out from the header and palette sizes.
  if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
    offset = 14;
    pixelOffset = ReadU32(data + 10);
  }
  if (size < offset + 40) return 0;
  const uint8_t* info = data + offset;
  const uint32_t headerSize = ReadU32(info);
  const int32_t width = static_cast<int32_t>(ReadU32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(ReadU32(info + 8));
  const uint16_t bits = ReadU16(info + 14);
  const uint32_t compression = ReadU32(info + 16);
  uint32_t colours = ReadU32(info + 32);
  if (headerSize < 40 || headerSize > size - offset) return 0;
  if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide) return 0;
  if (bits != 8 && bits != 24 && bits != 32) return 0;
  // Plain pixels only; 32-bit bit fields are accepted in their usual order.
  if (compression != 0 && !(compression == 3 && bits == 32)) return 0;
  const bool topDown = rawHeight < 0;
  // The range test above has already excluded the one negative value that cannot be negated.
  const int height = topDown ? -rawHeight : rawHeight;
  // With compression 3, a 40-byte header is followed by three 4-byte colour masks, so what comes
  // next starts 12 bytes later.
  size_t paletteOffset = offset + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
  if (bits == 8) {
    // A count of 0 means the full palette of 256 entries.
    if (colours == 0 || colours > 256) colours = 256;
    if (paletteOffset + static_cast<size_t>(colours) * 4 > size) return 0;
  }
  if (pixelOffset == 0) pixelOffset = paletteOffset + (bits == 8 ? static_cast<size_t>(colours) * 4 : 0);
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
  const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~static_cast<size_t>(3);
  if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset) return 0;

  // The old picture is given up only now, after the header checks. The flag stays false until the
  // last pixel is set, so a bad palette index below leaves the bitmap without a picture.
  m_created = false;
  m_surface.Resize(width, height, 0);
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = data + pixelOffset + stride * static_cast<size_t>(row);
    // A positive height means the bottom row is stored first: with height 10, stored row 0 becomes
    // y = 9.
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      uint8_t b, g, r;
      if (bits == 8) {
        const uint8_t index = line[x];
        if (index >= colours) return 0;
        const uint8_t* entry = data + paletteOffset + static_cast<size_t>(index) * 4;
        b = entry[0], g = entry[1], r = entry[2];
      } else {
        const uint8_t* px = line + static_cast<size_t>(x) * (bits / 8);
        b = px[0], g = px[1], r = px[2];
      }
      m_surface.SetPixel(x, y, RGB(r, g, b));
    }
  }
  m_created = true;
  return 1;
}

int CBitmap::GetBitmap(BITMAP* info) const {
  if (info == nullptr || !m_created) return 0;
  info->bmWidth = m_surface.Width();
  info->bmHeight = m_surface.Height();
  info->bmBitsPixel = 32;
  return static_cast<int>(sizeof(BITMAP));
}

BOOL CBitmap::DeleteObject() {
  if (!m_created) return 0;
  m_surface.Resize(0, 0);
  m_created = false;
  return 1;
}
