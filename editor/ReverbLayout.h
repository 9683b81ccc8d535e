#pragma once
#include "editor/Layout.h"

// The reverb panel: type, preset and store, and the unit's eleven settings.
extern const LayoutHeader kReverbLayout;
constexpr int32_t kReverbRecordCount = 27;
