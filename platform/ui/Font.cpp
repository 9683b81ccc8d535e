#include "platform/ui/Font.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

std::recursive_mutex g_libraryMutex;
FT_Library g_library = nullptr;
// Empty: the desktop's font lookup finds the faces. A folder: only the
// Liberation files in it are tried (a test seam).
std::string g_fontFolder;

// The library stays while faces are open; it goes with the last of them once
// the module unloads (a host may load and unload the plug-in many times).
int g_openFaces = 0;
bool g_unloading = false;

// Call with the mutex held. A failed start leaves the pointer null, so the next call tries again.
FT_Library Library() {
  if (g_library == nullptr && FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
  return g_library;
}

// Call with the mutex held. Before unloading it does nothing, so closing the last font keeps the
// library ready for the next one.
void ReleaseLibraryIfUnused() {
  if (!g_unloading || g_openFaces > 0 || g_library == nullptr) return;
  FT_Done_FreeType(g_library);
  g_library = nullptr;
}

// The font lookup's configuration of our own: the host's process may use the
// desktop's lookup itself, so its shared configuration is neither made nor
// torn down here. It goes when the module unloads.
FcConfig* g_fontConfig = nullptr;

FcConfig* FontConfig() {
  if (g_fontConfig != nullptr) return g_fontConfig;
  // The lookup library keeps state of its own for the whole process: it stays
  // loaded when a host unloads the plug-in, as a host of its own may use it.
  dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  g_fontConfig = FcInitLoadConfigAndFonts();
  return g_fontConfig;
}

struct LibraryCloser {
  ~LibraryCloser() {
    std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
    g_unloading = true;
    ReleaseLibraryIfUnused();
    if (g_fontConfig != nullptr) FcConfigDestroy(g_fontConfig);
    g_fontConfig = nullptr;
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

// The metric-compatible family that stands in for a face the skins name.
const char* FamilyOf(const char* face) {
  if (strcasecmp(face, "Times New Roman") == 0) return "Liberation Serif";
  if (strcasecmp(face, "Courier New") == 0) return "Liberation Mono";
  return "Liberation Sans";
}

std::string FontFileName(const char* face, bool bold, bool italic) {
  std::string family = FamilyOf(face);
  family.erase(std::remove(family.begin(), family.end(), ' '), family.end());
  std::string style = bold ? (italic ? "BoldItalic" : "Bold") : (italic ? "Italic" : "Regular");
  return family + "-" + style + ".ttf";
}

// The file fontconfig matches best to the family, weight and slant: the
// family itself where it is installed, else the desktop's nearest face.
// Looked up once per kind; "" when nothing matches.
std::string MatchedFontFile(const char* face, bool bold, bool italic) {
  static std::map<std::tuple<std::string, bool, bool>, std::string> s_found;
  const std::string family = FamilyOf(face);
  const auto key = std::make_tuple(family, bold, italic);
  if (auto it = s_found.find(key); it != s_found.end()) return it->second;
  std::string path;
  FcConfig* config = FontConfig();
  if (FcPattern* pattern = config != nullptr ? FcPatternCreate() : nullptr) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        path = reinterpret_cast<const char*>(file);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  s_found[key] = path;
  return path;
}

// The face that is always there: a 5 x 9 pixel design of our own for the
// printable ASCII characters, scaled to the font's size. Rows 0-6 stand on
// the baseline, rows 7 and 8 hang below it; bit 4 is the leftmost column.
constexpr int kBuiltInColumns = 5;
constexpr int kBuiltInRows = 9;
constexpr int kBuiltInAdvance = 6;  // design units: the glyph and one blank column
constexpr int kBuiltInAscent = 8;   // one blank row above the capitals
constexpr int kBuiltInCell = 10;
constexpr uint8_t kBuiltInGlyphs[95][kBuiltInRows] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // ' '
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04, 0x00, 0x00},  // '!'
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '"'
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A, 0x00, 0x00},  // '#'
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04, 0x00, 0x00},  // '$'
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03, 0x00, 0x00},  // '%'
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D, 0x00, 0x00},  // '&'
    {0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // "'"
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02, 0x00, 0x00},  // '('
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08, 0x00, 0x00},  // ')'
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00, 0x00, 0x00},  // '*'
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00, 0x00, 0x00},  // '+'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x04, 0x08},  // ','
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00},  // '-'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0x00, 0x00},  // '.'
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00, 0x00, 0x00},  // '/'
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0x00, 0x00},  // '0'
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00, 0x00},  // '1'
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F, 0x00, 0x00},  // '2'
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E, 0x00, 0x00},  // '3'
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0x00, 0x00},  // '4'
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E, 0x00, 0x00},  // '5'
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0x00, 0x00},  // '6'
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08, 0x00, 0x00},  // '7'
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E, 0x00, 0x00},  // '8'
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C, 0x00, 0x00},  // '9'
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00, 0x00, 0x00},  // ':'
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x04, 0x08, 0x00},  // ';'
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02, 0x00, 0x00},  // '<'
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00},  // '='
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x00, 0x00},  // '>'
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04, 0x00, 0x00},  // '?'
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E, 0x00, 0x00},  // '@'
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00, 0x00},  // 'A'
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0x00, 0x00},  // 'B'
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E, 0x00, 0x00},  // 'C'
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C, 0x00, 0x00},  // 'D'
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F, 0x00, 0x00},  // 'E'
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10, 0x00, 0x00},  // 'F'
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F, 0x00, 0x00},  // 'G'
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00, 0x00},  // 'H'
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00, 0x00},  // 'I'
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C, 0x00, 0x00},  // 'J'
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0x00, 0x00},  // 'K'
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F, 0x00, 0x00},  // 'L'
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11, 0x00, 0x00},  // 'M'
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x00, 0x00},  // 'N'
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00},  // 'O'
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10, 0x00, 0x00},  // 'P'
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D, 0x00, 0x00},  // 'Q'
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0x00, 0x00},  // 'R'
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E, 0x00, 0x00},  // 'S'
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00},  // 'T'
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00},  // 'U'
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00, 0x00},  // 'V'
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A, 0x00, 0x00},  // 'W'
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11, 0x00, 0x00},  // 'X'
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00},  // 'Y'
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F, 0x00, 0x00},  // 'Z'
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E, 0x00, 0x00},  // '['
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00, 0x00, 0x00},  // '\\'
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E, 0x00, 0x00},  // ']'
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '^'
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x00},  // '_'
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // '`'
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00, 0x00},  // 'a'
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E, 0x00, 0x00},  // 'b'
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E, 0x00, 0x00},  // 'c'
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F, 0x00, 0x00},  // 'd'
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0x00, 0x00},  // 'e'
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08, 0x00, 0x00},  // 'f'
    {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x0E},  // 'g'
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00, 0x00},  // 'h'
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E, 0x00, 0x00},  // 'i'
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // 'j'
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12, 0x00, 0x00},  // 'k'
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00, 0x00},  // 'l'
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11, 0x00, 0x00},  // 'm'
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00, 0x00},  // 'n'
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00, 0x00},  // 'o'
    {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // 'p'
    {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x01},  // 'q'
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10, 0x00, 0x00},  // 'r'
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E, 0x00, 0x00},  // 's'
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06, 0x00, 0x00},  // 't'
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D, 0x00, 0x00},  // 'u'
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00, 0x00},  // 'v'
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A, 0x00, 0x00},  // 'w'
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00, 0x00},  // 'x'
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x0E},  // 'y'
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F, 0x00, 0x00},  // 'z'
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02, 0x00, 0x00},  // '{'
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00},  // '|'
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08, 0x00, 0x00},  // '}'
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00, 0x00, 0x00},  // '~'
};

const uint8_t* BuiltInGlyph(char32_t cp) {
  if (cp < 32 || cp > 126) cp = '?';
  return kBuiltInGlyphs[cp - 32];
}

}  // namespace

struct CFont::Face {
  FontBytes bytes;         // released after the face is done
  FT_Face face = nullptr;  // null for the built-in face
  std::string file;
  double scale = 1.0;  // pixels per design unit of the built-in face
  bool bold = false;
  int ascent = 0;
  int height = 0;
  ~Face() {
    std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
    // A face that never opened was not counted either, so it must leave the count alone.
    if (face == nullptr) return;
    FT_Done_Face(face);
    --g_openFaces;
    ReleaseLibraryIfUnused();
  }
};

// Affects only fonts created afterwards; faces already open stay as they are.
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
      if ((p[i + k] & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (p[i + k] & 0x3F);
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

// The em in pixels a LOGFONT height asks for, given the face's cell in em units.
int EmPixels(int lfHeight, double cellPerEm) {
  if (lfHeight < 0) return -lfHeight;
  if (lfHeight > 0) return std::max(1, static_cast<int>(std::lround(lfHeight / cellPerEm)));
  return 12;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
  m_face.reset();
  if (logFont == nullptr) return 0;
  m_logFont = *logFont;
  m_logFont.lfFaceName[sizeof(m_logFont.lfFaceName) - 1] = 0;
  const bool bold = m_logFont.lfWeight >= 600;
  const bool italic = m_logFont.lfItalic != 0;
  std::lock_guard<std::recursive_mutex> lock(g_libraryMutex);
  const std::string path = g_fontFolder.empty() ? MatchedFontFile(m_logFont.lfFaceName, bold, italic)
                                                : g_fontFolder + "/" + FontFileName(m_logFont.lfFaceName, bold, italic);
  auto face = std::make_unique<Face>();
  FT_Library library = Library();
  if (library != nullptr && !path.empty()) face->bytes = FontFileBytes(path);
  if (face->bytes != nullptr && FT_New_Memory_Face(library, face->bytes->data(),
                                                   static_cast<FT_Long>(face->bytes->size()), 0, &face->face) == 0) {
    ++g_openFaces;
    FT_Face f = face->face;
    face->file = path;
    const int units = f->units_per_EM > 0 ? f->units_per_EM : 2048;
    const int cellUnits = f->ascender - f->descender > 0 ? f->ascender - f->descender : units;
    const int emPixels = EmPixels(m_logFont.lfHeight, double(cellUnits) / units);
    // A given average width is taken as half the em, the average of these faces' letters.
    const int widthPixels = m_logFont.lfWidth > 0 ? 2 * m_logFont.lfWidth : emPixels;
    if (FT_Set_Pixel_Sizes(f, static_cast<FT_UInt>(widthPixels), static_cast<FT_UInt>(emPixels)) == 0) {
      face->ascent = static_cast<int>(f->size->metrics.ascender >> 6);
      face->height = static_cast<int>((f->size->metrics.ascender - f->size->metrics.descender) >> 6);
      m_face = std::move(face);
      return 1;
    }
    face = std::make_unique<Face>();
  }
  // No face file to be had: labels are still drawn, in the face of our own.
  const int emPixels = EmPixels(m_logFont.lfHeight, 1.0);
  face->scale = emPixels / double(kBuiltInCell - 1);
  face->bold = bold;
  face->ascent = static_cast<int>(std::lround(kBuiltInAscent * face->scale));
  face->height = std::max(1, static_cast<int>(std::lround(kBuiltInCell * face->scale)));
  m_face = std::move(face);
  return 1;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName) {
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
  // 720 tenths of a point make an inch of 96 pixels: 90 gives 12. It is passed on negated, since a
  // negative height means the em and not the cell.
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

const std::string& CFont::FileName() const {
  static const std::string none;
  return m_face ? m_face->file : none;
}

int CFont::TextWidth(const std::string& text) const {
  if (!m_face) return 0;
  if (m_face->face == nullptr) {
    return static_cast<int>(std::lround(DecodeText(text).size() * kBuiltInAdvance * m_face->scale));
  }
  int width = 0;
  for (char32_t cp : DecodeText(text)) {
    if (FT_Load_Char(m_face->face, cp, FT_LOAD_DEFAULT) != 0) continue;
    width += static_cast<int>((m_face->face->glyph->advance.x + 32) >> 6);
  }
  return width;
}

// Each pixel is covered by the share of its square that the glyph's scaled
// design squares cover, so the face keeps its shape at any size.
void RasterizeBuiltIn(const std::u32string& text, double scale, bool bold, int ascent,
                      const std::function<void(int, int, uint8_t)>& plot) {
  const double thicken = bold ? std::max(1.0, scale * 0.5) : 0.0;
  const int cellWidth = static_cast<int>(std::ceil((kBuiltInAdvance * scale) + thicken));
  const int cellHeight = static_cast<int>(std::ceil(kBuiltInCell * scale));
  const double top = ascent - (kBuiltInAscent - 1) * scale;  // where design row 0 starts
  for (size_t n = 0; n < text.size(); ++n) {
    const uint8_t* rows = BuiltInGlyph(text[n]);
    const int penX = static_cast<int>(std::lround(n * kBuiltInAdvance * scale));
    for (int py = 0; py < cellHeight; ++py) {
      for (int px = 0; px < cellWidth; ++px) {
        double covered = 0.0;
        for (int r = 0; r < kBuiltInRows; ++r) {
          const double y0 = std::max<double>(py, top + r * scale), y1 = std::min<double>(py + 1, top + (r + 1) * scale);
          if (y1 <= y0 || rows[r] == 0) continue;
          for (int c = 0; c < kBuiltInColumns; ++c) {
            if (!(rows[r] & (0x10 >> c))) continue;
            const double x0 = std::max<double>(px, c * scale), x1 = std::min<double>(px + 1, (c + 1) * scale + thicken);
            if (x1 > x0) covered += (x1 - x0) * (y1 - y0);
          }
        }
        if (covered <= 0.0) continue;
        plot(penX + px, py, static_cast<uint8_t>(std::lround(std::min(1.0, covered) * 255)));
      }
    }
  }
}

void CFont::Rasterize(const std::string& text, const std::function<void(int, int, uint8_t)>& plot) const {
  if (!m_face) return;
  if (m_face->face == nullptr) {
    RasterizeBuiltIn(DecodeText(text), m_face->scale, m_face->bold, m_face->ascent, plot);
    return;
  }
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
