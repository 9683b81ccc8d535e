#include "platform/ui/MenuScript.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include "platform/ModuleResources.h"
#include "platform/ui/MenuData.h"

namespace {

struct Token {
  bool quoted = false;
  std::string text;
};

bool Tokenize(const std::string& s, std::vector<Token>& out) {
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      for (;;) {
        if (i >= s.size()) return false;
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            t.text.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (s[i] == '\\' && i + 1 < s.size()) {
          const char e = s[i + 1];
          t.text.push_back(e == 't' ? '\t' : e == 'n' ? '\n' : e);
          i += 2;
          continue;
        }
        t.text.push_back(s[i++]);
      }
    } else {
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != ',' && s[i] != '"') {
        t.text.push_back(s[i++]);
      }
    }
    out.push_back(std::move(t));
  }
  return true;
}

class CParser {
 public:
  explicit CParser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}
  bool Is(const char* word) const {
    return m_at < m_tokens.size() && !m_tokens[m_at].quoted && strcasecmp(m_tokens[m_at].text.c_str(), word) == 0;
  }
  bool AtEnd() const { return m_at >= m_tokens.size(); }
  bool Take(const char* word) {
    if (!Is(word)) return false;
    ++m_at;
    return true;
  }
  bool TakeString(std::string& out) {
    if (AtEnd() || !m_tokens[m_at].quoted) return false;
    out = m_tokens[m_at++].text;
    return true;
  }
  bool TakeNumber(long& out) {
    if (AtEnd() || m_tokens[m_at].quoted) return false;
    char* end = nullptr;
    out = std::strtol(m_tokens[m_at].text.c_str(), &end, 0);
    if (end == nullptr || *end != 0) return false;
    ++m_at;
    return true;
  }
  UINT TakeOptions() {
    UINT flags = 0;
    for (;;) {
      if (Take("CHECKED")) flags |= MF_CHECKED;
      else if (Take("GRAYED")) flags |= MF_GRAYED;
      else if (Take("INACTIVE")) flags |= MF_DISABLED;
      else if (Take("MENUBARBREAK")) flags |= MF_MENUBARBREAK;
      else if (Take("MENUBREAK")) flags |= MF_MENUBREAK;
      else return flags;
    }
  }
  // Items up to the END that closes this block.
  bool Items(CMenu& menu, int depth) {
    if (depth > 16) return false;
    while (!Is("END")) {
      if (AtEnd()) return false;
      if (!Item(menu, depth)) return false;
    }
    ++m_at;
    return true;
  }
  bool Item(CMenu& menu, int depth) {
    std::string text;
    if (Take("MENUITEM")) {
      if (Take("SEPARATOR")) return menu.AppendMenu(MF_SEPARATOR) != 0;
      long id = 0;
      if (!TakeString(text) || !TakeNumber(id)) return false;
      return menu.AppendMenu(MF_STRING | TakeOptions(), static_cast<UINT_PTR>(id), text.c_str()) != 0;
    }
    if (Take("POPUP")) {
      if (!TakeString(text)) return false;
      const UINT options = TakeOptions();
      CMenu sub;
      sub.CreatePopupMenu();
      if (!Take("BEGIN") || !Items(sub, depth + 1)) return false;
      return menu.AppendMenu(MF_POPUP | options, reinterpret_cast<UINT_PTR>(sub.Detach()), text.c_str()) != 0;
    }
    return false;
  }

 private:
  std::vector<Token> m_tokens;
  size_t m_at = 0;
};

}  // namespace

HMENU ParseMenuScript(const std::string& text, CMenu* maker) {
  std::vector<Token> tokens;
  if (!Tokenize(text, tokens)) return nullptr;
  CParser parser(std::move(tokens));
  long id = 0;
  if (parser.TakeNumber(id) && !parser.Take("MENU")) return nullptr;
  CMenu bar;
  bar.CreatePopupMenu();
  const bool wrapped = parser.Take("BEGIN");
  while (!parser.AtEnd() && !(wrapped && parser.Is("END"))) {
    if (!parser.Item(bar, 0)) return nullptr;
  }
  if (wrapped && !parser.Take("END")) return nullptr;
  if (!parser.AtEnd()) return nullptr;
  HMENU menu = bar.Detach();
  if (MenuData* data = LiveMenu(menu)) data->maker = maker;
  return menu;
}

HMENU LoadMenuResource(unsigned resourceId, CMenu* maker) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindModuleResource("MENU", resourceId & 0xFFFF, &data, &size)) return nullptr;
  return ParseMenuScript(std::string(reinterpret_cast<const char*>(data), size), maker);
}
