/*
 * Fills a menu item by item and reads it back, to check column breaks, the text built for each
 * item and the item limit.
 */
#include "editor/controls/SkinMenu.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinMenuTest, ItemsRunOnInNewColumnsAndShowAmpersandsAndNumbers) {
  CSkinMenu menu;
  menu.Setup(1000, 130, 15, 32, 1, 0);
  ASSERT_TRUE(menu.Create());
  // Keys 27 to 88 make 62 items. With 32 rows to a column, only index 32 starts a new one.
  for (int key = 27; key <= 88; ++key) {
    ASSERT_TRUE(menu.AddItem(static_cast<UINT>(1000 + key), MF_STRING, key, 0, "Key"));
  }
  ASSERT_EQ(menu.GetMenuItemCount(), 62);
  int breaks = 0;
  for (int i = 0; i < 62; ++i) {
    const bool breaksHere = (menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK) != 0;
    EXPECT_EQ(breaksHere, i == 32) << i;
    breaks += breaksHere ? 1 : 0;
  }
  EXPECT_EQ(breaks, 1) << "two columns: 32 and 30 items";
  EXPECT_EQ(menu.GetMenuItemID(61), 1088u);

  // Numbers in front by option; "&" stays a literal ampersand.
  menu.Setup(0, 150, 15, 32, 0x300, 0);
  ASSERT_TRUE(menu.Create());
  EXPECT_EQ(menu.GetMenuItemCount(), 0) << "a new menu";
  // Numbers are padded to three digits, and "&" is doubled because a menu takes a single one as a
  // shortcut mark. The record's text leaves the numbers out.
  ASSERT_TRUE(menu.AddItem(7, MF_STRING, 5, 42, "Key&Perc."));
  std::string text;
  menu.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, "005 042 Key&&Perc.");
  EXPECT_EQ(menu.Record(0).text, "Key&&Perc.");
  EXPECT_EQ(menu.Record(0).number2, 42);

  // Starts at 1 because the menu already holds one item.
  for (int i = 1; i < CSkinMenu::kMaxItems; ++i) ASSERT_TRUE(menu.AddItem(static_cast<UINT>(i), MF_STRING, i, 0, "x"));
  EXPECT_FALSE(menu.AddItem(999, MF_STRING, 0, 0, "one too many"));
  EXPECT_EQ(menu.GetMenuItemCount(), CSkinMenu::kMaxItems);
}

}  // namespace
