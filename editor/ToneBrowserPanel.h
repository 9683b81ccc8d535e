#pragma once
#include <cstdint>
#include <vector>

#include "editor/SkinPanel.h"
#include "editor/controls/ToneList.h"

// The panel in which the user auditions the tones of one bank on a part:
// each tone picked in the list sounds at once. Opening the panel or turning
// it to another part takes a snapshot of the part; cancel and the close
// button put it back, keep closes with the present tone, and the snapshot
// button makes the present tone the one to return to.
class CToneBrowserPanel : public CSkinPanel {
 public:
  static constexpr int kFirstX = 50;
  static constexpr int kFirstY = 50;

  CToneBrowserPanel();
  ~CToneBrowserPanel() override;

  bool CreateControls(const LayoutHeader* header) override;
  void DestroyControls() override;
  void Open(CWnd* parent, CSynthModel* model, int part);
  // Puts the snapshot back and closes.
  void Close() override;
  void SelectPart(int part) override;
  void RefreshAll() override;
  void Refresh(ParamId id) override;
  void OnParameterChanged(int32_t paramId) override;

  CToneList& GetToneList() { return m_toneList; }
  uint32_t BankMsb() const { return m_bankMsb; }
  uint32_t BankLsb() const { return m_bankLsb; }
  bool HasSnapshot() const { return !m_snapshot.empty(); }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnDestroy() override;
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;

 private:
  void TakeSnapshot();
  void RestoreSnapshot();
  void ReadBank();
  void OnCommand(uint32_t command, int value);
  void SetPartTone(WPARAM target, LPARAM tone);
  // A bank switch is given the browser's bank; any other control reads the model.
  void RefreshControl(CSkinControl* control);

  std::vector<uint8_t> m_snapshot;
  CToneList m_toneList;
  uint32_t m_bankMsb = 0;
  uint32_t m_bankLsb = 0;
};
