#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ui/Surface.h"

class CDC;
struct RgbaImage;

struct BITMAP {
  int bmWidth = 0;
  int bmHeight = 0;
  int bmBitsPixel = 32;
};

// A picture that device contexts draw into and blit from. Loaded bitmaps come
// from the module's BITMAP resources (Windows BMP data, 8, 24 or 32 bits).
class CBitmap {
 public:
  CBitmap() = default;
  virtual ~CBitmap() = default;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  BOOL LoadBitmap(UINT resourceId);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height);
  // Reads BMP bytes (with or without the file header); false on anything malformed.
  BOOL LoadFromBmp(const uint8_t* data, size_t size);
  // A decoded picture; its alpha is left out (skins key a colour instead).
  BOOL LoadFromRgba(const RgbaImage& image);
  int GetBitmap(BITMAP* info) const;
  BOOL DeleteObject();
  // Non-null while the bitmap holds a picture.
  const void* GetSafeHandle() const { return m_created ? this : nullptr; }

  CSurface& Surface() { return m_surface; }
  const CSurface& Surface() const { return m_surface; }

 private:
  CSurface m_surface;
  bool m_created = false;
};
