#pragma once
#include <cstdint>

// Box styles and answers, with the values the design's callers use.
enum : uint32_t {
  MB_OK = 0x0000,
  MB_OKCANCEL = 0x0001,
  MB_YESNOCANCEL = 0x0003,
  MB_YESNO = 0x0004,
  MB_ICONERROR = 0x0010,
  MB_ICONQUESTION = 0x0020,
  MB_ICONEXCLAMATION = 0x0030,
  MB_ICONINFORMATION = 0x0040,
  MB_DEFBUTTON2 = 0x0100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Something that shows a box and returns the button the user chose.
using MessageBoxHandler = int (*)(void* context, const char* text, const char* caption, uint32_t style);

// Shows a box that has no window to belong to, through the installed handler.
// Without one it writes "caption: text" to standard error and answers the
// default button, so nothing ever blocks the host. Boxes of the editor go
// through their window (CWnd::MessageBox), which shows them in that editor.
int ShowMessageBox(const char* text, const char* caption, uint32_t style);

// The form without a handler: "caption: text" on standard error, then the default answer.
int ShowMessageBoxOnStandardError(const char* text, const char* caption, uint32_t style);

// The answer a box gives when nobody is there to click.
int DefaultMessageBoxAnswer(uint32_t style);

// Installs a handler (a test recorder) that answers every box of the
// process, the editor's window boxes too; returns the previous one. Pass
// nullptr to restore the standard forms.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler, void* context, void** previousContext = nullptr);

// True while a handler is installed.
bool MessageBoxHandlerInstalled();
