#include "controller/model/ParamNamer.h"

#include <cstring>

int CParamNamer::GetName(ParamId /*id*/, char* buffer, int size) {
  if (buffer != nullptr && size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
  return 0;
}
