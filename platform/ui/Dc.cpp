#include "platform/ui/Dc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Font.h"

namespace {

// Combines two raw pixels and forces the top (alpha) byte to 0xFF, so the result is opaque
// whatever the operation did to that byte. SRCINVERT of 0xFFFF8000 with 0xFFFFFFFF gives
// 0x00007FFF and then 0xFF007FFF. A code without a case of its own acts as a plain copy.
uint32_t ApplyRop(uint32_t dest, uint32_t src, DWORD rop) {
  switch (rop) {
    case SRCAND: return (dest & src) | 0xFF000000u;
    case SRCPAINT: return (dest | src) | 0xFF000000u;
    case SRCINVERT: return ((dest ^ src) & 0x00FFFFFF) | 0xFF000000u;
    default: return src | 0xFF000000u;
  }
}

// Calls f(sx, sy) for every surface pixel of r (surface coordinates) inside the clip.
template <typename F>
void ForEachPixel(const CRgn& clip, const CRect& r, F f) {
  // The clip's rectangles are taken one by one, so a pixel lying in two of them would be visited
  // twice. For SRCINVERT a second visit would undo the first; the rectangles therefore must not
  // overlap.
  for (const CRect& c : clip.Rects()) {
    CRect part;
    if (!part.IntersectRect(c, r)) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      for (int x = part.left; x < part.right; ++x) f(x, y);
    }
  }
}

// Made on the first call and kept for the life of the process. It is held by pointer and not
// deleted, so no destructor runs at exit while a context might still draw with it.
const CFont* DefaultFont() {
  static CFont* font = [] {
    auto* f = new CFont;
    f->CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
    return f;
  }();
  return font;
}

// "&&" is an ampersand; a single "&" marks the next letter and is not drawn.
std::string StripPrefixes(const std::string& text) {
  // "Save && E&xit" becomes "Save & Exit". The character after an ampersand is taken unseen, which
  // is how the second one of a pair survives. A lone ampersand at the very end has nothing to mark
  // and is dropped.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      out.push_back(text[++i]);
      continue;
    }
    if (text[i] != '&') out.push_back(text[i]);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  // Starting with one line means that empty text still yields a line, and that a closing line feed
  // yields an empty last one: "a\r\nb\n" gives "a", "b" and "".
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(c);
  }
  return lines;
}

// Fills lines greedily, breaking at spaces only. If "the red" fits the width and "the red fox"
// does not, the result is "the red" and "fox". A word wider than the whole width is not split but
// stands on a line of its own, and an empty line comes back as one empty string, so that blank
// lines keep their height.
std::vector<std::string> WrapLine(const std::string& line, const CFont& font, int width) {
  std::vector<std::string> out;
  std::string current;
  size_t i = 0;
  while (i < line.size()) {
    size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(i, end - i);
    const std::string candidate = current.empty() ? word : current + " " + word;
    if (!current.empty() && font.TextWidth(candidate) > width) {
      out.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    i = end + 1;
  }
  out.push_back(current);
  return out;
}

// Drops characters from the end until the text and "..." fit.
std::string EndEllipsis(const std::string& line, const CFont& font, int width) {
  // Text that fits is returned whole, without dots. When not even the dots fit, the loop below
  // empties the text and "..." is returned although it is too wide; the clip of DrawText then cuts
  // it.
  if (font.TextWidth(line) <= width) return line;
  std::string cut = line;
  while (!cut.empty()) {
    cut.pop_back();
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    if (font.TextWidth(cut + "...") <= width) break;
  }
  return cut + "...";
}

}  // namespace

// Lets go of the surface and the bitmap without freeing them, as the context owns neither.
// Clearing m_memory as well makes GetSafeHdc return nullptr.
BOOL CDC::DeleteDC() {
  m_target = nullptr;
  m_bitmap = nullptr;
  m_memory = false;
  return 1;
}

// Keeps a pointer to the bitmap's surface, so the bitmap must outlive its selection. Origin and
// clip start afresh to cover the whole bitmap, and a clip selected earlier is lifted. With nullptr
// the clip becomes empty and drawing stops.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  CBitmap* previous = m_bitmap;
  m_bitmap = bitmap;
  m_target = bitmap != nullptr ? &bitmap->Surface() : nullptr;
  m_origin = CPoint(0, 0);
  m_baseClip.CreateRectRgn(0, 0, m_target ? m_target->Width() : 0, m_target ? m_target->Height() : 0);
  m_hasUserClip = false;
  return previous;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* previous = m_font;
  m_font = font;
  return previous;
}

CPen* CDC::SelectObject(CPen* pen) {
  CPen* previous = m_pen;
  m_pen = pen;
  // Selecting any pen, even nullptr, ends the NULL_PEN state; with nullptr shapes are then
  // outlined by m_defaultPen. Brushes differ: a null brush means no filling.
  m_nullPen = false;
  return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* previous = m_brush;
  m_brush = brush;
  m_nullBrush = brush == nullptr;
  return previous;
}

// Unlike the SelectObject calls this returns nothing, so a caller who wants the old pen or brush
// back must have kept it. Other stock numbers are ignored.
void CDC::SelectStockObject(int which) {
  if (which == NULL_BRUSH) {
    m_brush = nullptr;
    m_nullBrush = true;
  }
  if (which == NULL_PEN) {
    m_pen = nullptr;
    m_nullPen = true;
  }
}

// The clip is already in surface coordinates and is not shifted by the origin. Selected fonts,
// pens, brushes and colours stay as they are; a clip chosen by the user of the context is lifted.
void CDC::AttachSurface(CSurface* surface, POINT origin, const CRgn& clip) {
  m_target = surface;
  m_origin = origin;
  m_baseClip = clip;
  m_hasUserClip = false;
}

CRgn CDC::EffectiveClip() const {
  CRgn clip = m_baseClip;
  // Cutting the clip to the surface keeps the raw pixel reads and writes inside ForEachPixel
  // within bounds, even when the base clip is larger than the surface.
  if (m_target != nullptr) clip.IntersectWith(CRect(0, 0, m_target->Width(), m_target->Height()));
  if (m_hasUserClip) clip.CombineRgn(&clip, &m_userClip, RGN_AND);
  return clip;
}

int CDC::SelectClipRgn(const CRgn* region) {
  if (region == nullptr) {
    m_hasUserClip = false;
    return SIMPLEREGION;
  }
  m_userClip = *region;
  // The clip is stored in surface coordinates, using the origin of this moment. The value returned
  // below describes the combined clip, not just the region passed in.
  m_userClip.OffsetRgn(m_origin.x, m_origin.y);
  m_hasUserClip = true;
  CRgn clip = EffectiveClip();
  return clip.GetRgnBox(nullptr);
}

// Can only narrow the clip; SelectClipRgn(nullptr) widens it again. With the origin at (10, 20),
// the rectangle (0, 0, 5, 5) becomes (10, 20, 15, 25) on the surface.
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  CRect r(left, top, right, bottom);
  r.OffsetRect(m_origin);
  if (!m_hasUserClip) {
    // With no clip selected yet, the current effective clip is the starting point, since an unset
    // m_userClip has no meaningful area to intersect.
    m_userClip = EffectiveClip();
    m_hasUserClip = true;
  }
  m_userClip.IntersectWith(r);
  return m_userClip.GetRgnBox(nullptr);
}

int CDC::GetClipBox(RECT* box) const {
  const CRgn clip = EffectiveClip();
  const int kind = clip.GetRgnBox(box);
  if (box != nullptr) {
    // The box was found in surface coordinates; taking the origin off again gives the caller the
    // coordinates it draws with.
    CRect r(*box);
    r.OffsetRect(-m_origin.x, -m_origin.y);
    *box = r;
  }
  return kind;
}

// Reads ignore the clip. 0xFFFFFFFF, which is no real colour, stands for a missing surface.
COLORREF CDC::GetPixel(int x, int y) const {
  if (m_target == nullptr) return 0xFFFFFFFF;
  return m_target->GetPixel(x + m_origin.x, y + m_origin.y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
  if (m_target == nullptr) return 0xFFFFFFFF;
  const int sx = x + m_origin.x, sy = y + m_origin.y;
  // The clip is worked out anew for each pixel set, so larger areas are better filled through
  // FillSolidRect, which does it once.
  if (!EffectiveClip().PtInRegion(sx, sy)) return 0xFFFFFFFF;
  m_target->SetPixel(sx, sy, c);
  return c;
}

void CDC::FillSolidRect(const RECT& r, COLORREF c) {
  if (m_target == nullptr) return;
  CRect area(r);
  area.OffsetRect(m_origin);
  const uint32_t v = CSurface::Opaque(c);
  ForEachPixel(EffectiveClip(), area, [&](int x, int y) { m_target->SetRawPixel(x, y, v); });
}

void CDC::FillRect(const RECT* r, CBrush* brush) {
  if (r != nullptr && brush != nullptr) FillSolidRect(*r, brush->Colour());
}

// The frame is one pixel thick and lies inside the rectangle: (0, 0, 10, 5) paints rows 0 and 4
// and columns 0 and 9. Right and bottom are exclusive, hence the subtraction of 1.
void CDC::FrameRect(const RECT* r, CBrush* brush) {
  if (r == nullptr || brush == nullptr) return;
  const CRect a(*r);
  if (a.IsRectEmpty()) return;
  FillSolidRect(CRect(a.left, a.top, a.right, a.top + 1), brush->Colour());
  FillSolidRect(CRect(a.left, a.bottom - 1, a.right, a.bottom), brush->Colour());
  FillSolidRect(CRect(a.left, a.top, a.left + 1, a.bottom), brush->Colour());
  FillSolidRect(CRect(a.right - 1, a.top, a.right, a.bottom), brush->Colour());
}

BOOL CDC::FillRgn(const CRgn* region, CBrush* brush) {
  if (region == nullptr || brush == nullptr) return 0;
  for (const CRect& r : region->Rects()) FillSolidRect(r, brush->Colour());
  return 1;
}

BOOL CDC::FrameRgn(const CRgn* region, CBrush* brush, int width, int height) {
  if (region == nullptr || brush == nullptr || m_target == nullptr) return 0;
  CRect box;
  region->GetRgnBox(&box);
  // A pixel of the region is on the frame when a pixel within the frame's width or height lies outside it.
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (!region->PtInRegion(x, y)) continue;
      bool edge = false;
      // In a region 10 pixels wide with width 2, columns 0, 1, 8 and 9 are found to be edge. Only
      // straight neighbours are tested, so a pixel that touches the outside just diagonally, at an
      // inward corner, is not framed.
      for (int d = 1; d <= width && !edge; ++d) edge = !region->PtInRegion(x - d, y) || !region->PtInRegion(x + d, y);
      for (int d = 1; d <= height && !edge; ++d) edge = !region->PtInRegion(x, y - d) || !region->PtInRegion(x, y + d);
      if (edge) SetPixel(x, y, brush->Colour());
    }
  }
  return 1;
}

CPoint CDC::MoveTo(int x, int y) {
  const CPoint previous = m_position;
  m_position = CPoint(x, y);
  return previous;
}

BOOL CDC::LineTo(int x, int y) {
  const CPoint from = m_position;
  // The position moves on even when the pen draws nothing, so that a chain of LineTo calls stays
  // joined.
  m_position = CPoint(x, y);
  if (m_nullPen) return 1;
  const CPen& pen = m_pen != nullptr ? *m_pen : m_defaultPen;
  if (pen.Style() == PS_NULL) return 1;
  // The pen is a square of w by w pixels around the point: width 3 covers one pixel on either
  // side, while width 2 covers the point and the next pixel right and down.
  const int w = pen.Width(), half = (w - 1) / 2;
  int cx = from.x, cy = from.y;
  const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
  const int stepX = cx < x ? 1 : -1, stepY = cy < y ? 1 : -1;
  // Bresenham's method: error tracks the distance from the true line, with dy held negative so one
  // sum serves both axes. From (0, 0) to (4, 2) it starts at 2 and draws (0, 0), (1, 1), (2, 1)
  // and (3, 2). The loop ends on reaching the target before drawing it, so a line of no length
  // draws nothing.
  int error = dx + dy;
  while (cx != x || cy != y) {
    FillSolidRect(CRect(cx - half, cy - half, cx - half + w, cy - half + w), pen.Colour());
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      cx += stepX;
    }
    if (e2 <= dx) {
      error += dx;
      cy += stepY;
    }
  }
  return 1;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return 0;
  // The filling comes first and covers the full rectangle; the outline is then painted over its
  // border. With no brush selected the inside stays as it was.
  if (!m_nullBrush && m_brush != nullptr) FillSolidRect(CRect(left, top, right, bottom), m_brush->Colour());
  if (m_nullPen) return 1;
  const CPen& pen = m_pen != nullptr ? *m_pen : m_defaultPen;
  if (pen.Style() == PS_NULL) return 1;
  // The outline is centred on the rectangle's edge columns and rows.
  const int w = pen.Width(), half = (w - 1) / 2;
  const COLORREF c = pen.Colour();
  // A pen wider than 2 reaches beyond the rectangle. For (10, 10, 20, 20) and width 3, half is 1:
  // the top band covers rows 9 to 11 and the right band columns 18 to 20.
  FillSolidRect(CRect(left - half, top - half, right - 1 - half + w, top - half + w), c);
  FillSolidRect(CRect(left - half, bottom - 1 - half, right - 1 - half + w, bottom - 1 - half + w), c);
  FillSolidRect(CRect(left - half, top - half, left - half + w, bottom - 1 - half + w), c);
  FillSolidRect(CRect(right - 1 - half, top - half, right - 1 - half + w, bottom - 1 - half + w), c);
  return 1;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
  if (m_target == nullptr || source == nullptr || source->m_target == nullptr || width <= 0 || height <= 0) return 0;
  const CSurface& src = *source->m_target;
  const int sx0 = sourceX + source->m_origin.x, sy0 = sourceY + source->m_origin.y;
  // Copied first, so that a blit within one surface reads the pixels as they were.
  std::vector<uint32_t> copy(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // Marks the pixels that really came from the source. A value in copy cannot tell this by itself,
  // as 0 may be a genuine raw pixel. Where the source rectangle runs off its surface, the
  // destination is left alone.
  std::vector<uint8_t> present(copy.size(), 0);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      if (!src.Contains(sx0 + i, sy0 + j)) continue;
      const size_t k = static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i);
      copy[k] = src.RawPixel(sx0 + i, sy0 + j);
      present[k] = 1;
    }
  }
  const int dx0 = x + m_origin.x, dy0 = y + m_origin.y;
  ForEachPixel(EffectiveClip(), CRect(dx0, dy0, dx0 + width, dy0 + height), [&](int px, int py) {
    const size_t k = static_cast<size_t>(py - dy0) * static_cast<size_t>(width) + static_cast<size_t>(px - dx0);
    if (present[k] == 0) return;
    m_target->SetRawPixel(px, py, ApplyRop(m_target->RawPixel(px, py), copy[k], rop));
  });
  return 1;
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                         int sourceHeight, UINT keyColour) {
  if (m_target == nullptr || source == nullptr || source->m_target == nullptr) return 0;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return 0;
  const CSurface& src = *source->m_target;
  const int sx0 = sourceX + source->m_origin.x, sy0 = sourceY + source->m_origin.y;
  std::vector<uint32_t> copy(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const COLORREF key = keyColour & 0x00FFFFFF;
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const int sx = sx0 + static_cast<int>(static_cast<int64_t>(i) * sourceWidth / width);
      const int sy = sy0 + static_cast<int>(static_cast<int64_t>(j) * sourceHeight / height);
      if (!src.Contains(sx, sy) || src.GetPixel(sx, sy) == key) continue;
      copy[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)] = src.RawPixel(sx, sy);
    }
  }
  const int dx0 = x + m_origin.x, dy0 = y + m_origin.y;
  ForEachPixel(EffectiveClip(), CRect(dx0, dy0, dx0 + width, dy0 + height), [&](int px, int py) {
    const uint32_t v = copy[static_cast<size_t>(py - dy0) * static_cast<size_t>(width) + static_cast<size_t>(px - dx0)];
    if (v != 0) m_target->SetRawPixel(px, py, v | 0xFF000000u);
  });
  return 1;
}

// Alpha only decides whether a pixel is drawn; nothing is mixed. The area has exactly the image's
// size, so the reads cannot leave the image.
void CDC::DrawMaskedSurface(const CSurface& image, int x, int y) {
  if (m_target == nullptr) return;
  const int dx0 = x + m_origin.x, dy0 = y + m_origin.y;
  ForEachPixel(EffectiveClip(), CRect(dx0, dy0, dx0 + image.Width(), dy0 + image.Height()), [&](int px, int py) {
    const uint32_t v = image.RawPixel(px - dx0, py - dy0);
    if ((v >> 24) != 0) m_target->SetRawPixel(px, py, v);
  });
}

const CFont* CDC::ActiveFont() const {
  if (m_font != nullptr) return m_font;
  return DefaultFont();
}

void CDC::BlendPixel(int sx, int sy, COLORREF c, uint8_t coverage) {
  const COLORREF d = m_target->GetPixel(sx, sy);
  auto mix = [coverage](int dest, int src) {
    return dest + ((src - dest) * coverage + (src > dest ? 127 : -127)) / 255;
  };
  m_target->SetPixel(
      sx, sy, RGB(mix(GetRValue(d), GetRValue(c)), mix(GetGValue(d), GetGValue(c)), mix(GetBValue(d), GetBValue(c))));
}

// Expects a clip in surface coordinates but x and y in those of the context. The callers pass a
// clip based on EffectiveClip.
void CDC::PlotText(const std::string& text, int x, int y, const CRgn& clip) {
  const CFont* font = ActiveFont();
  if (font == nullptr || font->GetSafeHandle() == nullptr || m_target == nullptr) return;
  const int ox = x + m_origin.x, oy = y + m_origin.y;
  const bool vertical = font->IsVertical();
  // The background has to be down before the glyphs, because their edges blend with whatever lies
  // beneath. Vertical text gets no background, even in OPAQUE mode.
  if (m_bkMode == OPAQUE && !vertical) {
    const CRect cell(ox, oy, ox + font->TextWidth(text), oy + font->Height());
    const uint32_t v = CSurface::Opaque(m_bkColour);
    ForEachPixel(clip, cell, [&](int px, int py) { m_target->SetRawPixel(px, py, v); });
  }
  font->Rasterize(text, [&](int gx, int gy, uint8_t coverage) {
    // Turned a quarter anticlockwise, the text runs upward from its origin.
    const int px = vertical ? ox + gy : ox + gx;
    const int py = vertical ? oy - gx : oy + gy;
    if (m_target->Contains(px, py) && clip.PtInRegion(px, py)) BlendPixel(px, py, m_textColour, coverage);
  });
}

// The string is passed on as it is: prefixes, line breaks and wrapping are handled by DrawText
// alone.
BOOL CDC::TextOut(int x, int y, const std::string& text) {
  PlotText(text, x, y, EffectiveClip());
  return 1;
}

CSize CDC::GetTextExtent(const std::string& text) const {
  const CFont* font = ActiveFont();
  if (font == nullptr) return CSize(0, 0);
  return CSize(font->TextWidth(text), font->Height());
}

int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) {
  if (text == nullptr) return 0;
  // A negative count means that the text ends at its zero byte. Otherwise exactly count bytes are
  // read, so that many must exist.
  const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  return DrawText(std::string(text, length), rect, format);
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format) {
  const CFont* font = ActiveFont();
  if (rect == nullptr || font == nullptr || font->GetSafeHandle() == nullptr) return 0;
  const CRect box(*rect);
  const std::string shown = (format & DT_NOPREFIX) ? text : StripPrefixes(text);
  std::vector<std::string> lines;
  if (format & DT_SINGLELINE) {
    std::string one;
    for (char c : shown) {
      if (c != '\r' && c != '\n') one.push_back(c);
    }
    lines.push_back(one);
  } else {
    for (const std::string& line : SplitLines(shown)) {
      if (!(format & DT_WORDBREAK)) {
        lines.push_back(line);
        continue;
      }
      for (std::string& part : WrapLine(line, *font, box.Width())) lines.push_back(std::move(part));
    }
  }
  if (format & DT_END_ELLIPSIS) {
    for (std::string& line : lines) line = EndEllipsis(line, *font, box.Width());
  }
  const int lineHeight = font->Height();
  const int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, font->TextWidth(line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int top = box.top;
  // As the platform does, vertical alignment applies to single lines only.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = box.top + (box.Height() - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = box.bottom - lineHeight;
  }
  CRgn clip = EffectiveClip();
  if (!(format & DT_NOCLIP)) {
    CRect surfaceBox = box;
    surfaceBox.OffsetRect(m_origin);
    clip.IntersectWith(surfaceBox);
  }
  for (const std::string& line : lines) {
    const int width = font->TextWidth(line);
    int left = box.left;
    if (format & DT_CENTER)
      left = box.left + (box.Width() - width) / 2;
    else if (format & DT_RIGHT)
      left = box.right - width;
    PlotText(line, left, top, clip);
    top += lineHeight;
  }
  return total;
}
