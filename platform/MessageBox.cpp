/*
 * Hands a box to the process-wide handler or, without one, prints it and derives the answer from
 * the style bits alone.
 */
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<MessageBoxHandler> g_handler{nullptr};
std::atomic<void*> g_context{nullptr};
}  // namespace

int DefaultMessageBoxAnswer(uint32_t style) {
  // The low four bits select the button set, apart from the icon and default flags: 0x0124 leaves
  // 4, MB_YESNO, and its 0x0100 bit makes the answer IDNO.
  const uint32_t buttons = style & 0x000F;
  const bool second = (style & MB_DEFBUTTON2) != 0;
  switch (buttons) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_YESNO: return second ? IDNO : IDYES;
    case MB_YESNOCANCEL: return second ? IDNO : IDYES;
    default: return IDOK;
  }
}

int ShowMessageBox(const char* text, const char* caption, uint32_t style) {
  MessageBoxHandler handler = g_handler.load();
  if (handler != nullptr) return handler(g_context.load(), text ? text : "", caption ? caption : "", style);
  return ShowMessageBoxOnStandardError(text, caption, style);
}

int ShowMessageBoxOnStandardError(const char* text, const char* caption, uint32_t style) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return DefaultMessageBoxAnswer(style);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler, void* context, void** previousContext) {
  if (previousContext != nullptr) *previousContext = g_context.load();
  // Stored before the handler, so a box shown during a first installation cannot reach the handler
  // ahead of its context.
  g_context.store(context);
  return g_handler.exchange(handler);
}

bool MessageBoxHandlerInstalled() { return g_handler.load() != nullptr; }
