/*
 * Cuts bitmaps into equal cells and settles transparency while adding them, so Draw needs neither
 * key colour nor mask. Create must come first: Add takes the cell size from it and refuses without
 * it.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/Dc.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int /*initial*/, int /*grow*/) {
  if (cx <= 0 || cy <= 0) return 0;
  m_images.clear();
  m_cx = cx;
  m_cy = cy;
  m_masked = (flags & ILC_MASK) != 0;
  m_created = true;
  return 1;
}

int CImageList::Add(CBitmap* bitmap, COLORREF keyColour) {
  if (!m_created || bitmap == nullptr || bitmap->GetSafeHandle() == nullptr) return -1;
  const CSurface& source = bitmap->Surface();
  // Whole cells only: a source 50 wide with cells of 16 gives 3 images.
  const int count = source.Width() / m_cx;
  if (count <= 0) return -1;
  const int first = GetImageCount();
  // Drops the top byte so that the key compares equal to plain colour values.
  const COLORREF key = keyColour & 0x00FFFFFF;
  for (int n = 0; n < count; ++n) {
    CSurface image(m_cx, m_cy, 0);
    for (int y = 0; y < m_cy; ++y) {
      for (int x = 0; x < m_cx; ++x) {
        const bool inside = y < source.Height();
        const COLORREF c = inside ? source.GetPixel(n * m_cx + x, y) : key;
        // Rows below a source shorter than the cell become transparent even in a list without a
        // mask.
        const bool clear = !inside || (m_masked && c == key);
        image.SetRawPixel(x, y, clear ? 0u : CSurface::Opaque(c));
      }
    }
    m_images.push_back(std::move(image));
  }
  return first;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT /*style*/) const {
  if (dc == nullptr || image < 0 || image >= GetImageCount()) return 0;
  dc->DrawMaskedSurface(m_images[static_cast<size_t>(image)], at.x, at.y);
  return 1;
}

BOOL CImageList::Remove(int image) {
  if (image == -1) {
    m_images.clear();
    return 1;
  }
  if (image < 0 || image >= GetImageCount()) return 0;
  // Later images move down by one, so indexes kept by callers shift.
  m_images.erase(m_images.begin() + image);
  return 1;
}

BOOL CImageList::DeleteImageList() {
  const bool had = m_created;
  m_images.clear();
  m_created = false;
  return had ? 1 : 0;
}
