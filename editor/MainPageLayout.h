#pragma once
#include "editor/Layout.h"

// The mixer page: one row of controls per part and the controls that occur once.
extern const LayoutHeader kMainPageLayout;
constexpr int32_t kMainPageRecordCount = 258;

// The chorus and reverb pages of the mixer page's effect panel.
constexpr int kEffectMiniPageCount = 2;
extern const LayoutHeader kEffectMiniPages[kEffectMiniPageCount];
