#pragma once
#include <string>
#include <vector>

// Reads the words, numbers and quoted strings of a resource script (menus,
// dialog templates). Commas and "//" comments separate and are dropped;
// strings take "" for a quote and \t, \n, \\ escapes.
class CScriptReader {
 public:
  // False (nothing to read) when a string is not closed.
  bool Open(const std::string& text);
  bool AtEnd() const { return m_at >= m_tokens.size(); }
  // The next token is this word (any case, not a string).
  bool Is(const char* word) const;
  bool Take(const char* word);
  bool TakeString(std::string& out);
  // Decimal or 0x hexadecimal, with a sign.
  bool TakeNumber(long& out);
  // A word that is not a number (an option name).
  bool TakeWord(std::string& out);

 private:
  struct Token {
    bool quoted = false;
    std::string text;
  };
  std::vector<Token> m_tokens;
  size_t m_at = 0;
};
