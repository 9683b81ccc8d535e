#pragma once
#include <cstdint>

#include "editor/Layout.h"
#include "editor/controls/SkinButton.h"

class CSkinControl;
struct LayoutRecord;

// Makes a control of one layout type code from a record.
using ControlMaker = CSkinControl* (*)(const LayoutRecord& record);

// The classes the layout type codes name, one row per range of codes. A code
// without a row (or whose row has no maker yet) makes nothing and the record
// is skipped; the knobs, sliders, lamps, texts, selectors, lists and the
// tone name field join this table as their classes come.
struct ControlMakerRow {
  int32_t firstCode;
  int32_t lastCode;
  ControlMaker make;
};

// Null for a code no row names.
const ControlMakerRow* FindControlMaker(int32_t code);
// The control the record's code names, initialised from it; null when none.
CSkinControl* MakeLayoutControl(const LayoutRecord& record);

// A button of a class of the caller's choice with the style of the record's
// code, for panels that build another button class for a code; null when the
// code has no button style.
template <typename Button>
Button* MakeButtonOf(const LayoutRecord& record) {
  const ButtonStyle* style = ButtonStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* button = new Button();
  button->Init(record.id, record.x, record.y, *style);
  return button;
}
