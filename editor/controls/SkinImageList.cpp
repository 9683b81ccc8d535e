/*
 * Cuts a bitmap resource into equal masked frames and draws one by number. Load stores the frame
 * count last and Draw relies on it, so nothing is drawn until a load has got that far.
 */
#include "editor/controls/SkinImageList.h"

#include "platform/ui/Bitmap.h"

bool CSkinImageList::Load(int resourceId, int frameWidth, int frameHeight, COLORREF keyColour) {
  if (!Create(frameWidth, frameHeight, ILC_COLOR16 | ILC_MASK, 0, 128)) return false;
  m_resourceId = resourceId;
  m_frameWidth = frameWidth;
  m_frameHeight = frameHeight;
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(static_cast<UINT>(resourceId) & 0xFFFF)) return false;
  Add(&bitmap, keyColour);
  m_imageCount = GetImageCount();
  return m_imageCount > 0;
}

void CSkinImageList::Draw(CDC* dc, int x, int y, int frame) const {
  if (dc == nullptr || m_imageCount <= 0) return;
  // With 64 frames, a request for 64 draws frame 63.
  if (frame >= m_imageCount) frame = m_imageCount - 1;
  if (frame < 0) frame = 0;
  CImageList::Draw(dc, frame, POINT{x, y}, ILD_TRANSPARENT);
}
