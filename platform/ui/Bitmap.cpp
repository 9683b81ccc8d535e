/*
 * Fills and releases a bitmap's surface from a PNG resource, BMP bytes, a decoded picture or a
 * blank size. Loading a PNG resource only records its header's size and a pointer to its bytes and
 * sets m_pending; the first request for the surface decodes it under a mutex and clears the flag.
 * The other sources, when they succeed, clear m_pending and fill the surface at once. m_created
 * tells whether a picture is held.
 */
#include "platform/ui/Bitmap.h"

#include <cstring>

#include "platform/ModuleResources.h"
#include "platform/PngImage.h"

namespace {

uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Limit for blank and BMP pictures: at four bytes per pixel the largest takes 16384 * 16384 * 4 =
// 2^30 bytes, so the size products below do not overflow.
constexpr int kMaxSide = 16384;

uint32_t ReadBigU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The size in a PNG's header, for the pictures the decoder takes (bit depth
// 8, not interlaced); false for anything else.
bool PngSize(const uint8_t* data, size_t size, int* width, int* height) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 33 bytes cover the signature (8), the IHDR length and type (8), its data (13) and its CRC (4),
  // so the reads below stay inside the data.
  if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || ReadBigU32(data + 8) != 13 ||
      std::memcmp(data + 12, "IHDR", 4) != 0) {
    return false;
  }
  const uint32_t w = ReadBigU32(data + 16), h = ReadBigU32(data + 20);
  if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide || data[24] != 8 || data[28] != 0) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// The picture's colours; its alpha is left out (skins key a colour instead).
void CopyRgba(const RgbaImage& image, CSurface& surface) {
  // The surface must already have the picture's size; this only sets pixels.
  const uint8_t* p = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x, p += 4) surface.SetPixel(x, y, RGB(p[0], p[1], p[2]));
  }
}

}  // namespace

BOOL CBitmap::LoadBitmap(UINT resourceId) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("BITMAP", resourceId & 0xFFFF, &data, &size)) return 0;
  int width = 0, height = 0;
  // A PNG the header check refuses also goes to the BMP reader, which rejects it: its first four
  // bytes read as a header size of over a billion.
  if (!PngSize(data, size, &width, &height)) return LoadFromBmp(data, size);
  DeleteObject();
  m_width = width;
  m_height = height;
  // Only the pointer is kept, so the resource bytes must stay valid until the pixels are decoded.
  m_png = data;
  m_pngSize = size;
  m_created = true;
  // Set last, with release order, so a thread that sees the flag also sees the size and data
  // pointer.
  m_pending.store(true, std::memory_order_release);
  return 1;
}

// A resource of ours whose header passed but whose data do not decode is
// left without pixels: drawing it draws nothing.
void CBitmap::DecodeNow() const {
  std::lock_guard<std::mutex> lock(m_decodeMutex);
  // Checked again under the lock: another thread may have finished decoding while this one waited.
  if (!m_pending.load(std::memory_order_relaxed)) return;
  RgbaImage image;
  if (DecodePng(m_png, m_pngSize, &image) && image.width == m_width && image.height == m_height) {
    m_surface.Resize(image.width, image.height, 0);
    CopyRgba(image, m_surface);
  }
  // Cleared after a failed decode too, so it is not tried again at each draw.
  m_pending.store(false, std::memory_order_release);
}

BOOL CBitmap::LoadFromRgba(const RgbaImage& image) {
  if (!CreateBitmap(image.width, image.height)) return 0;
  CopyRgba(image, m_surface);
  return 1;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height) { return CreateBitmap(width, height); }

BOOL CBitmap::CreateBitmap(int width, int height) {
  // Refused before anything changes, so a failed call keeps the previous picture.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
  m_pending.store(false, std::memory_order_relaxed);
  m_surface.Resize(width, height, 0);
  m_created = true;
  return 1;
}

BOOL CBitmap::LoadFromBmp(const uint8_t* data, size_t size) {
  if (data == nullptr) return 0;
  size_t offset = 0;
  size_t pixelOffset = 0;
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
  // Bounding the height first keeps the negation below from overflowing.
  if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide) return 0;
  if (bits != 8 && bits != 24 && bits != 32) return 0;
  // Plain pixels only; 32-bit bit fields are accepted in their usual order.
  if (compression != 0 && !(compression == 3 && bits == 32)) return 0;
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  // With a 40-byte header, bit-field pictures keep three 4-byte colour masks after it; longer
  // headers contain them.
  size_t paletteOffset = offset + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
  if (bits == 8) {
    if (colours == 0 || colours > 256) colours = 256;
    if (paletteOffset + static_cast<size_t>(colours) * 4 > size) return 0;
  }
  if (pixelOffset == 0) pixelOffset = paletteOffset + (bits == 8 ? static_cast<size_t>(colours) * 4 : 0);
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, so the stride is 16.
  const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~static_cast<size_t>(3);
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset) return 0;

  // From here the old picture is gone: a bad palette index below returns with no picture held.
  m_created = false;
  m_pending.store(false, std::memory_order_relaxed);
  m_surface.Resize(width, height, 0);
  for (int row = 0; row < height; ++row) {
    const uint8_t* line = data + pixelOffset + stride * static_cast<size_t>(row);
    // A positive height means rows are stored from the bottom: with height 10, row 0 goes to y =
    // 9.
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
  const bool pending = m_pending.load(std::memory_order_acquire);
  // While decoding is pending the surface has no size yet, so the header's size is reported and
  // nothing is decoded.
  info->bmWidth = pending ? m_width : m_surface.Width();
  info->bmHeight = pending ? m_height : m_surface.Height();
  info->bmBitsPixel = 32;
  return static_cast<int>(sizeof(BITMAP));
}

BOOL CBitmap::DeleteObject() {
  if (!m_created) return 0;
  m_pending.store(false, std::memory_order_relaxed);
  m_surface.Resize(0, 0);
  m_created = false;
  return 1;
}
