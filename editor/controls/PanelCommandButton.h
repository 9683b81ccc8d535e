#pragma once
#include "editor/controls/SkinButton.h"

// A push button for a command that only its own panel carries out: a
// completed click is posted to the panel as (stored id, 1) instead of going
// through the model, whose broadcast every open panel would hear.
class CPanelCommandButton : public CSkinButton {
 public:
  void SetParamValue(int value) override;
};
