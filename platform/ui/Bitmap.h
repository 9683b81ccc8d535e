#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/ui/Surface.h"

class CDC;
struct RgbaImage;

struct BITMAP {
  int bmWidth = 0;
  int bmHeight = 0;
  int bmBitsPixel = 32;
};

// A picture that device contexts draw into and blit from. Loaded bitmaps come
// from the module's BITMAP resources (PNG, or Windows BMP data of 8, 24 or 32
// bits). A PNG resource is decoded when its pixels are first needed: its size
// comes from its header, so a host that never opens an editor never pays for
// the skins' decoding (nor holds their pixels).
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
  // False while a loaded PNG resource waits for its pixels to be first needed.
  bool IsDecoded() const { return !m_pending.load(std::memory_order_acquire); }

  CSurface& Surface() {
    DecodePending();
    return m_surface;
  }
  const CSurface& Surface() const {
    DecodePending();
    return m_surface;
  }

 private:
  // The pixels of a PNG resource loaded but not yet decoded. Several editor
  // threads may draw one shared bitmap first at once, so one decodes.
  void DecodePending() const {
    if (m_pending.load(std::memory_order_acquire)) DecodeNow();
  }
  void DecodeNow() const;

  mutable CSurface m_surface;
  bool m_created = false;
  int m_width = 0, m_height = 0;
  const uint8_t* m_png = nullptr;
  size_t m_pngSize = 0;
  mutable std::atomic<bool> m_pending{false};
  mutable std::mutex m_decodeMutex;
};
