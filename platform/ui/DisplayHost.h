#pragma once
#include <cstdint>
#include <memory>

#include "platform/ui/UiHost.h"

// Opens the back end of the machine's display: a window of this size inside
// the parent window the plug-in's host hands over (an X11 window id), or a
// top-level window when parentWindow is 0. Null when the build has no display
// back end or no display can be opened. The plug-in drives it from the host's
// editor-idle call with PumpMessages().
std::unique_ptr<CUiHost> OpenDisplayHost(uintptr_t parentWindow, int width, int height, const char* title);

// Whether this build can show windows and the environment names a display.
bool DisplayAvailable();
