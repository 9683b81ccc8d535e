/*
 * Splits a whole script into tokens in one pass, then serves them one by one from the cursor m_at.
 * Open comes first and resets both. The Take methods move on only when the token fits, so a caller
 * can try several of them on the same token.
 */
#include "platform/ui/ResourceScript.h"

#include <strings.h>
#include <cctype>
#include <cstdlib>

namespace {
// The cast matters because isspace is undefined for negative char values.
bool Separator(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == ','; }
}  // namespace

bool CScriptReader::Open(const std::string& s) {
  m_tokens.clear();
  m_at = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (Separator(s[i])) {
      ++i;
      continue;
    }
    if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    Token t;
    // A bare word ends only at a separator or a quote, so a//b stays one word.
    if (s[i] != '"') {
      while (i < s.size() && !Separator(s[i]) && s[i] != '"') t.text.push_back(s[i++]);
      m_tokens.push_back(std::move(t));
      continue;
    }
    t.quoted = true;
    ++i;
    for (;;) {
      if (i >= s.size()) {
        m_tokens.clear();
        return false;
      }
      // Tested before the closing quote: "a""b" gives a"b, where the other order would end the
      // string after a.
      if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        t.text.push_back('"');
        i += 2;
      } else if (s[i] == '"') {
        ++i;
        break;
      } else if (s[i] == '\\' && i + 1 < s.size()) {
        const char e = s[i + 1];
        t.text.push_back(e == 't' ? '\t' : e == 'n' ? '\n' : e);
        i += 2;
      } else {
        t.text.push_back(s[i++]);
      }
    }
    m_tokens.push_back(std::move(t));
  }
  return true;
}

bool CScriptReader::Is(const char* word) const {
  return !AtEnd() && !m_tokens[m_at].quoted && strcasecmp(m_tokens[m_at].text.c_str(), word) == 0;
}

bool CScriptReader::Take(const char* word) {
  if (!Is(word)) return false;
  ++m_at;
  return true;
}

bool CScriptReader::TakeString(std::string& out) {
  if (AtEnd() || !m_tokens[m_at].quoted) return false;
  out = m_tokens[m_at++].text;
  return true;
}

bool CScriptReader::TakeNumber(long& out) {
  if (AtEnd() || m_tokens[m_at].quoted || m_tokens[m_at].text.empty()) return false;
  char* end = nullptr;
  // Base 0 reads 0x10 as 16 and 010 as 8; leftover text, as in 12ab, refuses the token.
  const long v = std::strtol(m_tokens[m_at].text.c_str(), &end, 0);
  if (end == nullptr || *end != 0) return false;
  out = v;
  ++m_at;
  return true;
}

bool CScriptReader::TakeWord(std::string& out) {
  if (AtEnd() || m_tokens[m_at].quoted) return false;
  const std::string& text = m_tokens[m_at].text;
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-') return false;
  out = text;
  ++m_at;
  return true;
}
