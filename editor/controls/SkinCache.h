#pragma once
#include "platform/ui/UiTypes.h"

class CSkinBitmap;
class CSkinFilmstrip;
class CSkinImageList;

// The process-wide store of skin bitmaps, filmstrips and image lists: each is
// loaded once by resource id and shared by every control of every editor
// window of every instance. What it hands out stays its own; it frees
// everything when the last editor main window goes (or at module unload).
// User-interface thread only.
class CSkinCache {
 public:
  // Null when the resource cannot be loaded.
  static CSkinBitmap* GetBitmap(int resourceId);
  // The frame count of the first request for an id stays.
  static CSkinFilmstrip* GetFilmstrip(int resourceId, int frameCount);
  // The frame size and key colour of the first request for an id stay.
  static CSkinImageList* GetImageList(int resourceId, int frameWidth, int frameHeight, COLORREF keyColour);

  static bool HasBitmap(int resourceId);
  static bool HasFilmstrip(int resourceId);
  static bool HasImageList(int resourceId);

  // One more editor main window (its constructor calls this).
  static void AddEditor();
  // One fewer (first thing in its destructor); at 0 everything is freed.
  // Returns the windows that remain.
  static int ReleaseEditor();
  static void FreeAll();
};
