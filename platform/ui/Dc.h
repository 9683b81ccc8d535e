#pragma once
#include <string>

#include "platform/ui/GdiObjects.h"
#include "platform/ui/Rgn.h"
#include "platform/ui/Surface.h"
#include "platform/ui/UiConstants.h"

class CBitmap;
class CFont;

enum : int { NULL_BRUSH = 5, NULL_PEN = 8 };

// A device context: draws into a surface (a window's part of the back end's
// surface, or the bitmap selected into a memory context), through an origin
// and a clip. Every operation outside the surface or the clip does nothing.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory context with no bitmap yet; drawing starts once one is selected.
  BOOL CreateCompatibleDC(CDC* /*dc*/) {
    m_memory = true;
    return 1;
  }
  BOOL DeleteDC();
  const void* GetSafeHdc() const { return m_target != nullptr || m_memory ? this : nullptr; }

  CBitmap* SelectObject(CBitmap* bitmap);
  CFont* SelectObject(CFont* font);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // NULL_BRUSH: shapes are not filled; NULL_PEN: shapes have no outline.
  void SelectStockObject(int which);

  COLORREF SetTextColor(COLORREF c) {
    const COLORREF old = m_textColour;
    m_textColour = c;
    return old;
  }
  COLORREF GetTextColor() const { return m_textColour; }
  COLORREF SetBkColor(COLORREF c) {
    const COLORREF old = m_bkColour;
    m_bkColour = c;
    return old;
  }
  int SetBkMode(int mode) {
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
  }

  // Clipping in this context's coordinates; nullptr lifts the selected clip.
  int SelectClipRgn(const CRgn* region);
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  int GetClipBox(RECT* box) const;

  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(int x, int y, COLORREF c);
  void FillSolidRect(const RECT& r, COLORREF c);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) { FillSolidRect(CRect(x, y, x + cx, y + cy), c); }
  void FillRect(const RECT* r, CBrush* brush);
  void FrameRect(const RECT* r, CBrush* brush);
  BOOL FillRgn(const CRgn* region, CBrush* brush);
  BOOL FrameRgn(const CRgn* region, CBrush* brush, int width, int height);
  CPoint MoveTo(int x, int y);
  // Draws with the selected pen up to, not including, the end point.
  BOOL LineTo(int x, int y);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }

  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
  // Copies (scaling to the destination size when the sizes differ) and leaves
  // the destination as it was where the source has the key colour.
  BOOL TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                      int sourceHeight, UINT keyColour);

  // Text with the selected font and text colour; returns the height of the text.
  int DrawText(const std::string& text, RECT* rect, UINT format);
  int DrawText(const char* text, int count, RECT* rect, UINT format);
  BOOL TextOut(int x, int y, const std::string& text);
  CSize GetTextExtent(const std::string& text) const;

  // For the layer's own window contexts: draw into this surface with this
  // origin, never outside the clip (surface coordinates).
  void AttachSurface(CSurface* surface, POINT origin, const CRgn& clip);
  // Draws the pixels of a picture whose alpha is not 0 (image lists).
  void DrawMaskedSurface(const CSurface& image, int x, int y);
  CSurface* Target() const { return m_target; }

 private:
  // The clip as surface rectangles: the base clip, less what the selected clip leaves out.
  CRgn EffectiveClip() const;
  void BlendPixel(int sx, int sy, COLORREF c, uint8_t coverage);
  void PlotText(const std::string& text, int x, int y, const CRgn& clip);
  const CFont* ActiveFont() const;

  CSurface* m_target = nullptr;
  bool m_memory = false;
  CPoint m_origin;
  CRgn m_baseClip;
  bool m_hasUserClip = false;
  CRgn m_userClip;  // surface coordinates
  CBitmap* m_bitmap = nullptr;
  CFont* m_font = nullptr;
  CPen* m_pen = nullptr;
  CBrush* m_brush = nullptr;
  bool m_nullPen = false;
  bool m_nullBrush = true;
  CPen m_defaultPen{PS_SOLID, 1, 0};
  COLORREF m_textColour = 0;
  COLORREF m_bkColour = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  CPoint m_position;
};
