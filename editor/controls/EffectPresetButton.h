#pragma once
#include <string>

#include "editor/controls/PopupTextButton.h"

class CSynthModel;
struct LayoutRecord;

// What the model offers of one effect unit's presets, for the buttons that
// pick and store them: the factory presets first, then the user slots.
class CEffectUnitPresets {
 public:
  static constexpr UINT kFirstReverbCommand = 1000;
  static constexpr UINT kFirstChorusCommand = 2000;

  CEffectUnitPresets(CSynthModel* model, bool chorus) : m_model(model), m_chorus(chorus) {}

  int Count() const;
  int FactoryCount() const;
  int Current() const;
  std::string Name(int preset) const;
  // "%2d : %s" of the preset's number and name, each "&" doubled for the menu.
  std::string Label(int preset) const;
  UINT CommandOf(int preset) const {
    return (m_chorus ? kFirstChorusCommand : kFirstReverbCommand) + static_cast<UINT>(preset);
  }
  // The preset a menu command picks; -1 for a command of another menu.
  int PresetOf(UINT command) const;
  void Select(int preset) const;
  void Store(int slot, const std::string& name) const;
  // Appends the presets first..Count()-1, with a separator before the first user slot.
  void AppendItems(CMenu& menu, int first) const;
  const char* UnitName() const { return m_chorus ? "Chorus Preset" : "Reverb Preset"; }

 private:
  CSynthModel* m_model;
  bool m_chorus;
};

// The text of an effect's preset with the button that pops the list of all
// its presets; it serves the chorus when bound to the chorus preset, else
// the reverb preset.
class CEffectPresetButton : public CPopupTextButton {
 public:
  void PopupMenu(int x, int y) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool ServesChorus() const { return ParamGroupOf(m_id) == kGroupChorus; }

 private:
  CEffectUnitPresets Presets() const { return CEffectUnitPresets(Model(), ServesChorus()); }
};

// The factory's maker for ControlType::EffectPresetButton.
CSkinControl* MakeEffectPresetButton(const LayoutRecord& record);
