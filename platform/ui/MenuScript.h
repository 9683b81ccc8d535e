#pragma once
#include <string>

#include "platform/ui/Menu.h"

// Menus are kept as text in the module's MENU resources, in the form of
// resource scripts:
//   POPUP "Group"
//   BEGIN
//     MENUITEM "&Item", 32781, CHECKED
//     MENUITEM SEPARATOR
//     POPUP "More" BEGIN MENUITEM "x", 5 END
//   END
// The whole text is one menu bar (an optional "<id> MENU" line and an outer
// BEGIN ... END may wrap it) whose items are usually popups. Strings take ""
// for a quote and \t, \n, \\ escapes; item options are CHECKED, GRAYED,
// INACTIVE, MENUBARBREAK and MENUBREAK.
HMENU ParseMenuScript(const std::string& text, CMenu* maker);
// Null when the resource is missing or malformed.
HMENU LoadMenuResource(unsigned resourceId, CMenu* maker);
