#pragma once
#include <cstdint>

#include "platform/MessageBox.h"

class CWnd;

// A message box in the window of the editor its owner belongs to, modal to
// that editor only: it waits for the user while other editors and the host
// go on. Without an owner in an open editor (start-up, the offline host), or
// asked on another thread than the editor's, it keeps the standard-error form
// and its default answer, so it never waits there. An editor closed under a
// waiting box answers it with Cancel (or No): nothing changes. A null caption
// is the product's. A test's installed handler answers every box instead.
int ShowWindowMessageBox(CWnd* owner, const char* text, const char* caption, uint32_t style);
