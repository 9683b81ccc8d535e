/*
 * Puts a CUiHost on screen in an X window, either inside a parent given by id or as a top-level
 * window. Open builds the object completely or returns null when the display, visual or window
 * cannot be had. ReadEvents drains the queue into Translate, which calls the base's input methods;
 * Present goes the other way, converting surface pixels into m_image and sending them to the
 * server. Surface and image are resized as a pair, Resize and then ResizeImage. Once m_gone is set
 * the window id is dead, and the drawing, cursor, focus and resize methods return early.
 */
#include "platform/ui/X11Host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <sys/select.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// The header holds Xlib objects as void*, which keeps Xlib's headers out of it; the type is
// restored here.
Display* D(void* display) { return static_cast<Display*>(display); }

// Creation errors (a parent id that is not a window) must not end the process.
bool g_createFailed = false;
// Stands in for Xlib's default handler, which prints the error and exits. Xlib ignores the return
// value, so the flag carries the result; Open clears it first, while WantKeyboard uses the handler
// just to survive an error.
int NoteError(Display*, XErrorEvent*) {
  g_createFailed = true;
  return 0;
}

// Present compares this with the image's byte order to decide whether it may store whole 32-bit
// words.
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Counts the zero bits below a channel mask: 0xFF0000 gives 16 and 0xFF gives 0. The test for zero
// keeps an empty mask from looping forever.
int ShiftOf(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

WPARAM KeyFlags(unsigned state) {
  WPARAM flags = 0;
  if (state & ShiftMask) flags |= MK_SHIFT;
  if (state & ControlMask) flags |= MK_CONTROL;
  return flags;
}

// Returns 0 for a key without a mapping, and Translate then sends no Key call. Letters lose their
// case because virtual-key codes use the capitals: XK_c is two past XK_a, so it becomes 'C'. Digit
// keysyms already equal their codes.
UINT VirtualKey(KeySym sym) {
  switch (sym) {
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_BackSpace: return VK_BACK;
    case XK_Tab: return VK_TAB;
    case XK_Left: return VK_LEFT;
    case XK_Right: return VK_RIGHT;
    case XK_Up: return VK_UP;
    case XK_Down: return VK_DOWN;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Delete: return VK_DELETE;
    case XK_space: return VK_SPACE;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    default: break;
  }
  if (sym >= XK_a && sym <= XK_z) return static_cast<UINT>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<UINT>(sym);
  if (sym >= XK_0 && sym <= XK_9) return static_cast<UINT>(sym);
  return 0;
}

}  // namespace

Display* OpenDisplayConnection() {
  const char* name = std::getenv("DISPLAY");
  // Without a display name the loop below would sleep through all its tries, 40 times 5 ms or
  // about 200 ms, before failing.
  if (name == nullptr || *name == 0) return nullptr;
  // A busy server refuses connections for a moment (its listen queue is full); try again briefly.
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return nullptr;
}

std::unique_ptr<CX11Host> CX11Host::Open(uintptr_t parentWindow, int width, int height, const char* title) {
  // MoveResize applies the same limits. At four bytes a pixel, 8192 by 8192 already takes 256 MiB
  // for the image.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
  Display* display = OpenDisplayConnection();
  if (display == nullptr) return nullptr;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  // Present builds a pixel by shifting three 8-bit channels into place, which suits a TrueColor
  // visual of this depth but not a palette.
  if ((depth != 24 && depth != 32) || visual->c_class != TrueColor) {
    XCloseDisplay(display);
    return nullptr;
  }
  const Window parent = parentWindow != 0 ? static_cast<Window>(parentWindow) : RootWindow(display, screen);
  // Flushes out errors of earlier requests, so they reach the handler that was set before and
  // don't count as a failed creation.
  XSync(display, False);
  g_createFailed = false;
  XErrorHandler previous = XSetErrorHandler(&NoteError);
  const Window window =
      XCreateSimpleWindow(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                          BlackPixel(display, screen), BlackPixel(display, screen));
  // XCreateSimpleWindow just queues a request and returns an id at once. The round trip brings
  // back a possible error while NoteError is still installed; restoring the old handler sooner
  // would let that error reach it.
  XSync(display, False);
  XSetErrorHandler(previous);
  if (g_createFailed || window == 0) {
    XCloseDisplay(display);
    return nullptr;
  }
  // Selected before the window is mapped, so the first Expose, which triggers the initial drawing,
  // is not lost.
  XSelectInput(display, window,
               ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                   StructureNotifyMask | FocusChangeMask);
  std::unique_ptr<CX11Host> host(new CX11Host(display, window, width, height));
  host->m_shifts[0] = ShiftOf(visual->red_mask);
  host->m_shifts[1] = ShiftOf(visual->green_mask);
  host->m_shifts[2] = ShiftOf(visual->blue_mask);
  host->m_gc = XCreateGC(display, window, 0, nullptr);
  host->ResizeImage(width, height);
  // A top-level window alone gets a title and the close protocol. For an embedded one m_deleteAtom
  // stays 0, and Translate then ignores client messages.
  if (parentWindow == 0) {
    XStoreName(display, window, title != nullptr ? title : "");
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteAtom, 1);
    host->m_deleteAtom = deleteAtom;
  }
  XMapWindow(display, window);
  XFlush(display);
  return host;
}

CX11Host::CX11Host(void* display, uintptr_t window, int width, int height)
    : CUiHost(width, height), m_display(display), m_window(window) {}

// Releases the server resources while the connection is open and closes it last. When m_gone is
// set the server has already destroyed the window, and destroying it again would raise an X error.
CX11Host::~CX11Host() {
  Display* display = D(m_display);
  if (m_image != nullptr) XDestroyImage(static_cast<XImage*>(m_image));
  if (m_gc != nullptr) XFreeGC(display, static_cast<GC>(m_gc));
  for (unsigned long cursor : m_cursors) {
    if (cursor != 0) XFreeCursor(display, cursor);
  }
  if (!m_gone) XDestroyWindow(display, static_cast<Window>(m_window));
  // The windows still in the tree go after this, in the base; nothing may reach the display then.
  m_gone = true;
  XCloseDisplay(display);
}

// Replaces the image with a zeroed one, so its old content is lost and the area must be presented
// again. If memory or the image can't be had, m_image stays null and Present draws nothing.
void CX11Host::ResizeImage(int width, int height) {
  Display* display = D(m_display);
  if (m_image != nullptr) XDestroyImage(static_cast<XImage*>(m_image));
  const int screen = DefaultScreen(display);
  // XDestroyImage frees the pixels with free().
  char* pixels = static_cast<char*>(std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), 4));
  m_image = pixels == nullptr ? nullptr
                              : XCreateImage(display, DefaultVisual(display, screen),
                                             static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0, pixels,
                                             static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (m_image == nullptr) std::free(pixels);
}

void CX11Host::Present(const CRect& area) {
  auto* image = static_cast<XImage*>(m_image);
  if (image == nullptr || m_gone) return;
  CRect r;
  // Clips to both sizes because surface and image can differ, for instance between Resize and
  // ResizeImage; reading or writing past the smaller one would leave its memory.
  if (!r.IntersectRect(
          area, CRect(0, 0, std::min(Surface().Width(), image->width), std::min(Surface().Height(), image->height))))
    return;
  // The usual 32-bit image in the machine's byte order is written a row at a time.
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == (kLittleEndian ? LSBFirst : MSBFirst);
  for (int y = r.top; y < r.bottom; ++y) {
    // Rows are found through bytes_per_line, since the image and not the width decides the stride.
    auto* row = reinterpret_cast<uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = Surface().GetPixel(x, y);
      // With shifts 16, 8 and 0, red 0x12, green 0x34 and blue 0x56 give 0x123456.
      const unsigned long v = (static_cast<unsigned long>(GetRValue(c)) << m_shifts[0]) |
                              (static_cast<unsigned long>(GetGValue(c)) << m_shifts[1]) |
                              (static_cast<unsigned long>(GetBValue(c)) << m_shifts[2]);
      if (direct)
        row[x] = static_cast<uint32_t>(v);
      else
        XPutPixel(image, x, y, v);
    }
  }
  XPutImage(D(m_display), static_cast<Window>(m_window), static_cast<GC>(m_gc), image, r.left, r.top, r.left, r.top,
            static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
  XFlush(D(m_display));
}

// Slot 0, the arrow, serves ids not listed here. A cursor is created at its first use, kept in its
// slot for reuse and freed by the destructor.
void CX11Host::CursorChanged(int cursorId) {
  if (m_gone) return;
  int slot = 0;
  unsigned shape = XC_left_ptr;
  if (cursorId == IDC_SIZENS) slot = 1, shape = XC_sb_v_double_arrow;
  if (cursorId == IDC_SIZEWE) slot = 2, shape = XC_sb_h_double_arrow;
  if (cursorId == IDC_HAND) slot = 3, shape = XC_hand2;
  if (m_cursors[slot] == 0) m_cursors[slot] = XCreateFontCursor(D(m_display), shape);
  XDefineCursor(D(m_display), static_cast<Window>(m_window), m_cursors[slot]);
  XFlush(D(m_display));
}

void CX11Host::MoveResize(int x, int y, int width, int height) {
  if (m_gone || width <= 0 || height <= 0 || width > 8192 || height > 8192) return;
  XMoveResizeWindow(D(m_display), static_cast<Window>(m_window), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  // A first estimate of the screen position; the next button or motion event replaces it with one
  // worked out from root coordinates.
  m_origin = POINT{x, y};
  // Done now and not on the ConfigureNotify that follows, which then finds the size unchanged and
  // does nothing.
  Resize(width, height);
  ResizeImage(width, height);
  XFlush(D(m_display));
}

void CX11Host::WantKeyboard() {
  if (m_gone) return;
  Display* display = D(m_display);
  XWindowAttributes attributes;
  // X answers a focus request for a window that isn't viewable with an error, so an unmapped
  // window, or one under an unmapped parent, is left alone.
  if (!XGetWindowAttributes(display, static_cast<Window>(m_window), &attributes) ||
      attributes.map_state != IsViewable) {
    return;
  }
  // A window that went away in between must not end the host's process.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(&NoteError);
  XSetInputFocus(display, static_cast<Window>(m_window), RevertToParent, CurrentTime);
  XSync(display, False);
  XSetErrorHandler(previous);
}

RECT CX11Host::DesktopRect() const {
  Display* display = D(m_display);
  const int screen = DefaultScreen(display);
  return CRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
}

// Waits at most timeoutMs for input, handles what is queued and returns false once the window is
// gone. A timeout of 0 or less polls.
bool CX11Host::ReadEvents(int timeoutMs) {
  if (m_gone) return false;
  Display* display = D(m_display);
  // Events Xlib has already read no longer show on the socket, so select could sleep while they
  // wait. XPending also flushes queued requests.
  if (XPending(display) == 0 && timeoutMs > 0) {
    const int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
    timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    select(fd + 1, &readable, nullptr, nullptr, &wait);
  }
  // m_gone is tested each round because Translate may set it in the middle of the queue.
  while (!m_gone && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Translate(&event);
  }
  return !m_gone;
}

void CX11Host::Translate(void* raw) {
  XEvent& e = *static_cast<XEvent*>(raw);
  switch (e.type) {
    case Expose:
      AddDirty(CRect(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height));
      break;
    case ButtonPress:
    case ButtonRelease: {
      const bool down = e.type == ButtonPress;
      // Root minus window coordinates give the window's corner on the screen: a click at 20 in the
      // window and 500 on the root puts it at 480.
      m_origin = POINT{e.xbutton.x_root - e.xbutton.x, e.xbutton.y_root - e.xbutton.y};
      const WPARAM flags = KeyFlags(e.xbutton.state);
      if (e.xbutton.button == Button1)
        MouseButton(e.xbutton.x, e.xbutton.y, 0, down, flags);
      else if (e.xbutton.button == Button3)
        MouseButton(e.xbutton.x, e.xbutton.y, 1, down, flags);
      else if (down && e.xbutton.button == Button4)
        MouseWheel(e.xbutton.x, e.xbutton.y, WHEEL_DELTA, flags);
      else if (down && e.xbutton.button == Button5)
        MouseWheel(e.xbutton.x, e.xbutton.y, -WHEEL_DELTA, flags);
      break;
    }
    case MotionNotify:
      m_origin = POINT{e.xmotion.x_root - e.xmotion.x, e.xmotion.y_root - e.xmotion.y};
      MouseMove(e.xmotion.x, e.xmotion.y, KeyFlags(e.xmotion.state));
      break;
    case KeyPress:
    case KeyRelease: {
      char text[8] = {};
      KeySym sym = 0;
      // One key press can yield both calls: an unshifted c sends Key with 'C' and then Char with
      // 'c'.
      const int length = XLookupString(&e.xkey, text, sizeof(text) - 1, &sym, nullptr);
      const UINT vk = VirtualKey(sym);
      if (vk != 0) Key(vk, e.type == KeyPress);
      // Characters as Latin-1 bytes; the editor's fields take nothing else.
      if (e.type == KeyPress && length == 1) Char(static_cast<unsigned char>(text[0]));
      break;
    }
    case FocusIn: SetActive(true); break;
    case FocusOut: SetActive(false); break;
    case ConfigureNotify:
      // This event also comes for plain moves, which must not throw the image away.
      if (e.xconfigure.width != Surface().Width() || e.xconfigure.height != Surface().Height()) {
        Resize(e.xconfigure.width, e.xconfigure.height);
        ResizeImage(e.xconfigure.width, e.xconfigure.height);
      }
      break;
    case DestroyNotify:
      // Also happens when the parent is destroyed, as that takes its child windows along.
      if (e.xdestroywindow.window == static_cast<Window>(m_window)) m_gone = true;
      break;
    case ClientMessage:
      // The window manager's close button on a box or dialog: as Escape.
      if (m_deleteAtom != 0 && static_cast<unsigned long>(e.xclient.data.l[0]) == m_deleteAtom) Key(VK_ESCAPE, true);
      break;
    default: break;
  }
}
