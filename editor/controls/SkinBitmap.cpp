/*
 * Loads bitmaps from resources and copies parts of them to a device context, either whole or with
 * a key colour left out. A filmstrip builds on this by turning a frame number into a source
 * rectangle, so Load has to succeed before frames can be drawn.
 */
#include "editor/controls/SkinBitmap.h"

bool CSkinBitmap::Load(int resourceId) {
  // A failed load returns before the stored size and id are touched.
  if (!LoadBitmap(static_cast<UINT>(resourceId) & 0xFFFF)) return false;
  BITMAP info;
  GetBitmap(&info);
  m_width = info.bmWidth;
  m_height = info.bmHeight;
  m_resourceId = resourceId;
  return true;
}

void CSkinBitmap::Blit(CDC* dc, int destX, int destY, int srcLeft, int srcTop, int srcRight, int srcBottom, DWORD rop) {
  if (dc == nullptr) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(this);
  dc->BitBlt(destX, destY, srcRight - srcLeft, srcBottom - srcTop, &memory, srcLeft, srcTop, rop);
  // The bitmap is taken out of the temporary context again, as GDI lets it be selected into only
  // one at a time.
  memory.SelectObject(old);
}

// The drawing layer keys out a colour in one pass and never touches the
// source, so the mask juggling a masked image list would need is not needed.
void CSkinBitmap::BlitTransparent(CDC* dc, int destX, int destY, int srcLeft, int srcTop, int srcRight, int srcBottom,
                                  COLORREF keyColour) {
  if (dc == nullptr) return;
  const int width = srcRight - srcLeft;
  const int height = srcBottom - srcTop;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(this);
  // Source and destination sizes are equal, so nothing is stretched.
  dc->TransparentBlt(destX, destY, width, height, &memory, srcLeft, srcTop, width, height, keyColour);
  memory.SelectObject(old);
}

bool CSkinFilmstrip::Load(int resourceId, int frameCount) {
  if (frameCount < 1) return false;
  if (!CSkinBitmap::Load(resourceId)) return false;
  m_frameCount = frameCount;
  // The division rounds down: 100 pixels in 3 frames give 33 each, and the last column is never
  // part of a frame.
  m_frameWidth = Width() / frameCount;
  m_frameHeight = Height();
  return true;
}

void CSkinFilmstrip::DrawFrame(CDC* dc, int frame, int x, int y, DWORD rop) {
  // With frames 20 wide, frame 2 covers columns 40 to 59.
  const int left = frame * m_frameWidth;
  Blit(dc, x, y, left, 0, left + m_frameWidth, m_frameHeight, rop);
}

void CSkinFilmstrip::DrawFrameTransparent(CDC* dc, int frame, COLORREF keyColour, int x, int y) {
  const int left = frame * m_frameWidth;
  BlitTransparent(dc, x, y, left, 0, left + m_frameWidth, m_frameHeight, keyColour);
}
