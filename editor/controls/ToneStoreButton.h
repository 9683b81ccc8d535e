#pragma once
#include <string>

#include "editor/controls/SkinButton.h"

struct LayoutRecord;

// Stores the part's tone into a user slot chosen from a popup of the user
// bank, after asking before it overwrites a filled slot.
class CToneStoreButton : public CSkinButton {
 public:
  void SetValue(int) override {}
  void Refresh() override {}
  int GetParamValue() override { return 0; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

  // Shows the slot menu at a screen point; the pick comes back as a command.
  virtual bool PopupMenu(int screenX, int screenY);
  // True when the user agrees to overwrite the slot (menu id: bank and program).
  virtual bool ConfirmOverwrite(uint32_t bankMsb, uint32_t bankLsb, uint32_t menuId);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Press, show the menu, then back to the released look.
  void PressAndPopup(CPoint point);
  // "%s : %03d %s will be overwritten." with the bank, the slot's number and
  // its name (trailing blanks removed); true on OK.
  bool AskToOverwrite(const std::string& bankName, uint32_t number, const std::string& name);
};

CSkinControl* MakeToneStoreButton(const LayoutRecord& record);
