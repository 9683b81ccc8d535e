/*
 * Turns WM_PARENTNOTIFY into OnChildCreated and OnChildDestroyed calls, taking the child's id from
 * the high word of wParam; other messages go to CSkinPanel.
 */
#include "editor/PanelHost.h"

LRESULT CPanelHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PARENTNOTIFY) return CSkinPanel::WindowProc(message, wParam, lParam);
  const int childId = HIWORD(wParam);
  switch (LOWORD(wParam)) {
    case WM_CREATE: OnChildCreated(childId); return 0;
    case WM_DESTROY: OnChildDestroyed(childId); return 0;
    default: return CSkinPanel::WindowProc(message, wParam, lParam);
  }
}
