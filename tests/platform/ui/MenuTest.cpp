/*
 * Opens popup menus on a headless 400x400 host and plays mouse and key steps into them.
 * TrackPopupMenu blocks in its own loop, so steps are queued beforehand and one runs in each idle
 * round; item rectangles can be asked for only from there, while the menu shows. An owner window
 * records the commands that reach it. The last two tests edit menus and parse menu scripts without
 * showing anything.
 */
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/HeadlessHost.h"
#include "platform/ui/MenuScript.h"

namespace {

class COwnerWnd : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return 1;
  }
  std::vector<int> commands;
};

// Reports a fixed 60x25 size and fills the item with one colour, so a test can recognise its
// drawing by size and pixel, and the recorded states show what the menu passed in.
class CDrawnMenu : public CMenu {
 public:
  void MeasureItem(MEASUREITEMSTRUCT* item) override {
    item->itemWidth = 60;
    item->itemHeight = 25;
  }
  void DrawItem(DRAWITEMSTRUCT* item) override {
    states.push_back(item->itemState);
    item->hDC->FillSolidRect(item->rcItem, RGB(10, 200, 30));
  }
  std::vector<UINT> states;
};

// Each idle round of the menu's loop takes the next scripted step.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_owner.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), m_host.Root(), 1));
    m_host.Pump();
    m_host.SetIdleHook([this](CHeadlessHost&) {
      if (m_step < m_steps.size()) m_steps[m_step++]();
    });
  }
  void ClickItem(HMENU menu, UINT position) {
    m_steps.push_back([this, menu, position] {
      CRect r;
      // The rectangle is fetched when the step runs, since an item has a place on screen only
      // while its menu is open.
      ASSERT_TRUE(GetMenuItemRect(nullptr, menu, position, &r));
      m_host.MouseMove(r.left + 3, r.top + 3);
      m_host.MouseButton(r.left + 3, r.top + 3, 0, true);
      m_host.MouseButton(r.left + 3, r.top + 3, 0, false);
    });
  }
  void HoverItem(HMENU menu, UINT position) {
    m_steps.push_back([this, menu, position] {
      CRect r;
      ASSERT_TRUE(GetMenuItemRect(nullptr, menu, position, &r));
      m_host.MouseMove(r.left + 3, r.top + 3);
    });
  }
  CHeadlessHost m_host{400, 400};
  COwnerWnd m_owner;
  std::vector<std::function<void()>> m_steps;
  size_t m_step = 0;
};

TEST_F(MenuTest, ClickedItemIsReturnedOrPostedToTheOwner) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 101, "First");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_CHECKED, 102, "Second");
  // Positions count separators, so "Second" is at 2.
  ClickItem(menu.GetSafeHmenu(), 2);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, &m_owner), 102);

  // The hook's index and list are reset together before the second menu; otherwise the used-up
  // index would skip the new step.
  m_step = 0;
  m_steps.clear();
  ClickItem(menu.GetSafeHmenu(), 0);
  // Without TPM_RETURNCMD the result only says that an item was chosen. The id travels as a posted
  // message and reaches the owner at the next Pump.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_LEFTALIGN, 20, 20, &m_owner), 1);
  EXPECT_TRUE(m_owner.commands.empty());  // posted, not sent
  m_host.Pump();
  EXPECT_EQ(m_owner.commands, std::vector<int>{101});
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  // The one child left is m_owner.
  EXPECT_EQ(m_host.Root()->Children().size(), 1u);  // the menu's windows are gone
}

TEST_F(MenuTest, SeparatorsAndDisabledItemsCannotBeChosenAndOutsideOrEscapeCancels) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | MF_GRAYED, 5, "Off");
  menu.AppendMenu(MF_SEPARATOR);
  ClickItem(menu.GetSafeHmenu(), 0);
  ClickItem(menu.GetSafeHmenu(), 1);
  m_steps.push_back([this] { m_host.Key(VK_ESCAPE, true); });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 20, 20, &m_owner), 0);
  // All three steps ran, so neither the disabled item nor the separator closed the menu; only
  // Escape did.
  EXPECT_EQ(m_step, 3u);

  m_step = 0;
  m_steps.clear();
  m_steps.push_back([this] { m_host.MouseButton(390, 390, 0, true); });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 20, 20, &m_owner), 0);
}

TEST_F(MenuTest, SubmenuOpensOnHoverAndItsItemIsChosen) {
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 201, "Inner A");
  sub.AppendMenu(MF_STRING, 202, "Inner B");
  // Detach gives up ownership, so sub's destructor does not destroy the menu that the parent is
  // about to own.
  const HMENU subHandle = sub.Detach();
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 100, "Plain");
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(subHandle), "More");
  // Hovering opens the submenu, and the next step can then find the rectangle of one of its items.
  HoverItem(menu.GetSafeHmenu(), 1);
  ClickItem(subHandle, 1);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 20, 20, &m_owner), 202);
  EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), 201u);
  menu.DestroyMenu();
  EXPECT_EQ(CMenu::FromHandle(subHandle), nullptr);  // went with its parent
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuAndColumnsBreak) {
  CDrawnMenu menu;
  menu.CreatePopupMenu();
  // For an owner-drawn item the last argument is a plain value for the drawing code, not text, so
  // 99 is never read as a string.
  menu.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 7, reinterpret_cast<const char*>(uintptr_t{99}));
  menu.AppendMenu(MF_STRING | MF_MENUBARBREAK, 8, "Next column");
  CRect drawn, second;
  m_steps.push_back([] {});  // one round to paint
  m_steps.push_back([&] {
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu.GetSafeHmenu(), 0, &drawn));
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu.GetSafeHmenu(), 1, &second));
    EXPECT_EQ(m_host.Surface().GetPixel(drawn.left + 1, drawn.top + 1), RGB(10, 200, 30));
    m_host.Key(VK_ESCAPE, true);
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 20, 20, &m_owner), 0);
  EXPECT_EQ(drawn.Size(), CSize(60, 25));
  // The break puts the second item in a new column: to the right of the first and level with it.
  EXPECT_GE(second.left, drawn.right);
  EXPECT_EQ(second.top, drawn.top);
  ASSERT_FALSE(menu.states.empty());
  EXPECT_EQ(menu.states[0] & ODS_CHECKED, UINT{ODS_CHECKED});
}

// Where each item of the showing menu lies, read from inside its loop.
std::vector<CRect> ItemRects(HMENU menu, int count) {
  std::vector<CRect> rects;
  for (int i = 0; i < count; ++i) {
    CRect r;
    if (GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r)) rects.push_back(r);
  }
  return rects;
}

TEST_F(MenuTest, AMenuFlipsAtTheWindowsEdgesAndOneTallerOrWiderThanItBreaksIntoColumnsThatFit) {
  const CRect window(0, 0, 400, 400);
  auto inside = [&](const std::vector<CRect>& rects, size_t count) {
    EXPECT_EQ(rects.size(), count);
    for (const CRect& r : rects) {
      // Right and bottom are exclusive, so the last pixel of the item is tested, one less in each
      // direction.
      EXPECT_TRUE(window.PtInRect(r.TopLeft()) && window.PtInRect(CPoint(r.right - 1, r.bottom - 1)))
          << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    }
  };
  struct Case {
    int items;
    bool columns;  // breaks of its own every 10 items
    const char* text;
  } cases[] = {{5, false, "Item"}, {60, false, "Item"}, {60, true, "A rather long item text that is wide"}};
  for (const Case& c : cases) {
    CMenu menu;
    menu.CreatePopupMenu();
    for (int i = 0; i < c.items; ++i) {
      // Breaks fall at items 10, 20, 30, 40 and 50, which asks for six columns; item 0 needs none.
      menu.AppendMenu(MF_STRING | (c.columns && i > 0 && i % 10 == 0 ? MF_MENUBARBREAK : 0u), 100 + i, c.text);
    }
    for (const CPoint corner : {CPoint(0, 0), CPoint(399, 0), CPoint(0, 399), CPoint(399, 399)}) {
      std::vector<CRect> rects;
      m_step = 0;
      m_steps.clear();
      // The rectangles are read in the first round and Escape follows in the second, since the
      // menu must still be open for the reading.
      m_steps.push_back([&] { rects = ItemRects(menu.GetSafeHmenu(), c.items); });
      m_steps.push_back([&] { m_host.Key(VK_ESCAPE, true); });
      menu.TrackPopupMenu(TPM_RETURNCMD, corner.x, corner.y, &m_owner);
      SCOPED_TRACE(std::to_string(c.items) + " items at " + std::to_string(corner.x) + "," + std::to_string(corner.y));
      inside(rects, static_cast<size_t>(c.items));
      // A small menu that fits on the other side of the point is flipped there, not pushed over it.
      if (c.items == 5 && corner.x == 399) {
        // The flipped menu ends at the point given, and its border takes one pixel, so the item
        // ends at 398.
        EXPECT_EQ(rects[0].right, 399 - 1);
      }
      if (c.items == 5 && corner.y == 399) {
        EXPECT_EQ(rects.back().bottom, 399 - 1);
      }
    }
  }
}

TEST_F(MenuTest, ASubmenuWithNoRoomOnTheRightOpensOnTheLeftOfItsParent) {
  CMenu sub;
  sub.CreatePopupMenu();
  for (int i = 0; i < 4; ++i) sub.AppendMenu(MF_STRING, 300 + i, "Inner item");
  const HMENU subHandle = sub.Detach();
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(subHandle), "More");
  CRect parent, inner;
  m_steps.push_back([&] {
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu.GetSafeHmenu(), 0, &parent));
    m_host.MouseMove(parent.left + 3, parent.top + 3);
  });
  m_steps.push_back([&] { EXPECT_TRUE(GetMenuItemRect(nullptr, subHandle, 0, &inner)); });
  // Two Escapes for the two open levels, submenu and parent.
  m_steps.push_back([&] { m_host.Key(VK_ESCAPE, true), m_host.Key(VK_ESCAPE, true); });
  // Close to the bottom right corner, so the submenu finds no room to the right and its four items
  // have to reach upwards too.
  menu.TrackPopupMenu(TPM_RETURNCMD, 330, 390, &m_owner);
  EXPECT_LE(inner.right, parent.left + 1) << "on the left, not over its parent";
  EXPECT_LE(inner.top, parent.top);
}

TEST(MenuEditTest, ItemsAreFoundByCommandInSubmenusAndByPosition) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 301, "Deep");
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Group");
  menu.AppendMenu(MF_STRING, 302, "Top");
  // CheckMenuItem searches submenus by command and returns the state from before the call, hence
  // unchecked here.
  EXPECT_EQ(menu.CheckMenuItem(301, MF_BYCOMMAND | MF_CHECKED), UINT{MF_UNCHECKED});
  EXPECT_EQ(menu.GetSubMenu(0)->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, UINT{MF_CHECKED});
  // MF_BYCOMMAND is zero, so leaving it out still searches by command. An unknown id gives all
  // bits set.
  EXPECT_EQ(menu.CheckMenuItem(999, MF_CHECKED), 0xFFFFFFFFu);
  // Removing the popup moves "Top" from position 1 to 0.
  EXPECT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_EQ(menu.GetMenuItemCount(), 1);
  EXPECT_EQ(menu.GetMenuItemID(0), 302u);
}

TEST(MenuScriptTest, ScriptBuildsTheTreeAndRefusesBrokenText) {
  // Covers a checked item, a separator, a popup written on one line, a hexadecimal id and doubled
  // quotes, which stand for one quote inside a string.
  const char* script =
      "267 MENU\nBEGIN\n  POPUP \"Part\"\n  BEGIN\n    MENUITEM \"PART  1\", 32781, CHECKED\n"
      "    MENUITEM SEPARATOR\n    POPUP \"Key&&Perc\" BEGIN MENUITEM \"A \"\"b\"\"\", 0x10 END\n  END\nEND\n";
  CMenu bar;
  ASSERT_TRUE(bar.Attach(ParseMenuScript(script, nullptr)));
  ASSERT_EQ(bar.GetMenuItemCount(), 1);
  CMenu* part = bar.GetSubMenu(0);
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->GetMenuItemCount(), 3);
  EXPECT_EQ(part->GetMenuItemID(0), 32781u);
  EXPECT_EQ(part->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, UINT{MF_CHECKED});
  EXPECT_EQ(part->GetMenuItemID(1), 0u);
  std::string text;
  part->GetMenuString(2, text, MF_BYPOSITION);
  // The ampersands are kept as written; reducing "&&" to one is a matter for drawing, not for the
  // stored text.
  EXPECT_EQ(text, "Key&&Perc");
  part->GetSubMenu(2)->GetMenuString(0x10, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "A \"b\"");
  // The first text has an item without an id, the second lacks the closing END; both give a null
  // handle instead of a partial menu.
  EXPECT_EQ(ParseMenuScript("POPUP \"x\" BEGIN MENUITEM \"y\" END", nullptr), nullptr);
  EXPECT_EQ(ParseMenuScript("POPUP \"x\" BEGIN MENUITEM \"y\", 1", nullptr), nullptr);
  EXPECT_FALSE(CMenu().LoadMenu(60000));
}

}  // namespace
