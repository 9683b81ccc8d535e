#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::recursive_mutex g_libraryMutex;
FT_Library g_library = nullptr;
std::string g_fontFolder = "/usr/share/fonts/truetype/liberation";

// The library stays while faces are open; it goes with the last of them once
// the module unloads (a host may load and unload the plug-in many times).
int g_openFaces = 0;
bool g_unloading = false;

FT_Library Library() {
  if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
  return g_library;
}

void ReleaseLibraryIfUnused() {
  if (!g_unloading || g_openFaces > 0 || g_library == nullptr) return;
  FT_Done_FreeType(g_library);
  g_library = nullptr;
}

struct LibraryCloser {
  ~LibraryCloser() {
    std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
    g_unloading = true;
    ReleaseLibraryIfUnused();
  }
} g_libraryCloser;

// The bytes of each font file, read once: the editor's dozens of fonts open
// their faces over one copy instead of each mapping the file anew. Every
// face shares its file's bytes, so they outlive the list (which goes when
// the module unloads) for as long as a face is open.
using FontBytes = std::shared_ptr<const std::vector<FT_Byte>>;
std::map<std::string, FontBytes> g_fontFiles;  // under g_libraryMutex

FontBytes FontFileBytes(const std::string& path) {
  const auto found = g_fontFiles.find(path);
  if (found != g_fontFiles.end()) return found->second;
  std::ifstream in(path, std::ios::binary);
  auto bytes = std::make_shared<const std::vector<FT_Byte>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
  if (bytes->empty()) return nullptr;
  g_fontFiles.emplace(path, bytes);
  return bytes;
}

std::string FontFileName(const char* face, int weight, bool italic) {
  std::string family = "LiberationSans";
  if (strcasecmp(face, "Times New Roman") == 0) family = "LiberationSerif";
  if (strcasecmp(face, "Courier New") == 0) family = "LiberationMono";
  const bool bold = weight >= 600;
  std::string style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
  return family + "-" + style + ".ttf";
}

}  // namespace

struct CFont::Face {
  FontBytes bytes;  // released after the face is done
  FT_Face face = nullptr;
  int ascent = 0;
  int height = 0;
  ~Face() {
    std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
    if (face == nullptr) return;
    FT_Done_Face(face);
    --g_openFaces;
    ReleaseLibraryIfUnused();
  }
};

std::string SetFontFolder(const std::string& folder) {
  std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
  std::string previous = g_fontFolder;
  g_fontFolder = folder;
  return previous;
}

std::u32string DecodeText(const std::string& text) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (c >= 0xF8) extra = 0;
    char32_t cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
    bool valid = extra > 0 && i + static_cast<size_t>(extra) < n;
    for (int k = 1; valid && k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) valid = false;
      else cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (extra > 0 && valid) {
      out.push_back(cp);
      i += static_cast<size_t>(extra) + 1;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
  m_face.reset();
  if (logFont == nullptr) return 0;
  m_logFont = *logFont;
  m_logFont.lfFaceName[sizeof(m_logFont.lfFaceName) - 1] = 0;
  std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
  FT_Library library = Library();
  if (library == nullptr) return 0;
  const std::string path =
      g_fontFolder + "/" + FontFileName(m_logFont.lfFaceName, m_logFont.lfWeight, m_logFont.lfItalic != 0);
  auto face = std::make_unique<Face>();
  face->bytes = FontFileBytes(path);
  if (face->bytes == nullptr) return 0;
  if (FT_New_Memory_Face(library, face->bytes->data(), static_cast<FT_Long>(face->bytes->size()), 0, &face->face) !=
      0) {
    face->face = nullptr;
    return 0;
  }
  ++g_openFaces;
  FT_Face f = face->face;
  const int units = f->units_per_EM > 0 ? f->units_per_EM : 2048;
  const int cellUnits = f->ascender - f->descender > 0 ? f->ascender - f->descender : units;
  int emPixels = m_logFont.lfHeight < 0 ? -m_logFont.lfHeight : 0;
  if (m_logFont.lfHeight > 0) emPixels = static_cast<int>(std::lround(double(m_logFont.lfHeight) * units / cellUnits));
  if (m_logFont.lfHeight == 0) emPixels = 12;
  // A given average width is taken as half the em, the average of these faces' letters.
  const int widthPixels = m_logFont.lfWidth > 0 ? 2 * m_logFont.lfWidth : emPixels;
  if (FT_Set_Pixel_Sizes(f, static_cast<FT_UInt>(widthPixels), static_cast<FT_UInt>(emPixels)) != 0) return 0;
  face->ascent = static_cast<int>(f->size->metrics.ascender >> 6);
  face->height = static_cast<int>((f->size->metrics.ascender - f->size->metrics.descender) >> 6);
  m_face = std::move(face);
  return 1;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (faceName != nullptr) std::strncpy(lf.lfFaceName, faceName, sizeof(lf.lfFaceName) - 1);
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName) {
  const int pixels = static_cast<int>(std::lround(pointSizeTenths * 96.0 / 720.0));
  return CreateFont(-pixels, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, faceName);
}

BOOL CFont::DeleteObject() {
  const bool had = m_face != nullptr;
  m_face.reset();
  return had ? 1 : 0;
}

const void* CFont::GetSafeHandle() const { return m_face ? m_face.get() : nullptr; }

int CFont::GetLogFont(LOGFONT* logFont) const {
  if (logFont == nullptr || !m_face) return 0;
  *logFont = m_logFont;
  return static_cast<int>(sizeof(LOGFONT));
}

int CFont::Ascent() const { return m_face ? m_face->ascent : 0; }
int CFont::Height() const { return m_face ? m_face->height : 0; }

int CFont::TextWidth(const std::string& text) const {
  if (!m_face) return 0;
  int width = 0;
  for (char32_t cp : DecodeText(text)) {
    if (FT_Load_Char(m_face->face, cp, FT_LOAD_DEFAULT) != 0) continue;
    width += static_cast<int>((m_face->face->glyph->advance.x + 32) >> 6);
  }
  return width;
}

void CFont::Rasterize(const std::string& text, const std::function<void(int, int, uint8_t)>& plot) const {
  if (!m_face) return;
  FT_Face f = m_face->face;
  int penX = 0;
  for (char32_t cp : DecodeText(text)) {
    if (FT_Load_Char(f, cp, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& bm = g->bitmap;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned row = 0; row < bm.rows; ++row) {
        const unsigned char* line = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          if (line[col] == 0) continue;
          plot(penX + g->bitmap_left + static_cast<int>(col), m_face->ascent - g->bitmap_top + static_cast<int>(row),
               line[col]);
        }
      }
    }
    penX += static_cast<int>((g->advance.x + 32) >> 6);
  }
}
