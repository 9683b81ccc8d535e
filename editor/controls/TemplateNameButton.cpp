/*
 * Shows a template number as its name and offers the whole name table as a popup menu. Picking an
 * item does not change the button by itself: the menu command goes to the owner panel, and the
 * shown name follows once SetValue stores the number, sets the text and redraws.
 */
#include "editor/controls/TemplateNameButton.h"

#include "editor/SkinPanel.h"
#include "platform/ui/Menu.h"

namespace {

constexpr const char* kTemplateNames[CTemplateNameButton::kTemplateCount] = {
    "Full Orchestra 1", "Full Orchestra 2", "Full Orchestra 3",   "Full Orchestra 4",
    "Baroque",          "Classic",          "Concerto",           "String Trio",
    "String Quartet",   "Piano Quintet",    "Wood Winds Quintet", "Flute Quartet",
    "Flute Ensemble",   "Marching Band"};

}  // namespace

const char* CTemplateNameButton::TemplateName(int n) {
  if (n < 0 || n >= kTemplateCount) return "";
  return kTemplateNames[n];
}

int CTemplateNameButton::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  // No template is chosen at -1, so the first SetValue gets past its equality test even for
  // template 0.
  m_current = -1;
  SetWindowText("");
  return 0;
}

void CTemplateNameButton::SetValue(int templateNumber) {
  if (templateNumber == m_current) return;
  m_current = templateNumber;
  SetWindowText(GetText());
  Invalidate(0);
}

std::string CTemplateNameButton::GetText() { return TemplateName(m_current); }

void CTemplateNameButton::PopupMenu(int x, int y) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (int n = 0; n < kTemplateCount; ++n) {
    menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(kFirstCommand + static_cast<UINT>(n)), kTemplateNames[n]);
  }
  // The panel owns the choice.
  menu.TrackPopupMenu(TPM_LEFTALIGN, x, y, m_owner);
}
