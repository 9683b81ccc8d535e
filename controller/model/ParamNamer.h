#pragma once
#include <cstdint>

#include "common/ParamId.h"

class CSynthModel;

// Names parameters for the host, the controller-assign dialog, the host slot
// label and the control-change map listing: "Volume [PART 01]", "Reverb
// Time". Fixed English texts. Built on the stack by whoever needs a name.
class CParamNamer {
 public:
  // With the prefix flag 1, part, rhythm-key and scale-tune names carry their part.
  CParamNamer(CSynthModel* model, int32_t partPrefix) : m_model(model), m_partPrefix(partPrefix) {}
  virtual ~CParamNamer() = default;

  // Clears the buffer and writes the name; returns its length (0: no name).
  int GetName(ParamId id, char* buffer, int size);
  // The name, or "----------" for a parameter without one.
  virtual int GetDisplayName(ParamId id, char* buffer, int size);
  // "C 4" for key 60: the note's two-character name and its octave.
  static int GetNoteName(int32_t key, char* buffer, int size);

 private:
  int PartSuffix(uint32_t part, char* buffer, int size) const;
  int RhythmKeySuffix(uint32_t part, uint32_t key, char* buffer, int size) const;

  CSynthModel* m_model;  // carried for the names' users; the names do not need it
  int32_t m_partPrefix;
};
