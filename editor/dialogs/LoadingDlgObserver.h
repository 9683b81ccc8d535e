#pragma once
#include <memory>
#include <string>

#include "editor/dialogs/LoadingDlg.h"
#include "platform/LoadingWindow.h"

class CUiHost;

// Gives the sample load's progress a window where a display exists: inside
// an open editor, or at start-up in a small window of its own at the centre
// of the screen. Without a display it keeps the standard-error form; the
// load never waits on a window.
class CLoadingDlgObserver : public ILoadingWindowObserver {
 public:
  ~CLoadingDlgObserver() override = default;
  void OnShow(const std::string& caption, uint32_t range) override;
  void OnStep(uint32_t steps, uint32_t percent) override;
  void OnClose() override;

  // The open window, or null (none shown, or the standard-error form).
  CLoadingDlg* Dialog() const { return m_dialog.get(); }

 private:
  // The window of its own, while no other back end is there to draw in.
  bool OpenOwnHost();
  void CloseDialog();
  void Draw();

  std::unique_ptr<CUiHost> m_ownHost;
  std::unique_ptr<CLoadingDlg> m_dialog;
};

// Routes every loading window of the process through the observer above;
// returns the observer it replaced so the caller can put it back.
ILoadingWindowObserver* InstallLoadingDialogs();
// Installs them only where a display exists; true when installed.
bool InstallLoadingDialogsWhereDisplayed();
