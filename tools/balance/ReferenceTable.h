#pragma once
#include <map>
#include <string>

// The reference's loudness of each balance note, kept as a text file of
// "id<TAB>dB" lines ('#' begins a comment line), so the check can run
// without the reference synthesizer.
class CReferenceTable {
 public:
  bool Load(const std::string& path);
  bool Save(const std::string& path, const std::string& heading) const;

  void Set(const std::string& id, double db) { m_values[id] = db; }
  // False when the table has no value for the note.
  bool Get(const std::string& id, double& db) const;
  size_t Size() const { return m_values.size(); }

 private:
  std::map<std::string, double> m_values;
};
