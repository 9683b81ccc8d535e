#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/UiTypes.h"

// An off-screen picture of 32-bit pixels. A pixel holds a COLORREF in its low
// three bytes and the alpha in the top byte, so in memory it reads R, G, B, A.
class CSurface {
 public:
  CSurface() = default;
  CSurface(int width, int height, COLORREF fill = 0) { Resize(width, height, fill); }

  // Sizes below 0 are taken as 0.
  void Resize(int width, int height, COLORREF fill = 0);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool IsEmpty() const { return m_width == 0 || m_height == 0; }

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  // Colour only (alpha left out); 0 outside the picture.
  COLORREF GetPixel(int x, int y) const { return Contains(x, y) ? m_pixels[Index(x, y)] & 0x00FFFFFF : 0; }
  void SetPixel(int x, int y, COLORREF c) {
    if (Contains(x, y)) m_pixels[Index(x, y)] = Opaque(c);
  }
  uint32_t RawPixel(int x, int y) const { return m_pixels[Index(x, y)]; }
  void SetRawPixel(int x, int y, uint32_t v) { m_pixels[Index(x, y)] = v; }
  void Fill(COLORREF c);

  const uint32_t* Data() const { return m_pixels.data(); }
  static uint32_t Opaque(COLORREF c) { return (c & 0x00FFFFFF) | 0xFF000000u; }

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
  }
  int m_width = 0;
  int m_height = 0;
  std::vector<uint32_t> m_pixels;
};
