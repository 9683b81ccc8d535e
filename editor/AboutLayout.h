#pragma once
#include "editor/Layout.h"

// The about panel: its close button and four fixed texts.
extern const LayoutHeader kAboutLayout;
constexpr int32_t kAboutRecordCount = 5;
