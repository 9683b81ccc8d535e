#pragma once
#include "platform/MessageBox.h"

// Message boxes as modal windows on a back end's host (the active one, or
// the first). Where no host exists (no display, start-up) a box keeps the
// standard-error form and its default answer.
int ShowWindowMessageBox(void* context, const char* text, const char* caption, uint32_t style);

// Makes every box of the process a window box; returns the handler it
// replaced (with its context) so the caller can put it back.
MessageBoxHandler InstallWindowMessageBoxes(void** previousContext);
