#pragma once
#include "common/ParamId.h"

// The control-change map and the host parameter slot.
// Not yet built: no parameter can be bound to the host parameter.
class CCcMapManager {
 public:
  static int IsAssignableParam(ParamId /*id*/) { return 0; }
};
