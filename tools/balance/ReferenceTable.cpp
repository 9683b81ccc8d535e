/*
 * Holds one loudness value for each note id and moves the set to and from tab-separated text.
 * Loading gives up at the first malformed line, and a file that yields no values counts as a
 * failure.
 */
#include "tools/balance/ReferenceTable.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/FileIo.h"

namespace {

constexpr uint64_t kMaxTableBytes = 1 << 20;

}  // namespace

bool CReferenceTable::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxTableBytes, bytes)) return false;
  m_values.clear();
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) return false;
    char* end = nullptr;
    const double db = std::strtod(line.c_str() + tab + 1, &end);
    // strtod leaves end where it began when it finds no number after the tab.
    if (end == line.c_str() + tab + 1) return false;
    m_values[line.substr(0, tab)] = db;
  }
  return !m_values.empty();
}

// The heading goes out as given, so its lines need a leading '#' and a final newline for Load to
// skip them. Values are rounded to two decimals.
bool CReferenceTable::Save(const std::string& path, const std::string& heading) const {
  std::string text = heading;
  char line[96];
  for (const auto& [id, db] : m_values) {
    std::snprintf(line, sizeof line, "%s\t%.2f\n", id.c_str(), db);
    text += line;
  }
  return WriteWholeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool CReferenceTable::Get(const std::string& id, double& db) const {
  const auto found = m_values.find(id);
  if (found == m_values.end()) return false;
  db = found->second;
  return true;
}
