#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Menu.h"

// What a menu handle points at. Only the menu code uses it.
struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  std::string text;
  uintptr_t data = 0;
};

struct MenuData {
  std::vector<MenuItem> items;
  CMenu* maker = nullptr;  // measures and draws owner-drawn items
  std::unique_ptr<CMenu> wrapper;
};

MenuData* LiveMenu(HMENU menu);
