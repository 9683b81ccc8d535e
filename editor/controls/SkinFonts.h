#pragma once
#include <string>
#include <vector>

#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"

class CSkinBitmap;

// A row of the bitmap font table: glyph strip, code range, glyph height and
// one width per code from first to last (0: no glyph).
struct BitmapFontStyle {
  int bitmapId;
  int firstCode;
  int lastCode;
  int glyphHeight;
  const int* widths;
  COLORREF keyColour;
  bool transparent;
};

// A row of the GDI font table; a face of nullptr is no font.
struct GdiFontStyle {
  const char* face;
  int height;
  int width;
  int weight;
  COLORREF colour;
};

// Bitmap fonts by code (600 is no font), GDI fonts by code 0..8.
constexpr int kBitmapFontBase = 600;
constexpr int kBitmapFontCount = 3;
constexpr int kGdiFontCount = 9;
// Null when the code names no font.
const BitmapFontStyle* BitmapFontForCode(int code);
const GdiFontStyle* GdiFontForCode(int code);

// Text drawn glyph by glyph from a strip of glyphs laid side by side.
class CBitmapFont {
 public:
  void Init(int bitmapId, int firstCode, int lastCode, int glyphHeight, const int* widths, COLORREF keyColour,
            bool transparent);
  // From the bitmap font table; false for a code that names no font.
  bool InitFromCode(int code);
  // Left-aligned at the rectangle's top-left, cut at its right and bottom edges.
  void DrawText(CDC* dc, const RECT& rect, const std::string& text) const;

  int GlyphHeight() const { return m_glyphHeight; }

 private:
  // Where code c's glyph starts in the strip, and its width.
  int GlyphLeft(int code) const;
  int GlyphWidth(int code) const;

  CSkinBitmap* m_glyphs = nullptr;
  int m_bitmapId = 0;
  int m_firstCode = 0;
  int m_lastCode = -1;
  int m_glyphHeight = 0;
  std::vector<int> m_widths;
  COLORREF m_keyColour = RGB(0, 0, 255);
  bool m_transparent = false;
};

// A GDI font with its colour, horizontal or running upward.
class CSkinFont {
 public:
  // Replaces any font made before.
  bool Create(const char* face, int height, COLORREF colour, bool vertical, int width, int weight);
  // From the GDI font table; false for code 0 or an unknown code.
  bool CreateFromCode(int code);
  // Ampersands are drawn as themselves. A vertical font writes from (left, top) upward.
  void DrawText(CDC* dc, int left, int top, int right, int bottom, const std::string& text, UINT format) const;

  CFont& Font() { return m_font; }
  bool IsVertical() const { return m_vertical; }
  COLORREF Colour() const { return m_colour; }

 private:
  mutable CFont m_font;
  bool m_vertical = false;
  COLORREF m_colour = 0;
};
