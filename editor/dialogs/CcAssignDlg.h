#pragma once
#include <cstdint>
#include <string>

#include "common/MidiListener.h"
#include "common/ParamId.h"
#include "platform/ui/Dialog.h"

class CSynthModel;

// Posted by the learn listener: channel 0..15, controller.
enum : UINT { WM_CC_LEARNED = 0x040D };

// "Control Change Assign": binds one parameter to a MIDI controller on one
// channel, or on the matching channel of every part. The number is typed or
// learned from incoming MIDI; learning reports arrive on the thread that
// received the MIDI and only post to the dialog.
class CCcAssignDlg : public CDialog, public IMidiListener {
 public:
  enum : UINT { IDD = 503 };
  enum : int {
    kIdClear = 3,
    kIdParamName = 1116,
    kIdSpin = 1117,
    kIdNumber = 1118,
    kIdChannel = 1119,
    kIdAssignedName = 1120,
    kIdLearn = 1121,
    kIdApplyAll = 1122,
  };

  explicit CCcAssignDlg(CWnd* parent = nullptr);
  ~CCcAssignDlg() override;
  void SetTarget(CSynthModel* model, ParamId id) {
    m_model = model;
    m_paramId = id;
  }

  // 1..31 and 33..119: 0 is none and 32 is the bank select LSB.
  static bool IsValidController(int32_t controller);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Any thread.
  void OnControlChangeLearn(int32_t channel, int32_t controller) override;

 private:
  void OnChangeNumber();
  void OnSelectChannel();
  void OnLearn();
  void OnLearned(int32_t channel, int32_t controller);
  void OnClear();
  void OnApplyAll();
  void ShowController(int32_t controller);
  void ShowNone();
  void RefreshAssignedName();
  void StopLearning();
  std::string DisplayName() const;

  CButton m_applyAllBox;
  CSpinButtonCtrl m_spin;
  CEdit m_numberEdit;
  CComboBox m_channelCombo;
  int m_learn = 0;
  std::string m_paramName;
  std::string m_assignedName;
  int m_applyAll = 0;
  CSynthModel* m_model = nullptr;
  ParamId m_paramId = kParamNone;
  int m_ready = 0;
  int32_t m_controller = 0;
  int m_muteEdit = 1;
  bool m_listening = false;
};
