#pragma once
#include <mutex>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

// A masked list of equal frames cut from one skin bitmap. The frames are cut
// (and the bitmap decoded) when the list is first drawn; the count is known
// from the bitmap's size before.
class CSkinImageList : public CImageList {
 public:
  // True when the bitmap gives at least one frame.
  bool Load(int resourceId, int frameWidth, int frameHeight, COLORREF keyColour);
  // The frame is clamped to the list: below 0 draws the first, past the end the last.
  void Draw(CDC* dc, int x, int y, int frame) const;

  int ResourceId() const { return m_resourceId; }
  int ImageCount() const { return m_imageCount; }
  int FrameWidth() const { return m_frameWidth; }
  int FrameHeight() const { return m_frameHeight; }

 private:
  void CutFrames();

  int m_resourceId = 0;
  int m_imageCount = -1;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  COLORREF m_keyColour = 0;
  CBitmap m_source;
  // Editors of several instances may draw a shared list first at once.
  mutable std::once_flag m_cut;
};
