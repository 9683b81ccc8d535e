#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/UiHost.h"

struct _XDisplay;
// The display named by DISPLAY, or null; retries while the server is too busy to accept.
_XDisplay* OpenDisplayConnection();

// The X11 back end: one window on its own display connection, showing the
// surface through an image, with X events turned into the layer's input.
// Only built where libX11 is found; reach it through OpenDisplayHost.
class CX11Host : public CUiHost {
 public:
  static std::unique_ptr<CX11Host> Open(uintptr_t parentWindow, int width, int height, const char* title);
  ~CX11Host() override;

  bool ReadEvents(int timeoutMs) override;
  void Present(const CRect& area) override;
  void CursorChanged(int cursorId) override;
  void MoveResize(int x, int y, int width, int height) override;
  void WantKeyboard() override;
  POINT ScreenOrigin() const override { return m_origin; }
  RECT DesktopRect() const override;
  uintptr_t WindowId() const { return m_window; }

 private:
  CX11Host(void* display, uintptr_t window, int width, int height);
  void Translate(void* event);
  void ResizeImage(int width, int height);

  void* m_display;
  uintptr_t m_window;
  void* m_gc = nullptr;
  void* m_image = nullptr;
  unsigned long m_deleteAtom = 0;
  bool m_gone = false;
  POINT m_origin{};
  int m_shifts[3] = {16, 8, 0};
  unsigned long m_cursors[4] = {};
};
