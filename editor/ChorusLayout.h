#pragma once
#include "editor/Layout.h"

// The chorus panel's two pages, chosen by the chorus type: the chorus page
// (type 1) and the delay page (type 2). Both share their head and the send
// and level knobs.
extern const LayoutHeader kChorusPageLayout;
extern const LayoutHeader kDelayPageLayout;
constexpr int32_t kChorusPageRecordCount = 22;
constexpr int32_t kDelayPageRecordCount = 25;
