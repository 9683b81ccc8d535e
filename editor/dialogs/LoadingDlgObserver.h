#pragma once
#include <memory>
#include <string>

#include "editor/dialogs/LoadingDlg.h"
#include "platform/LoadingWindow.h"

// Gives the sample load's progress a window where a display host exists;
// without one (no display, start-up) it keeps the standard-error form, so
// the load never waits on a window.
class CLoadingDlgObserver : public ILoadingWindowObserver {
 public:
  ~CLoadingDlgObserver() override = default;
  void OnShow(const std::string& caption, uint32_t range) override;
  void OnStep(uint32_t steps, uint32_t percent) override;
  void OnClose() override;

  // The open window, or null (none shown, or the standard-error form).
  CLoadingDlg* Dialog() const { return m_dialog.get(); }

 private:
  std::unique_ptr<CLoadingDlg> m_dialog;
};

// Routes every loading window of the process through the observer above;
// returns the observer it replaced so the caller can put it back.
ILoadingWindowObserver* InstallLoadingDialogs();
