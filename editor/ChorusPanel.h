#pragma once
#include <atomic>

#include "editor/SkinPanel.h"

// The movable panel that edits the chorus/delay: its type, its preset with
// the store button, and the settings of the type shown, on the chorus page
// (type 1) or the delay page (type 2). It swaps the page whenever the type
// changes, by its switch, a preset, a load or MIDI.
class CChorusPanel : public CSkinPanel {
 public:
  static constexpr int kFirstX = 50;
  static constexpr int kFirstY = 50;

  CChorusPanel();
  ~CChorusPanel() override;

  bool CreateControls(const LayoutHeader* header) override;
  void Open(CWnd* parent, CSynthModel* model);
  // Builds the page of the present chorus type; true when it rebuilt the controls.
  bool ChooseLayout();
  // The page chosen anew and every control shown again, in the window it has.
  void Relayout();
  void RefreshAll() override;
  void OnParameterChanged(int32_t paramId) override;

  int ShownType() const { return m_shownType; }

 protected:
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;

 private:
  int m_shownType = -1;
  // Read by the listener, which may run on the audio thread.
  std::atomic<bool> m_ready{false};
};
