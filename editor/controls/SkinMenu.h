#pragma once
#include <string>

#include "platform/ui/Menu.h"

class CSkinBitmap;

// A popup menu of text items that runs on in new columns, keeping a record
// (two numbers and the text) of each item it holds.
class CSkinMenu : public CMenu {
 public:
  static constexpr int kMaxItems = 128;
  // Options: load the background bitmap; prefix "%03d " of number 1 / number 2.
  static constexpr UINT kOptionBackground = 0x004;
  static constexpr UINT kOptionNumber1 = 0x100;
  static constexpr UINT kOptionNumber2 = 0x200;

  struct ItemRecord {
    int number1 = 0;
    int number2 = 0;
    std::string text;  // every "&" doubled
  };

  void Setup(UINT firstId, int itemWidth, int itemHeight, int itemsPerColumn, UINT options, int bitmapId);
  // A new empty popup menu in place of any before.
  bool Create();
  // False once the menu holds its most items (or has no popup menu).
  bool AddItem(UINT commandId, UINT flags, int number1, int number2, const std::string& text, HMENU submenu = nullptr);

  int ItemCount() const { return m_count; }
  const ItemRecord& Record(int index) const { return m_items[index]; }
  UINT FirstId() const { return m_firstId; }
  int ItemWidth() const { return m_itemWidth; }
  int ItemHeight() const { return m_itemHeight; }
  int ItemsPerColumn() const { return m_itemsPerColumn; }
  UINT Options() const { return m_options; }
  CSkinBitmap* Background() const { return m_background; }

 private:
  ItemRecord m_items[kMaxItems];
  int m_count = 0;
  UINT m_firstId = 0;
  int m_itemWidth = 150;
  int m_itemHeight = 15;
  int m_itemsPerColumn = 32;
  UINT m_options = 1;
  CSkinBitmap* m_background = nullptr;
};
