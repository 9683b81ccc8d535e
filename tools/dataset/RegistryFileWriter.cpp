/*
 * Gathers the file's lines in memory in call order, so a value belongs to the key begun last
 * before it; the version header is added only when the text is put together.
 */
#include "tools/dataset/RegistryFileWriter.h"

#include <cstdio>

#include "platform/FileIo.h"

void CRegistryFileWriter::BeginKey(const std::string& key) {
  m_lines.push_back("");
  // Unlike names and values, the key goes in unescaped: its backslashes separate path levels.
  m_lines.push_back("[HKEY_LOCAL_MACHINE\\" + key + "]");
}

std::string CRegistryFileWriter::Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A bare quote would end the string early; C:\a is written as C:\\a.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

void CRegistryFileWriter::AddString(const std::string& name, const std::string& value) {
  m_lines.push_back(Quote(name) + "=" + Quote(value));
}

void CRegistryFileWriter::AddDword(const std::string& name, uint32_t value) {
  char digits[16];
  // Zero-padded to eight hex digits, so 10 gives 0000000a.
  std::snprintf(digits, sizeof digits, "%08x", value);
  m_lines.push_back(Quote(name) + "=dword:" + digits);
}

std::string CRegistryFileWriter::Text() const {
  std::string text = "Windows Registry Editor Version 5.00\n";
  for (const std::string& line : m_lines) text += line + "\n";
  return text;
}

bool CRegistryFileWriter::Write(const std::string& path) const {
  const std::string text = Text();
  return WriteWholeFile(path, text.data(), text.size());
}
