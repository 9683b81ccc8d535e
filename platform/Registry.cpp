/*
 * Finds one key in registry export text and answers queries for its values from memory. Open takes
 * the text from the in-memory override if one is set, otherwise from the registry file, and parses
 * it in one pass, keeping only the wanted key's text and dword values in a map. The Query methods
 * reach that map through Find, so a later change to the file or the override shows only after
 * another Open. The override globals are shared by the whole process and guarded by a mutex.
 */
#include "platform/Registry.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/FileIo.h"

namespace {

constexpr size_t kMaxRegistryFile = 1 << 20;

// Guards the three override variables below, which must change together so that Open never pairs
// one text with another's folder.
std::mutex g_overrideMutex;
bool g_hasOverride = false;
std::string g_overrideText;
std::string g_overrideFolder;

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Trim(const std::string& text) {
  // [first, last) is the part kept; for a text of spaces alone the two meet and the result is
  // empty.
  size_t first = 0;
  size_t last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

// Reads a quoted string with \\ and \" escapes starting at text[pos] == '"'.
bool ReadQuoted(const std::string& text, size_t& pos, std::string& out) {
  if (pos >= text.size() || text[pos] != '"') return false;
  out.clear();
  // On success pos is left just past the closing quote, where the caller goes on parsing. Without
  // a closing quote the result is false, and pos and out have already changed.
  for (++pos; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    // The character after a backslash is taken as it stands, so \" gives a quote that does not end
    // the string, and \n gives the letter n.
    if (c == '\\' && pos + 1 < text.size()) c = text[++pos];
    out.push_back(c);
  }
  return false;
}

}  // namespace

void SetRegistryOverride(const std::string& text, const std::string& baseFolder) {
  std::lock_guard<std::mutex> guard(g_overrideMutex);
  // An empty text switches the override off, which is all that ClearRegistryOverride relies on.
  g_hasOverride = !text.empty();
  g_overrideText = text;
  g_overrideFolder = baseFolder;
}

void ClearRegistryOverride() { SetRegistryOverride("", ""); }

std::string ModuleFolder() {
  Dl_info info{};
  // dladdr maps the address of this very function to the file it was loaded from, so inside a
  // plug-in the result is the plug-in's folder and not the host program's.
  if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
  std::string folder = FolderOf(info.dli_fname);
  return folder.empty() ? "." : folder;
}

std::string RegistryFilePath() {
  const char* env = std::getenv("BELVANTINE_REGISTRY");
  if (env != nullptr && *env != '\0') return env;
  return JoinPath(ModuleFolder(), "belvantine.reg");
}

bool CRegistryKey::Open(const std::string& subKey) {
  Close();
  std::string text;
  {
    // The lock is held only while copying; the parsing below works on the local copy.
    std::lock_guard<std::mutex> guard(g_overrideMutex);
    if (g_hasOverride) {
      text = g_overrideText;
      m_baseFolder = g_overrideFolder;
    }
  }
  if (text.empty()) {
    const std::string path = RegistryFilePath();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxRegistryFile, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    m_baseFolder = FolderOf(path);
  }
  const std::string wanted = Lower("HKEY_LOCAL_MACHINE\\" + subKey);
  bool inKey = false;
  bool found = false;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    // Trimming also drops the carriage return of a CRLF line end.
    const std::string line = Trim(text.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      // The brackets are two different characters, so the line has at least two and size() - 2
      // cannot wrap. A key that appears twice in the text has its sections merged.
      inKey = Lower(line.substr(1, line.size() - 2)) == wanted;
      found = found || inKey;
      continue;
    }
    if (!inKey) continue;
    size_t pos = 0;
    std::string name;
    if (!ReadQuoted(line, pos, name)) continue;
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    Value value;
    if (pos < line.size() && line[pos] == '"') {
      if (!ReadQuoted(line, pos, value.text)) continue;
    } else if (Lower(line.substr(pos, 6)) == "dword:") {
      // One to eight hex digits fit 32 bits exactly: "dword:0000001f" gives 31. A value with other
      // characters, or trailing text, is skipped and the parsing goes on.
      const std::string digits = line.substr(pos + 6);
      if (digits.empty() || digits.size() > 8 ||
          !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); }))
        continue;
      value.isDword = true;
      value.dword = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    } else {
      continue;
    }
    // Stored under the lower-case name that Find looks up; a repeated name replaces the earlier
    // value.
    m_values[Lower(name)] = value;
  }
  // A key that is present but has no usable values still counts as open.
  m_open = found;
  if (!found) m_values.clear();
  return found;
}

void CRegistryKey::Close() {
  m_open = false;
  m_values.clear();
  m_baseFolder.clear();
}

bool CRegistryKey::Find(const std::string& name, Value& value) const {
  if (!m_open) return false;
  const auto it = m_values.find(Lower(name));
  if (it == m_values.end()) return false;
  value = it->second;
  return true;
}

bool CRegistryKey::QueryString(const std::string& name, std::string& text) const {
  Value value;
  if (!Find(name, value) || value.isDword) return false;
  text = value.text;
  return true;
}

bool CRegistryKey::QueryDword(const std::string& name, uint32_t& number) const {
  Value value;
  if (!Find(name, value) || !value.isDword) return false;
  number = value.dword;
  return true;
}

bool CRegistryKey::QueryBytes(const std::string& name, std::vector<uint8_t>& bytes) const {
  Value value;
  if (!Find(name, value)) return false;
  bytes.clear();
  if (value.isDword) {
    // Lowest byte first whatever the machine's byte order: 0x01020304 gives 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value.dword >> (8 * i)));
    return true;
  }
  bytes.assign(value.text.begin(), value.text.end());
  bytes.push_back(0);
  return true;
}

bool CRegistryKey::QueryPath(const std::string& name, std::string& path) const {
  std::string text;
  if (!QueryString(name, text) || text.empty()) return false;
  path = (text[0] == '/') ? text : JoinPath(m_baseFolder, text);
  return true;
}
