#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <string>

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/belv-soundlib-XXXXXX";
    if (mkdtemp(pattern) != nullptr) m_path = pattern;
  }
  ~TempFolder() {
    if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
  }
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};
