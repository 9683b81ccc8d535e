#include "editor/dialogs/LoadingDlgObserver.h"

#include "platform/ui/UiContext.h"

void CLoadingDlgObserver::OnShow(const std::string& caption, uint32_t range) {
  m_dialog.reset();
  if (!CUiContext::Get().Hosts().empty()) {
    m_dialog = std::make_unique<CLoadingDlg>();
    if (!m_dialog->IsOpen()) m_dialog.reset();
  }
  if (m_dialog == nullptr) {
    WriteLoadingShow(caption);
    return;
  }
  m_dialog->Progress().SetRange32(0, static_cast<int>(std::min<uint32_t>(range, 0x7FFFFFFF)));
  m_dialog->SetText(caption);
  m_dialog->ShowWindow(SW_SHOW);
  // The load holds the user-interface thread: paint now, without waiting for input.
  CUiContext::Get().Pump(0);
}

void CLoadingDlgObserver::OnStep(uint32_t, uint32_t percent) {
  if (m_dialog == nullptr) {
    WriteLoadingStep(percent);
    return;
  }
  m_dialog->Step();
  CUiContext::Get().Pump(0);
}

void CLoadingDlgObserver::OnClose() {
  if (m_dialog == nullptr) {
    WriteLoadingClose();
    return;
  }
  m_dialog.reset();
}

ILoadingWindowObserver* InstallLoadingDialogs() {
  static CLoadingDlgObserver observer;
  return SetLoadingWindowObserver(&observer);
}
