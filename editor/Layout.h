#pragma once
#include <cstdint>

#include "editor/ControlType.h"
#include "platform/ui/UiTypes.h"

// One control of a panel's constant layout table.
struct LayoutRecord {
  int32_t type;  // a ControlType code
  int32_t x;     // left edge in the panel's client coordinates
  int32_t y;     // top edge
  uint32_t id;   // the control's ParamId (a string resource id for static labels)
  uint32_t reserved;
  int32_t min;  // lower bound (a static label's width)
  int32_t max;  // upper bound, a lamp's threshold (a static label's height)
};

// One panel or page: its window id, its face bitmap and its controls in order.
struct LayoutHeader {
  int32_t panelId;
  uint32_t bitmapId;
  const LayoutRecord* records;
  int32_t recordCount;
};

// The pages of a paged panel and the tabs that choose them.
struct LayoutPageSet {
  int32_t pageCount;
  const RECT* tabs;
  const LayoutHeader* pages;
};

// Page sets by code - ControlType::PageSetBase; entry 0 is empty.
constexpr int kPageSetCount = 3;
extern const LayoutPageSet kPageSets[kPageSetCount];
// Null for a code that names no page set.
const LayoutPageSet* PageSetForCode(int32_t code);
