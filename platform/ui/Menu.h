#pragma once
#include <string>

#include "platform/ui/Wnd.h"

struct HMENU__;
using HMENU = HMENU__*;

struct MEASUREITEMSTRUCT {
  UINT CtlType = ODT_MENU;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  uintptr_t itemData = 0;
};

enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2 };

struct DRAWITEMSTRUCT {
  UINT CtlType = ODT_MENU;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  CDC* hDC = nullptr;
  RECT rcItem{};
  uintptr_t itemData = 0;
};

// A popup menu: items with command ids, separators, check marks, submenus,
// column breaks and owner-drawn items. A submenu appended with MF_POPUP
// belongs to its parent menu from then on and goes when the parent goes.
// The menu a CMenu creates or loads is destroyed with it unless detached.
class CMenu {
 public:
  CMenu();
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL CreatePopupMenu();
  BOOL CreateMenu() { return CreatePopupMenu(); }
  // From the module's MENU resource of this id (see MenuScript.h for its form).
  BOOL LoadMenu(UINT resourceId);
  BOOL DestroyMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();
  HMENU GetSafeHmenu() const;
  // A CMenu standing for the menu (owned by the menu); null for a menu that is gone.
  static CMenu* FromHandle(HMENU menu);

  // With MF_POPUP idOrSubmenu is the submenu's HMENU; with MF_OWNERDRAW text is the item's data.
  BOOL AppendMenu(UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu = 0, const char* text = nullptr);
  // Delete destroys a submenu; Remove only unlinks it.
  BOOL DeleteMenu(UINT position, UINT flags);
  BOOL RemoveMenu(UINT position, UINT flags);
  // Previous state (MF_CHECKED or MF_UNCHECKED), or 0xFFFFFFFF when there is no such item.
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuItemCount() const;
  // 0 for a separator, 0xFFFFFFFF for a submenu or no item.
  UINT GetMenuItemID(int position) const;
  CMenu* GetSubMenu(int position) const;
  int GetMenuString(UINT item, std::string& text, UINT flags) const;

  // Shows the menu modally at a screen point and returns when an item is
  // chosen or the menu is dismissed. With TPM_RETURNCMD the result is the
  // chosen id (0 for none); otherwise the choice is posted to the owner as
  // WM_COMMAND and the result is 1.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* unused = nullptr);

  // Owner-drawn items are measured and drawn by the CMenu that made the menu.
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  virtual void DrawItem(DRAWITEMSTRUCT* item);

 private:
  HMENU m_hMenu = nullptr;
  bool m_owns = false;
};

// The screen rectangle of an item of a menu that is showing now (for tests
// that click it, and owner-drawn hit checks); false when it is not showing.
BOOL GetMenuItemRect(HWND owner, HMENU menu, UINT position, RECT* rect);
// The top menu a TrackPopupMenu shows now; null when none is showing.
HMENU GetShowingMenu();
