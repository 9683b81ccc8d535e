#pragma once
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dc.h"

// A skin bitmap from the module's resources with its size and resource id.
class CSkinBitmap : public CBitmap {
 public:
  // Loads the bitmap resource of the id's low 16 bits; false when it cannot be loaded.
  bool Load(int resourceId);
  // Copies the source rectangle (left, top, right, bottom) to (destX, destY).
  void Blit(CDC* dc, int destX, int destY, int srcLeft, int srcTop, int srcRight, int srcBottom, DWORD rop = SRCCOPY);
  // The same, except that pixels of the key colour leave the destination as it was.
  void BlitTransparent(CDC* dc, int destX, int destY, int srcLeft, int srcTop, int srcRight, int srcBottom,
                       COLORREF keyColour);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int ResourceId() const { return m_resourceId; }

 private:
  int m_width = 0;
  int m_height = 0;
  int m_resourceId = 0;
};

// A skin bitmap cut into equal frames side by side.
class CSkinFilmstrip : public CSkinBitmap {
 public:
  // A frame count below 1 is refused.
  bool Load(int resourceId, int frameCount);
  // No range check: callers clamp the frame.
  void DrawFrame(CDC* dc, int frame, int x, int y, DWORD rop = SRCCOPY);
  void DrawFrameTransparent(CDC* dc, int frame, COLORREF keyColour, int x, int y);

  int FrameCount() const { return m_frameCount; }
  int FrameWidth() const { return m_frameWidth; }
  int FrameHeight() const { return m_frameHeight; }

 private:
  int m_frameCount = 1;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
};
