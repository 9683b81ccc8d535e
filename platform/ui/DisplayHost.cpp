/*
 * Chooses the display back end when the program is built: X11 if its macro is defined, otherwise
 * none, with a null host and false as the answers.
 */
#include "platform/ui/DisplayHost.h"

#include <cstdlib>

#if defined(BELVANTINE_HAVE_X11)
#include "platform/ui/X11Host.h"
#endif

std::unique_ptr<CUiHost> OpenDisplayHost(uintptr_t parentWindow, int width, int height, const char* title) {
#if defined(BELVANTINE_HAVE_X11)
  return CX11Host::Open(parentWindow, width, height, title);
#else
  (void)parentWindow, (void)width, (void)height, (void)title;
  return nullptr;
#endif
}

bool DisplayAvailable() {
#if defined(BELVANTINE_HAVE_X11)
  const char* name = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset. No connection is tried here, so opening may still fail.
  return name != nullptr && *name != 0;
#else
  return false;
#endif
}
