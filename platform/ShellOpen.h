#pragma once
#include <string>

// Result codes of opening a document, with the values the callers test:
// above 32 is success.
enum : int {
  SHELL_OUT_OF_MEMORY = 0,
  SHELL_FILE_NOT_FOUND = 2,
  SHELL_PATH_NOT_FOUND = 3,
  SHELL_ACCESS_DENIED = 5,
  SHELL_NO_ASSOCIATION = 31,
  SHELL_OPENED = 42,
};

// Opens a document with the desktop's handler for it, without waiting.
int ShellOpenDocument(const std::string& path);
