#pragma once
#include <cstdint>

#include "common/ParamId.h"

// Stand-in of the parameter model: the one setter the MIDI channels call.
// The parameter model replaces it.
class CSynthModel {
 public:
  int32_t SetParam(ParamId /*id*/, int32_t /*value*/, int32_t /*notifyMode*/) { return 0; }
};
