#pragma once
#include "editor/TabbedPanel.h"

// The settings panel's pages: tuning (master tune, key shift, scale tuning
// switch), files (user tones, performances, reverb and chorus presets) and
// options (the control-change map and the option switches). The page shown
// decides which of its commands it carries out.
class CSettingsPages : public CTabbedPanel {
 public:
  enum Page : int { kTuningPage = 0, kFilesPage = 1, kOptionsPage = 2 };
  // Menu 276, popped by the options page's map button.
  enum : UINT {
    kMinimumMapCommand = 32797,
    kNormalMapCommand = 32798,
    kLogicMapCommand = 32833,
    kMapFileCommand = 32834,
  };

  bool CreateControls(const LayoutHeader* header) override;
  void OnParameterChanged(int32_t paramId) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Loads or saves the user file a command of the page shown names; other
  // pages and commands do nothing. The dialog parent is the panel.
  void ExecuteFileCommand(uint32_t command);

 protected:
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;

 private:
  void LoadPresetMap(int32_t index);
};
