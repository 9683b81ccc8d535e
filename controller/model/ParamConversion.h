#pragma once
#include <cstdint>

#include "common/ParamId.h"

// Stand-in of the controller and host value conversion: knows no parameter
// yet (output 0, result 0). The conversion tables replace it.
inline int32_t ConvertParamCcValue(ParamId /*id*/, int32_t* ccValue, int32_t* value, int32_t toParameter) {
  if (toParameter != 0) {
    *value = 0;
  } else {
    *ccValue = 0;
  }
  return 0;
}
