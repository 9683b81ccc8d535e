#pragma once
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

enum class DialogControlKind { PushButton, DefPushButton, CheckBox, Static, Edit, ComboBox, UpDown, Progress };

// Options of template controls.
enum : DWORD {
  SS_LEFT = 0x0000,
  SS_CENTER = 0x0001,
  SS_RIGHT = 0x0002,
  ES_NUMBER = 0x2000,
  UDS_WRAP = 0x0001,
  UDS_SETBUDDYINT = 0x0002,
  UDS_ARROWKEYS = 0x0020,
  UDS_NOTHOUSANDS = 0x0080,
};

struct DialogControl {
  DialogControlKind kind = DialogControlKind::Static;
  int id = -1;
  RECT rect{};  // dialog units: x, y, x + width, y + height
  std::string text;
  DWORD style = 0;                 // the options above and WS_DISABLED
  std::vector<std::string> items;  // a combo box's list
};

// A dialog's layout in dialog units, as the templates of the module's DIALOG
// resources give it:
//   425 DIALOG 0, 0, 160, 60
//   CAPTION "Enter Value"        (or NOCAPTION: no caption bar)
//   FONT 9, "Arial"
//   BEGIN
//     DEFPUSHBUTTON "OK", 1, 100, 7, 50, 14
//     PUSHBUTTON "Cancel", 2, 100, 24, 50, 14
//     LTEXT "prompt", 1112, 7, 7, 80, 10       (RTEXT, CTEXT)
//     EDITTEXT 1115, 7, 20, 60, 14, ES_NUMBER
//     AUTOCHECKBOX "Learn", 1121, 130, 77, 50, 15, WS_DISABLED
//     COMBOBOX 1119, 69, 60, 31, 260 ITEMS "" "1" "2"
//     UPDOWN 1117, 101, 42, 9, 11, UDS_WRAP | UDS_SETBUDDYINT   (its buddy: the control before it)
//     PROGRESS 1112, 7, 19, 144, 8
//   END
// A static without an id takes -1.
struct DialogTemplate {
  std::string caption;
  bool hasCaption = true;
  RECT rect{};
  std::string fontFace = "MS Sans Serif";
  int fontPoints = 8;
  std::vector<DialogControl> controls;
};

bool ParseDialogScript(const std::string& text, DialogTemplate& out);
bool LoadDialogTemplate(unsigned resourceId, DialogTemplate& out);
