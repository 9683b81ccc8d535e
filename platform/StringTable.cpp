/*
 * Looks up module texts by number in tables parsed from embedded resources. The first lookup
 * parses both languages into maps that last as long as the program, and later lookups only search
 * them. A missing resource gives an empty map, so its lookups fail like those for an unknown id.
 */
#include "platform/StringTable.h"

#include <map>

#include "platform/ModuleResources.h"

namespace {

using StringMap = std::map<uint32_t, std::string>;

std::string Unescape(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as a plain character.
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      text += raw[i];
      continue;
    }
    const char next = raw[++i];
    if (next == 'n') {
      text += '\n';
    } else if (next == 't') {
      text += '\t';
    } else {
      text += next;
    }
  }
  return text;
}

// One line "id<TAB>text"; comments, empty lines and lines without a number
// before the tab add nothing.
void ParseLine(const std::string& line, StringMap& strings) {
  const size_t tab = line.find('\t');
  // An empty line has no tab, so the test returns before line[0] is looked at.
  if (tab == 0 || tab == std::string::npos || line[0] == '#') return;
  uint32_t id = 0;
  for (size_t i = 0; i < tab; ++i) {
    const char c = line[i];
    // Testing id before it grows keeps the multiplication far from overflow: it can reach at most
    // 65535 * 10 + 9 = 655359.
    if (c < '0' || c > '9' || id > 0xFFFFu) return;
    id = id * 10u + static_cast<uint32_t>(c - '0');
  }
  // emplace leaves an existing entry alone, so the first line with a given id wins.
  strings.emplace(id, Unescape(line.substr(tab + 1)));
}

StringMap ParseTable(StringLanguage language) {
  StringMap strings;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("STRING_TABLE", static_cast<uint32_t>(language), &data, &size)) return strings;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Accepts CRLF line ends, which would otherwise leave a carriage return at the end of the
    // text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ParseLine(line, strings);
    start = end + 1;
  }
  return strings;
}

const StringMap& Table(StringLanguage language) {
  // Parsed once, on first use, from the embedded text.
  static const StringMap english = ParseTable(StringLanguage::English);
  static const StringMap japanese = ParseTable(StringLanguage::Japanese);
  return language == StringLanguage::Japanese ? japanese : english;
}

}  // namespace

bool LoadString(uint32_t id, StringLanguage language, std::string& text) {
  const StringMap& strings = Table(language);
  const auto found = strings.find(id);
  if (found == strings.end()) {
    text.clear();
    return false;
  }
  text = found->second;
  return true;
}

std::string LoadString(uint32_t id) {
  std::string text;
  LoadString(id, kModuleLanguage, text);
  return text;
}
