/*
 * Builds its window in the constructor, shapes it to a rounded outline, centres it at 0 percent,
 * and then advances by one count for each Step. The bar's upper limit, set by the owner through
 * Progress(), is also the divisor of the percentage, so it has to be set before the first Step.
 */
#include "editor/dialogs/LoadingDlg.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/UiHost.h"

CLoadingDlg::CLoadingDlg(CWnd* parent) : CDialog(IDD, parent) { Create(IDD, parent); }

CLoadingDlg::~CLoadingDlg() {
  // The window goes while the control members still exist; they are destroyed before the base
  // class destructor runs.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  m_background.DeleteObject();
}

void CLoadingDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdProgress, m_progress);
  DDX_Control(dx, kIdPercent, m_percent);
  DDX_Control(dx, kIdCaption, m_caption);
}

int CLoadingDlg::OnCreate(LPCREATESTRUCT createStruct) {
  if (CDialog::OnCreate(createStruct) == -1) return -1;
  CRect client;
  GetClientRect(&client);
  CRgn outline;
  outline.CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, kCorner, kCorner);
  SetWindowRgn(&outline, 0);
  return 0;
}

void CLoadingDlg::ShowPercent(uint32_t percent) {
  char text[16];
  // Padding to three digits keeps the text four characters long, from "  0%" to "100%".
  std::snprintf(text, sizeof(text), "%3d%%", static_cast<int>(percent));
  m_percent.SetWindowText(text);
}

BOOL CLoadingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_caption.SetWindowText("Loading...");
  ShowPercent(0);
  // Centred on the desktop, whatever the host's window covers.
  CRect window;
  GetWindowRect(&window);
  const RECT desktop = Host() != nullptr ? Host()->DesktopRect() : RECT{};
  // A 300 pixel wide window on a 1920 pixel desktop starts at 810. With a parent, the point must
  // then be turned into the parent's client coordinates.
  POINT at{(desktop.right - window.Width()) / 2, (desktop.bottom - window.Height()) / 2};
  if (GetParent() != nullptr) GetParent()->ScreenToClient(&at);
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(SW_SHOW);
  m_progress.SetBarColor(kBar);
  m_progress.SetBkColor(kBackground);
  return 1;
}

void CLoadingDlg::OnPaint() {
  CDialog::OnPaint();
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRgn outline;
  // Must match the region set in OnCreate, or the frame would leave the window's visible edge.
  outline.CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, kCorner, kCorner);
  CBrush frame(kFrame);
  dc.FrameRgn(&outline, &frame, 1, 1);
}

CBrush* CLoadingDlg::OnCtlColor(CDC* dc, CWnd*, UINT) {
  if (dc != nullptr) dc->SetBkMode(TRANSPARENT);
  return &m_background;
}

void CLoadingDlg::SetText(const std::string& text) { m_caption.SetWindowText(text); }

void CLoadingDlg::Step() {
  ++m_steps;
  m_progress.SetPos(static_cast<int>(std::min<uint32_t>(m_steps, 0x7FFFFFFF)));
  int lower = 0, upper = 0;
  m_progress.GetRange(lower, upper);
  // The product is 64 bits wide so that it cannot wrap. Step 3 of 8 gives 37, and an empty range
  // counts as 100, which also avoids dividing by zero.
  const uint64_t percent = upper <= 0 ? 100 : static_cast<uint64_t>(m_steps) * 100 / static_cast<uint64_t>(upper);
  ShowPercent(static_cast<uint32_t>(std::min<uint64_t>(percent, 100)));
  SetForegroundWindow();
}
