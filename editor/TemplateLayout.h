#pragma once
#include "editor/Layout.h"

// The template panel: the template's name and picture, its demo and apply.
extern const LayoutHeader kTemplateLayout;
constexpr int32_t kTemplateRecordCount = 5;
// The types that place the panel's own members instead of making controls.
constexpr int32_t kTemplateNameType = 1403;
constexpr int32_t kTemplatePictureType = 923;
