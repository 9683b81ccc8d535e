#pragma once
// What the end-to-end editor tests read of an editor and its instance.
#include <cstdint>
#include <vector>

#include "controller/model/SynthModel.h"
#include "editor/ControlContainer.h"
#include "editor/controls/SkinControl.h"

namespace plugintest {

// The values that make up what each of the 16 parts plays: bank, program, volume, pan, tuning.
inline std::vector<int32_t> PartsOf(CSynthModel& model) {
  std::vector<int32_t> values;
  for (uint32_t part = 0; part < 16; ++part) {
    for (uint32_t number : {2u, 3u, 4u, 7u, 8u, 0x10u, 0x11u}) {
      values.push_back(model.GetParam(MakeParamId(kGroupPart, number, part)));
    }
  }
  return values;
}

// The first control of a panel bound to the identifier, or null.
inline CSkinControl* ControlOf(const CControlContainer& panel, ParamId id) {
  for (CSkinControl* control : panel.Controls()) {
    if (control->GetStoredParamId() == id) return control;
  }
  return nullptr;
}

}  // namespace plugintest
