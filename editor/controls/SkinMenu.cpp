/*
 * Builds a popup menu one item at a time and keeps a record beside each entry. Setup comes before
 * the items, since AddItem reads the column length and prefix options as it goes, and Create must
 * have made the popup first.
 */
#include "editor/controls/SkinMenu.h"

#include <cstdio>

#include "editor/controls/SkinCache.h"

namespace {

// A single ampersand in menu text marks the next letter as a shortcut; a doubled one is shown as
// itself, so "R&B" becomes "R&&B".
std::string WithAmpersandsDoubled(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

std::string NumberPrefix(int number) {
  char prefix[16] = {};
  std::snprintf(prefix, sizeof(prefix), "%03d ", number);
  return prefix;
}

}  // namespace

void CSkinMenu::Setup(UINT firstId, int itemWidth, int itemHeight, int itemsPerColumn, UINT options, int bitmapId) {
  m_firstId = firstId;
  m_itemWidth = itemWidth;
  m_itemHeight = itemHeight;
  // A column of no items would break before every item.
  m_itemsPerColumn = itemsPerColumn > 0 ? itemsPerColumn : 1;
  m_options = options;
  if ((options & kOptionBackground) != 0) m_background = CSkinCache::GetBitmap(bitmapId);
}

bool CSkinMenu::Create() {
  DestroyMenu();
  for (ItemRecord& item : m_items) item = ItemRecord();
  m_count = 0;
  return CreatePopupMenu() != 0;
}

bool CSkinMenu::AddItem(UINT commandId, UINT flags, int number1, int number2, const std::string& text, HMENU submenu) {
  if (m_count >= kMaxItems || GetSafeHmenu() == nullptr) return false;
  // With 32 items per column, items 32 and 64 open new columns; item 0 never does.
  if (m_count > 0 && m_count % m_itemsPerColumn == 0) flags |= MF_MENUBARBREAK;
  ItemRecord& record = m_items[m_count];
  record.number1 = number1;
  record.number2 = number2;
  record.text = WithAmpersandsDoubled(text);
  std::string label;
  if ((m_options & kOptionNumber1) != 0) label += NumberPrefix(number1);
  if ((m_options & kOptionNumber2) != 0) label += NumberPrefix(number2);
  label += record.text;
  // For a submenu AppendMenu expects the menu handle in place of the command id.
  const UINT_PTR item = (flags & MF_POPUP) != 0 ? reinterpret_cast<UINT_PTR>(submenu) : (commandId & 0xFFFF);
  if (AppendMenu(flags, item, label.c_str()) == 0) return false;
  // Counted only after the append succeeds, so the next item reuses a failed item's record.
  ++m_count;
  return true;
}
