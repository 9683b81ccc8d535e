#include "common/ErrorBox.h"

#include "platform/MessageBox.h"

void ShowErrorBox(const char* text) { ShowMessageBox(text, kProductCaption, MB_OK | MB_ICONERROR); }
