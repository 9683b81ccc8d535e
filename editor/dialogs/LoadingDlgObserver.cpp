#include "editor/dialogs/LoadingDlgObserver.h"

#include <algorithm>

#include "platform/ui/DisplayHost.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiHost.h"

namespace {
// Large enough for the dialog before it is fitted to it.
constexpr int kFirstWidth = 400;
constexpr int kFirstHeight = 100;
}  // namespace

bool CLoadingDlgObserver::OpenOwnHost() {
  if (!DisplayAvailable()) return false;
  m_ownHost = OpenDisplayHost(0, kFirstWidth, kFirstHeight, "TALVEN Belvantine");
  return m_ownHost != nullptr;
}

void CLoadingDlgObserver::OnShow(const std::string& caption, uint32_t range) {
  CloseDialog();
  if (!CUiContext::Get().Hosts().empty() || OpenOwnHost()) {
    m_dialog = std::make_unique<CLoadingDlg>(m_ownHost != nullptr ? m_ownHost->Root() : nullptr);
    if (!m_dialog->IsOpen()) CloseDialog();
  }
  if (m_dialog == nullptr) {
    WriteLoadingShow(caption);
    return;
  }
  if (m_ownHost != nullptr) {
    // The window of its own takes the dialog's size, at the centre of the desktop.
    CRect rect;
    m_dialog->GetWindowRect(&rect);
    const CRect desktop(m_ownHost->DesktopRect());
    m_ownHost->MoveResize(std::max(0, (desktop.Width() - rect.Width()) / 2),
                          std::max(0, (desktop.Height() - rect.Height()) / 2), rect.Width(), rect.Height());
    m_dialog->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  m_dialog->Progress().SetRange32(0, static_cast<int>(std::min<uint32_t>(range, 0x7FFFFFFF)));
  m_dialog->SetText(caption);
  m_dialog->ShowWindow(SW_SHOW);
  Draw();
}

// The load holds the user-interface thread inside a call of the host: the
// dialog is drawn at once, and nothing else runs, so no editor's posted
// messages or input are handled in the middle of it.
void CLoadingDlgObserver::Draw() {
  CUiHost* host = m_dialog->Host();
  if (host == nullptr) return;
  // Its own window's events (exposure) only: it shows what it has drawn.
  if (host == m_ownHost.get()) host->ReadEvents(0);
  host->PaintNow(m_dialog.get());
}

void CLoadingDlgObserver::OnStep(uint32_t, uint32_t percent) {
  if (m_dialog == nullptr) {
    WriteLoadingStep(percent);
    return;
  }
  m_dialog->Step();
  Draw();
}

void CLoadingDlgObserver::OnClose() {
  if (m_dialog == nullptr) {
    WriteLoadingClose();
    return;
  }
  CloseDialog();
}

void CLoadingDlgObserver::CloseDialog() {
  // The dialog goes first because its parent may be the root window of the own host.
  m_dialog.reset();
  m_ownHost.reset();
}

ILoadingWindowObserver* InstallLoadingDialogs() {
  // Static, because the registered pointer must stay valid after this function returns.
  static CLoadingDlgObserver observer;
  return SetLoadingWindowObserver(&observer);
}

bool InstallLoadingDialogsWhereDisplayed() {
  if (!DisplayAvailable()) return false;
  InstallLoadingDialogs();
  return true;
}
