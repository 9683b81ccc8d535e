#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UiTypes.h"

struct LOGFONT {
  int lfHeight = 0;      // below 0: character height in pixels; above 0: cell height
  int lfWidth = 0;       // average character width; 0 = the face's own
  int lfEscapement = 0;  // tenths of a degree; 900 runs the text upward
  int lfOrientation = 0;
  int lfWeight = 400;
  BYTE lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 1;
  BYTE lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

// A font of a face, height, width and weight, rendered with FreeType from the
// metric-compatible Liberation faces ("Arial" -> Sans, "Times New Roman" ->
// Serif, "Courier New" -> Mono; any other face -> Sans), found wherever the
// desktop's font lookup (fontconfig) finds them, or the nearest face it has.
// Where no face file can be had at all, a small face built into the module
// draws the text, so a label is never drawn as nothing.
class CFont {
 public:
  CFont();
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  BOOL CreateFontIndirect(const LOGFONT* logFont);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* faceName);
  // Point size in tenths of a point at 96 pixels per inch.
  BOOL CreatePointFont(int pointSizeTenths, const char* faceName);
  BOOL DeleteObject();
  const void* GetSafeHandle() const;
  int GetLogFont(LOGFONT* logFont) const;

  // Metrics in pixels; all 0 for a font that failed.
  int Ascent() const;
  int Height() const;
  int TextWidth(const std::string& text) const;
  bool IsVertical() const { return m_logFont.lfEscapement == 900; }
  // The face file in use; "" for the built-in face or a font not created.
  const std::string& FileName() const;
  // Calls plot for every covered pixel of the text laid along its baseline,
  // with (0, 0) at the top-left of the first character cell.
  void Rasterize(const std::string& text, const std::function<void(int x, int y, uint8_t coverage)>& plot) const;

 private:
  struct Face;
  LOGFONT m_logFont;
  std::unique_ptr<Face> m_face;
};

// Where the Liberation font files are looked for instead of asking the
// desktop's lookup ("" asks it; a test seam); returns the previous folder.
std::string SetFontFolder(const std::string& folder);
// Decodes UTF-8, taking any byte that does not start a valid sequence as Latin-1.
std::u32string DecodeText(const std::string& text);
