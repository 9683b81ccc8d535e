#pragma once
#include <vector>

#include "platform/ui/Surface.h"
#include "platform/ui/UiTypes.h"

class CBitmap;
class CDC;

// A list of equal-sized images, each with a mask of the pixels it leaves
// transparent. A masked list draws only the pixels outside the mask, with
// ILD_NORMAL or ILD_TRANSPARENT alike (the list has no background colour).
class CImageList {
 public:
  CImageList() = default;
  virtual ~CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Cuts the bitmap into images of the list's width (a narrower remainder is
  // left out); pixels of the key colour become transparent. Returns the index
  // of the first image added, -1 when none could be.
  int Add(CBitmap* bitmap, COLORREF keyColour);
  BOOL Draw(CDC* dc, int image, POINT at, UINT style) const;
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  // -1 removes every image.
  BOOL Remove(int image);
  BOOL DeleteImageList();
  const void* GetSafeHandle() const { return m_created ? this : nullptr; }
  SIZE ImageSize() const { return SIZE{m_cx, m_cy}; }

 private:
  int m_cx = 0, m_cy = 0;
  bool m_masked = false;
  bool m_created = false;
  // Transparent pixels have alpha 0.
  std::vector<CSurface> m_images;
};
