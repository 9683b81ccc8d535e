#pragma once
#include <cstdint>

#include "common/MessageLog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

// The text field of the log window: characters posted to it are appended,
// line ends included (a multi-line field).
class CLogEdit : public CEdit {
 public:
  void OnChar(UINT character, UINT repeat, UINT flags) override;
};

// The process's diagnostic log. Text goes only into its own window, which
// nothing in the editor opens: without it a dump is dropped at once, so the
// audio thread can hand every message over at no cost.
class CLogWnd : public CWnd, public IMessageLog {
 public:
  // The process's one log is the message log of the layers below while it lives.
  CLogWnd() { SetMessageLog(this); }
  ~CLogWnd() override { ClearMessageLog(this); }

  // The one log of the process, alive from load to unload.
  static CLogWnd& Process();

  // The window and its text field over the whole client area.
  BOOL Create(CWnd* parent, const RECT& rect);
  // Each byte as "%02X ", a line end after every 16 bytes and one more at the
  // end; each line is posted to the text field, one WM_CHAR per character,
  // once complete. Any thread.
  void HexDump(const uint8_t* bytes, uint32_t count) override;

  CLogEdit& Edit() { return m_edit; }
  int OnCreate(LPCREATESTRUCT createStruct) override;

 private:
  void PostLine(HWND edit, const char* line, int length);

  CLogEdit m_edit;
};
