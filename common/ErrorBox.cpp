/*
 * Shows modal text under one shared caption; the save message goes through the general box.
 */
#include "common/ErrorBox.h"

#include "platform/MessageBox.h"

void ShowErrorBox(const char* text) { ShowMessageBox(text, kProductCaption, MB_OK | MB_ICONERROR); }

void ShowSaveFailedBox(const std::string& path) { ShowErrorBox(("can not save file [" + path + "]").c_str()); }
