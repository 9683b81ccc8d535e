#pragma once
#include "common/ParamCatalogue.h"
#include "editor/controls/EffectPresetButton.h"
#include "editor/controls/ToneStoreButton.h"

struct LayoutRecord;

// Stores the present settings of an effect unit into one of its user slots,
// under a name the user types; it asks first when the slot holds a preset.
// It serves the chorus when bound to SaveChorusPresets, else the reverb (SaveReverbPresets).
class CEffectStoreButton : public CToneStoreButton {
 public:
  static constexpr int kMaxNameLength = 12;

  bool PopupMenu(int screenX, int screenY) override;
  // The menu id names the slot; the bank arguments are the tone button's and unused here.
  bool ConfirmOverwrite(uint32_t bankMsb, uint32_t bankLsb, uint32_t menuId) override;
  bool ServesChorus() const { return ParamNumberOf(m_id) == EditorCommand::SaveChorusPresets; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CEffectUnitPresets Presets() const { return CEffectUnitPresets(Model(), ServesChorus()); }
};

// The chorus and reverb panels' maker for ControlType::StoreButton.
CSkinControl* MakeEffectStoreButton(const LayoutRecord& record);
