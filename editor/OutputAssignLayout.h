#pragma once
#include "editor/Layout.h"

// The output assign panel: the routing switch, its reset, and for each part
// its tone name and the output pair it plays on.
extern const LayoutHeader kOutputAssignLayout;
constexpr int32_t kOutputAssignRecordCount = 35;
