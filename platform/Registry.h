#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Read-only stand-in for the registry under HKEY_LOCAL_MACHINE. Values come
// from a registry export file: the path in BELVANTINE_REGISTRY, otherwise
// belvantine.reg beside the loaded module. Key and value names match without
// regard to case.
class CRegistryKey {
 public:
  // Opens a key below HKEY_LOCAL_MACHINE, e.g. "Software\TALVEN\Belvantine VST".
  // False when the registry file or the key is missing.
  bool Open(const std::string& subKey);
  void Close();
  bool IsOpen() const { return m_open; }

  bool QueryString(const std::string& name, std::string& value) const;
  bool QueryDword(const std::string& name, uint32_t& value) const;
  // The value as stored: a text with its terminating zero, a dword as four little-endian bytes.
  bool QueryBytes(const std::string& name, std::vector<uint8_t>& value) const;
  // A text value taken as a path: a relative path is relative to the registry file's folder.
  bool QueryPath(const std::string& name, std::string& path) const;

 private:
  struct Value {
    bool isDword = false;
    uint32_t dword = 0;
    std::string text;
  };
  bool Find(const std::string& name, Value& value) const;

  bool m_open = false;
  std::string m_baseFolder;
  std::map<std::string, Value> m_values;  // lower-case names
};

// Test seam: registry text held in memory instead of a file; relative paths
// resolve against baseFolder. An empty text goes back to the file.
void SetRegistryOverride(const std::string& text, const std::string& baseFolder);
void ClearRegistryOverride();

// Where the registry file is looked for now.
std::string RegistryFilePath();

// Folder of the module (shared object or program) that holds this code.
std::string ModuleFolder();
