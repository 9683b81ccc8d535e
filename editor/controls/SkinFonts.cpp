/*
 * Draws text on the skin in two ways: with glyphs cut from a bitmap strip, or with a GDI font.
 * Tables turn a font code into a style, and both classes can be set up from such a code or from
 * explicit values. Bitmap text is first composed on a copy of the destination and then copied
 * back, while GDI text is drawn directly with the context's settings restored afterwards. The
 * glyph bitmap belongs to the skin cache, so a bitmap font must not draw after the cache is
 * emptied.
 */
#include "editor/controls/SkinFonts.h"

#include <cstring>

#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"
#include "platform/ui/Bitmap.h"

namespace {

constexpr COLORREF kKeyBlue = RGB(0, 0, 255);
constexpr COLORREF kSkinText = RGB(34, 30, 93);

// Codes '-' (45) to 'U' (85).
constexpr int kSmallLetterWidths[] = {
    5, 0, 0,                             // - . /
    5, 4, 5, 5, 6, 5, 5, 0, 0, 0,        // 0-9
    0, 0, 0, 0, 0, 0, 0,                 // : ; < = > ? @
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // A-L
    0, 0, 0, 5, 0, 0, 0, 0, 5,           // M-U
};
// One width per code from 45 to 85, both included. Init copies that many entries, so a shorter
// table would be read past its end.
static_assert(sizeof(kSmallLetterWidths) / sizeof(int) == 85 - 45 + 1);
// Codes '0' (48) to '9' (57).
constexpr int kSmallDigitWidths[] = {5, 3, 5, 5, 5, 5, 5, 5, 5, 5};

// Row 0 is a placeholder that BitmapFontForCode refuses. The range, widths and strip of a row
// belong together, because glyph positions are added up from the widths.
constexpr BitmapFontStyle kBitmapFonts[kBitmapFontCount] = {
    {0, 0, -1, 0, nullptr, kKeyBlue, false},
    {502, 45, 85, 5, kSmallLetterWidths, kKeyBlue, true},
    {501, 48, 57, 6, kSmallDigitWidths, kKeyBlue, true},
};

// Indexed by the font code itself, with row 0 refused. A negative height asks GDI for a character
// height instead of a cell height, and a width of 0 lets it choose a matching width.
constexpr GdiFontStyle kGdiFonts[kGdiFontCount] = {
    {nullptr, 0, 0, 0, 0},
    {"Arial", -9, 5, 400, kSkinText},
    {"Times New Roman", -12, 0, 700, kSkinText},
    {"Arial", -7, 4, 400, kSkinText},
    {"Arial", -7, 4, 400, kSkinText},
    {"Arial", -12, 0, 600, kSkinText},
    {"Arial", -10, 0, 400, kSkinText},
    {"Times New Roman", -11, 0, 600, RGB(0, 0, 0)},
    {"Times New Roman", -11, 0, 600, kSkinText},
};

}  // namespace

const BitmapFontStyle* BitmapFontForCode(int code) {
  const int row = code - kBitmapFontBase;
  // Codes count from kBitmapFontBase, so the base itself gives row 0 and returns null.
  if (row < 1 || row >= kBitmapFontCount) return nullptr;
  return &kBitmapFonts[row];
}

const GdiFontStyle* GdiFontForCode(int code) {
  if (code < 1 || code >= kGdiFontCount) return nullptr;
  return &kGdiFonts[code];
}

void CBitmapFont::Init(int bitmapId, int firstCode, int lastCode, int glyphHeight, const int* widths,
                       COLORREF keyColour, bool transparent) {
  m_bitmapId = bitmapId;
  m_firstCode = firstCode;
  m_lastCode = lastCode;
  m_glyphHeight = glyphHeight;
  m_widths.clear();
  // The widths are copied, so the caller's array need not outlive the call. With no array or a
  // reversed range the list stays empty and GlyphWidth returns 0.
  if (widths != nullptr && lastCode >= firstCode) m_widths.assign(widths, widths + (lastCode - firstCode + 1));
  m_keyColour = keyColour;
  m_transparent = transparent;
  m_glyphs = CSkinCache::GetBitmap(bitmapId);
}

bool CBitmapFont::InitFromCode(int code) {
  const BitmapFontStyle* style = BitmapFontForCode(code);
  if (style == nullptr) return false;
  Init(style->bitmapId, style->firstCode, style->lastCode, style->glyphHeight, style->widths, style->keyColour,
       style->transparent);
  return true;
}

int CBitmapFont::GlyphWidth(int code) const {
  if (code < m_firstCode || code > m_lastCode || m_widths.empty()) return 0;
  return m_widths[static_cast<size_t>(code - m_firstCode)];
}

int CBitmapFont::GlyphLeft(int code) const {
  int left = 0;
  // Glyphs stand side by side in code order, so the left edge is the sum of the widths before it.
  // In the digit font '2' starts at 5 + 3 = 8.
  for (int c = m_firstCode; c < code; ++c) left += GlyphWidth(c);
  return left;
}

void CBitmapFont::DrawText(CDC* dc, const RECT& rect, const std::string& text) const {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (dc == nullptr || m_glyphs == nullptr || width <= 0 || height <= 0) return;
  // A work picture of the destination, so that opaque fonts only cover what
  // their glyphs cover and the text is cut at the rectangle's edges.
  CBitmap work;
  if (!work.CreateCompatibleBitmap(dc, width, height)) return;
  CDC workDc;
  workDc.CreateCompatibleDC(dc);
  CBitmap* oldWork = workDc.SelectObject(&work);
  workDc.BitBlt(0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
  CDC glyphDc;
  glyphDc.CreateCompatibleDC(dc);
  CBitmap* oldGlyphs = glyphDc.SelectObject(m_glyphs);
  const int glyphBitmapHeight = m_glyphs->Height();
  const int firstWidth = GlyphWidth(m_firstCode);
  int x = 0;
  for (unsigned char ch : text) {
    const int code = ch;
    if (code < m_firstCode || code > m_lastCode) {
      // A character outside the range leaves a gap as wide as the first glyph, while one inside it
      // with width 0 takes no room. In the letter font "1 0" measures 4 + 5 + 5 = 14.
      x += firstWidth;
      continue;
    }
    const int glyphWidth = GlyphWidth(code);
    if (glyphWidth > 0) workDc.BitBlt(x, 0, glyphWidth, glyphBitmapHeight, &glyphDc, GlyphLeft(code), 0, SRCCOPY);
    x += glyphWidth;
  }
  // The glyph bitmap is shared and GDI allows a bitmap in only one device context at a time, so it
  // has to be released for the next user.
  glyphDc.SelectObject(oldGlyphs);
  // Copies back no more than the text covers and the rectangle holds: text 50 wide in a rectangle
  // of 40 is cut at 40.
  const int shownWidth = x < width ? x : width;
  const int shownHeight = glyphBitmapHeight < height ? glyphBitmapHeight : height;
  if (shownWidth > 0 && shownHeight > 0) {
    if (m_transparent) {
      // Pixels of the key colour are skipped, so the destination shows through around the letters.
      dc->TransparentBlt(rect.left, rect.top, shownWidth, shownHeight, &workDc, 0, 0, shownWidth, shownHeight,
                         m_keyColour);
    } else {
      dc->BitBlt(rect.left, rect.top, shownWidth, shownHeight, &workDc, 0, 0, SRCCOPY);
    }
  }
  workDc.SelectObject(oldWork);
}

bool CSkinFont::Create(const char* face, int height, COLORREF colour, bool vertical, int width, int weight) {
  // Frees the font of an earlier call, so Create can be used again on the same object.
  m_font.DeleteObject();
  LOGFONT logFont;
  logFont.lfHeight = height;
  logFont.lfWidth = width;
  // Counted in tenths of a degree: 900 turns the line by 90 degrees, so the text runs upwards.
  logFont.lfEscapement = vertical ? 900 : 0;
  logFont.lfOrientation = 0;
  logFont.lfWeight = weight;
  logFont.lfCharSet = 1;  // DEFAULT_CHARSET
  if (face != nullptr) std::strncpy(logFont.lfFaceName, face, sizeof(logFont.lfFaceName) - 1);
  m_vertical = vertical;
  m_colour = colour;
  return m_font.CreateFontIndirect(&logFont) != 0;
}

bool CSkinFont::CreateFromCode(int code) {
  const GdiFontStyle* style = GdiFontForCode(code);
  if (style == nullptr) return false;
  // Fonts made from a code are always horizontal; vertical text needs a direct call of Create.
  return Create(style->face, style->height, style->colour, false, style->width, style->weight);
}

void CSkinFont::DrawText(CDC* dc, int left, int top, int right, int bottom, const std::string& text,
                         UINT format) const {
  if (dc == nullptr) return;
  CFont* oldFont = dc->SelectObject(&m_font);
  const COLORREF oldColour = dc->SetTextColor(m_colour);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  if (m_vertical) {
    // Turned text is placed by its start point alone; right, bottom and format have no effect
    // here.
    dc->TextOut(left, top, text);
  } else {
    RECT rect{left, top, right, bottom};
    // Without DT_NOPREFIX an '&' in the text would vanish and underline the next letter.
    dc->DrawText(text, &rect, format | DT_NOPREFIX);
  }
  // The context belongs to the caller, so mode, colour and font go back to what they were. This
  // also leaves m_font unselected, so that it can be deleted later.
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
  dc->SelectObject(oldFont);
}
