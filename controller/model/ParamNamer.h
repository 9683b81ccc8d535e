#pragma once
#include "common/ParamId.h"

class CSynthModel;

// Names parameters for the host and the editor. Not yet built: it names nothing.
class CParamNamer {
 public:
  CParamNamer(CSynthModel* model, bool partPrefix) : m_model(model), m_partPrefix(partPrefix) {}
  // Clears the buffer and writes the name; returns its length (0: no name).
  int GetName(ParamId id, char* buffer, int size);

 private:
  CSynthModel* m_model;
  bool m_partPrefix;
};
