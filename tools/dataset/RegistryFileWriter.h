#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes a registry file in the text form of registry exports, which the
// plug-in's registry stand-in reads.
class CRegistryFileWriter {
 public:
  void BeginKey(const std::string& key);  // below HKEY_LOCAL_MACHINE
  void AddString(const std::string& name, const std::string& value);
  void AddDword(const std::string& name, uint32_t value);
  std::string Text() const;
  bool Write(const std::string& path) const;

 private:
  static std::string Quote(const std::string& text);
  std::vector<std::string> m_lines;
};
