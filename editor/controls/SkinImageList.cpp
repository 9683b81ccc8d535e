#include "editor/controls/SkinImageList.h"

bool CSkinImageList::Load(int resourceId, int frameWidth, int frameHeight, COLORREF keyColour) {
  if (!Create(frameWidth, frameHeight, ILC_COLOR16 | ILC_MASK, 0, 128)) return false;
  m_resourceId = resourceId;
  m_frameWidth = frameWidth;
  m_frameHeight = frameHeight;
  m_keyColour = keyColour;
  if (!m_source.LoadBitmap(static_cast<UINT>(resourceId) & 0xFFFF)) return false;
  // As many frames as the cut will give: a narrower remainder is left out.
  BITMAP info;
  m_source.GetBitmap(&info);
  m_imageCount = info.bmWidth / frameWidth;
  return m_imageCount > 0;
}

void CSkinImageList::CutFrames() {
  Add(&m_source, m_keyColour);
  m_source.DeleteObject();
}

void CSkinImageList::Draw(CDC* dc, int x, int y, int frame) const {
  if (dc == nullptr || m_imageCount <= 0) return;
  // Only ever made by the cache as a mutable object; the frames are what
  // Load promised, cut once.
  std::call_once(m_cut, [this] { const_cast<CSkinImageList*>(this)->CutFrames(); });
  if (frame >= m_imageCount) frame = m_imageCount - 1;
  if (frame < 0) frame = 0;
  CImageList::Draw(dc, frame, POINT{x, y}, ILD_TRANSPARENT);
}
