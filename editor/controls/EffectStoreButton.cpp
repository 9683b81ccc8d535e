/*
 * Saves an effect's current settings into a user slot picked from a popup menu. PopupMenu lists
 * the slots, and the chosen command arrives in OnCommand, which asks about overwriting, then for a
 * name, and stores last, so giving up at either question leaves the slot unchanged.
 */
#include "editor/controls/EffectStoreButton.h"

#include "editor/ControlFactory.h"
#include "editor/dialogs/EnterNameDlg.h"
#include "platform/ui/Menu.h"

bool CEffectStoreButton::PopupMenu(int screenX, int screenY) {
  const CEffectUnitPresets presets = Presets();
  CMenu menu;
  if (!menu.CreatePopupMenu()) return false;
  presets.AppendItems(menu, presets.FactoryCount());
  menu.TrackPopupMenu(TPM_LEFTALIGN, screenX, screenY, this);
  menu.DestroyMenu();
  return true;
}

bool CEffectStoreButton::ConfirmOverwrite(uint32_t, uint32_t, uint32_t menuId) {
  const CEffectUnitPresets presets = Presets();
  const int slot = presets.PresetOf(menuId);
  if (slot < 0) return false;
  const std::string name = presets.Name(slot);
  // An empty name means a free slot, which needs no question.
  if (name.empty()) return true;
  return AskToOverwrite(presets.UnitName(), static_cast<uint32_t>(slot + 1), name);
}

BOOL CEffectStoreButton::OnCommand(WPARAM wParam, LPARAM lParam) {
  const CEffectUnitPresets presets = Presets();
  const int slot = HIWORD(wParam) == 0 ? presets.PresetOf(LOWORD(wParam)) : -1;
  // Only its own user slots; the tone button's reading of a command is not for effects.
  if (slot < presets.FactoryCount()) return CSkinButton::OnCommand(wParam, lParam);
  if (!ConfirmOverwrite(0, 0, LOWORD(wParam))) return 1;
  // The name offered is the current preset's, which is what is being stored.
  std::string name = presets.Name(presets.Current());
  CEnterNameDlg dialog(this);
  dialog.Setup(&name, kMaxNameLength);
  if (dialog.DoModal() != IDOK) return 1;
  presets.Store(slot, name);
  return 1;
}

CSkinControl* MakeEffectStoreButton(const LayoutRecord& record) { return MakeButtonOf<CEffectStoreButton>(record); }
