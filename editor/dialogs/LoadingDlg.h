#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/GdiObjects.h"

// The small rounded window with a caption, a progress bar and a percentage
// shown while the first instance loads the sample data. Created modeless at
// once (not yet visible); the caller sets the bar's range and the caption,
// then shows it.
class CLoadingDlg : public CDialog {
 public:
  enum : UINT { IDD = 346 };
  enum : int { kIdProgress = 1112, kIdPercent = 1113, kIdCaption = 1114 };
  static constexpr COLORREF kBackground = 0xCFBBB1;
  static constexpr COLORREF kFrame = 0xC1651A;
  static constexpr COLORREF kBar = 0xF89789;
  static constexpr int kCorner = 15;

  explicit CLoadingDlg(CWnd* parent = nullptr);
  ~CLoadingDlg() override;

  // False when no window could be made (no host to show it on).
  bool IsOpen() const { return GetSafeHwnd() != nullptr; }
  CProgressCtrl& Progress() { return m_progress; }
  void SetText(const std::string& text);
  // One step done.
  void Step();
  uint32_t Steps() const { return m_steps; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnPaint() override;
  CBrush* OnCtlColor(CDC* dc, CWnd* window, UINT kind) override;

 private:
  void ShowPercent(uint32_t percent);

  CStatic m_caption;
  CStatic m_percent;
  CProgressCtrl m_progress;
  uint32_t m_steps = 0;
  CBrush m_background{kBackground};
};
