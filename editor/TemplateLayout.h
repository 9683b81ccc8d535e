#pragma once
#include "editor/Layout.h"

// The template panel: the template's name and picture, its demo and apply.
extern const LayoutHeader kTemplateLayout;
constexpr int32_t kTemplateRecordCount = 5;
