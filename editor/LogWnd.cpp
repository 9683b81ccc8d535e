/*
 * Formats bytes as hex text and posts it, character by character, to the log window's edit field,
 * so the caller does not wait for the text to appear. CLogEdit::OnChar then adds the characters on
 * the receiving side.
 */
#include "editor/LogWnd.h"

namespace {

constexpr int kBytesPerLine = 16;
constexpr UINT kEditId = 1;
constexpr char kHexDigits[] = "0123456789ABCDEF";

CLogWnd g_logWnd;

}  // namespace

void CLogEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  if (character != '\n') {
    CEdit::OnChar(character, repeat, flags);
    return;
  }
  // A line end is added by setting the whole text again; other characters take the normal edit
  // path.
  SetWindowText(GetWindowText() + '\n');
}

CLogWnd& CLogWnd::Process() { return g_logWnd; }

BOOL CLogWnd::Create(CWnd* parent, const RECT& rect) {
  return CWnd::Create(nullptr, "log", WS_CHILD | WS_VISIBLE, rect, parent, 0);
}

int CLogWnd::OnCreate(LPCREATESTRUCT createStruct) {
  if (CWnd::OnCreate(createStruct) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  return m_edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, kEditId) ? 0 : -1;
}

void CLogWnd::PostLine(HWND edit, const char* line, int length) {
  for (int i = 0; i < length; ++i) {
    ::PostMessage(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(line[i])), 0);
  }
}

void CLogWnd::HexDump(const uint8_t* bytes, uint32_t count) {
  const HWND edit = m_edit.GetSafeHwnd();
  if (edit == nullptr || (bytes == nullptr && count != 0)) return;
  // Holds 16 bytes of three characters each and the line end, 49 in all.
  char line[kBytesPerLine * 3 + 1];
  int length = 0;
  for (uint32_t i = 0; i < count; ++i) {
    line[length++] = kHexDigits[bytes[i] >> 4];
    line[length++] = kHexDigits[bytes[i] & 15];
    line[length++] = ' ';
    if ((i + 1) % kBytesPerLine != 0) continue;
    line[length++] = '\n';
    PostLine(edit, line, length);
    length = 0;
  }
  // Ends a partial line; after exactly 16 bytes, or none, it posts an empty line.
  line[length++] = '\n';
  PostLine(edit, line, length);
}
