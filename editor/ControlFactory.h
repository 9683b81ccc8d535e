#pragma once
#include <cstdint>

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
