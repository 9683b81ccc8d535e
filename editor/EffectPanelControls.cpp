/*
 * Sends the store and preset buttons to their own makers and the other listed codes to the general
 * factory; an unlisted code gives null even if that factory knows it.
 */
#include "editor/EffectPanelControls.h"

#include "editor/ControlFactory.h"
#include "editor/Layout.h"
#include "editor/controls/EffectPresetButton.h"
#include "editor/controls/EffectStoreButton.h"

CSkinControl* MakeEffectPanelControl(const LayoutRecord& record) {
  switch (record.type) {
    case 416: return MakeEffectStoreButton(record);
    case 1401: return MakeEffectPresetButton(record);
    case 101: case 102: case 414: case 505:
    case 919: case 920: case 921:
    case 1002: case 1003: case 1004:
      return MakeLayoutControl(record);
    default: return nullptr;
  }
}
