/*
 * Fills a menu tree loaded from a resource with the tones that have names, and checks the path to
 * a part's current tone before popping it up. The model supplies both the names and a menu code
 * that decides which submenu lists a tone. Each item's id is the tone's packed bank and program,
 * so the window that receives the command can decode the choice without this class. Filling
 * happens only when the tree is stale, while the check marks are renewed at each popup.
 */
#include "editor/controls/ToneMenu.h"

#include <cstdio>

#include "common/ParamCatalogue.h"
#include "common/ParamId.h"
#include "controller/model/SynthModel.h"
#include "editor/controls/SkinControl.h"

namespace {

void ClearItems(CMenu* menu) {
  if (menu == nullptr) return;
  // Runs from the last item down, because deleting by position shifts the items that follow.
  for (int i = menu->GetMenuItemCount() - 1; i >= 0; --i) menu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
}

// A menu shows "&&" as one ampersand.
std::string Label(char kind, int bank, int program, const std::string& name) {
  std::string escaped;
  for (char c : name) {
    escaped.push_back(c);
    if (c == '&') escaped.push_back('&');
  }
  char head[32];
  // Programs count from 0 but are shown from 1: preset bank 2, program 4 gets the head "P-2 005 ".
  std::snprintf(head, sizeof head, "%c-%d %03d ", kind, bank, program + 1);
  return head + escaped;
}

// Items past each full column start a new one behind a dividing bar.
void AppendColumned(CMenu* menu, UINT id, const std::string& label) {
  // The count covers everything already in the menu, presets and separator included. After 36
  // presets and a separator it is 37, so the next break comes with the item added at count 48.
  const int count = menu->GetMenuItemCount();
  const UINT flags = count > 0 && count % CToneMenu::kItemsPerColumn == 0 ? MF_STRING | MF_MENUBARBREAK : MF_STRING;
  menu->AppendMenu(flags, id, label.c_str());
}

void AppendSeparator(CMenu* menu) { menu->AppendMenu(MF_SEPARATOR); }

}  // namespace

CToneMenu::CToneMenu() {
  if (!m_resource.LoadMenu(kMenuResource)) return;
  m_root = m_resource.GetSubMenu(0);
  if (m_root == nullptr) return;
  for (int g = 0; g < kGroups; ++g) {
    m_groups[g] = m_root->GetSubMenu(g);
    if (m_groups[g] == nullptr) continue;
    const int count = m_groups[g]->GetMenuItemCount();
    for (int s = 0; s < count && s < kMaxSubMenus; ++s) {
      m_subMenus[g][s] = m_groups[g]->GetSubMenu(s);
      // The count is the position of the last submenu found plus one. Entries below it can still
      // be null where the resource has a plain item, so users of the array must test each pointer.
      if (m_subMenus[g][s] != nullptr) m_subMenuCount[g] = s + 1;
    }
  }
  // The rhythm popup hangs directly under the root, at the position after the six groups, and has
  // no submenus of its own in this class.
  m_rhythm = m_root->GetSubMenu(kRhythmBank);
}

CToneMenu::~CToneMenu() = default;

// False also for an empty name, which is how unused slots are kept out of the tree. On failure
// *name is left as it was.
bool CToneMenu::ToneName(bool user, int bank, int program, std::string* name) const {
  if (m_model == nullptr) return false;
  char text[64] = {};
  const ParamId id =
      MakeParamId(kGroupProgramName, user ? 1 : 0, static_cast<uint32_t>(bank), static_cast<uint32_t>(program));
  if (m_model->GetParamText(id, text, sizeof text) <= 0) return false;
  *name = text;
  return true;
}

// The last two decimal digits of the model's menu code select the submenu within the bank's group:
// a code of 203 gives index 3. A code of -1 gives index -1 and so null. Rhythm tones skip the
// lookup, as they share one popup.
CMenu* CToneMenu::ListedIn(bool user, int bank, int program) const {
  if (bank == kRhythmBank) return m_rhythm;
  if (m_model == nullptr || bank < 0 || bank >= kGroups) return nullptr;
  const int code = m_model->GetToneMenuCode(user ? 1 : 0, static_cast<uint32_t>(bank), static_cast<uint32_t>(program));
  const int index = code % 100;
  if (index < 0 || index >= kMaxSubMenus) return nullptr;
  return m_subMenus[bank][index];
}

// Empties every popup first, since appending to a filled one would list its tones twice. This also
// removes the user tones, so ListUserTones has to run afterwards. Each popup ends in a separator
// even if no user tone will follow it.
void CToneMenu::BuildPresets() {
  for (int g = 0; g < kGroups; ++g) {
    for (int s = 0; s < kMaxSubMenus; ++s) ClearItems(m_subMenus[g][s]);
  }
  ClearItems(m_rhythm);
  std::string name;
  for (int bank = 0; bank <= kRhythmBank; ++bank) {
    for (int p = 0; p < kPrograms; ++p) {
      if (!ToneName(false, bank, p, &name)) continue;
      CMenu* target = ListedIn(false, bank, p);
      if (target != nullptr) target->AppendMenu(MF_STRING, ToneId(false, bank, p), Label('P', bank, p, name).c_str());
    }
    if (bank == kRhythmBank) {
      if (m_rhythm != nullptr) AppendSeparator(m_rhythm);
      continue;
    }
    for (int s = 0; s < m_subMenuCount[bank]; ++s) {
      if (m_subMenus[bank][s] != nullptr) AppendSeparator(m_subMenus[bank][s]);
    }
  }
}

void CToneMenu::ListUserTones() {
  std::string name;
  for (int bank = 0; bank <= kRhythmBank; ++bank) {
    for (int p = 0; p < kPrograms; ++p) {
      if (!ToneName(true, bank, p, &name)) continue;
      CMenu* target = ListedIn(true, bank, p);
      if (target != nullptr) AppendColumned(target, ToneId(true, bank, p), Label('U', bank, p, name));
    }
  }
}

void CToneMenu::RemoveTrailingSeparators() {
  auto trim = [](CMenu* menu) {
    if (menu == nullptr) return;
    const int count = menu->GetMenuItemCount();
    if (count > 0 && (menu->GetMenuState(static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
      menu->DeleteMenu(static_cast<UINT>(count - 1), MF_BYPOSITION);
    }
  };
  for (int g = 0; g < kGroups; ++g) {
    for (int s = 0; s < kMaxSubMenus; ++s) trim(m_subMenus[g][s]);
  }
  trim(m_rhythm);
}

void CToneMenu::BuildIfStale() {
  if (!NeedsRebuild()) return;
  SetNeedsRebuild(false);
  // The order matters: presets clear the popups and add separators, user tones go below these, and
  // only then is it known which separators have nothing after them.
  BuildPresets();
  ListUserTones();
  RemoveTrailingSeparators();
}

// Marks stay in the menus between popups, so every level is cleared, from the root down to the
// tone items.
void CToneMenu::UncheckAll() {
  auto uncheck = [](CMenu* menu) {
    if (menu == nullptr) return;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) menu->CheckMenuItem(static_cast<UINT>(i), MF_BYPOSITION | MF_UNCHECKED);
  };
  uncheck(m_root);
  for (int g = 0; g < kGroups; ++g) {
    uncheck(m_groups[g]);
    for (int s = 0; s < kMaxSubMenus; ++s) uncheck(m_subMenus[g][s]);
  }
  uncheck(m_rhythm);
}

// The old marks go first, so a part without a readable tone shows none instead of the previous
// part's.
void CToneMenu::MarkCurrentTone(int part) {
  UncheckAll();
  if (m_model == nullptr || m_root == nullptr || part < 0) return;
  const uint32_t p = static_cast<uint32_t>(part);
  const int32_t msb = m_model->GetParam(MakeParamId(kGroupPart, PartParam::BankSelectMsb, p));
  const int32_t lsb = m_model->GetParam(MakeParamId(kGroupPart, PartParam::BankSelectLsb, p));
  const int32_t program = m_model->GetParam(MakeParamId(kGroupPart, PartParam::Program, p));
  if (msb < 0 || lsb < 0 || program < 0) return;
  const int index =
      m_model->GetToneMenuCode(static_cast<uint32_t>(msb), static_cast<uint32_t>(lsb), static_cast<uint32_t>(program)) %
      100;
  if (index < 0 || index >= kMaxSubMenus || lsb > kRhythmBank) return;
  // Must give the same value as ToneId, or the item is not found by command. MSB 1, LSB 3 and
  // program 5 give (19 << 8) | 5 = 0x1305.
  const UINT id = (static_cast<UINT>((msb * 16 + lsb) & 255) << 8) | static_cast<UINT>(program & 0xFF);
  // The bank LSB doubles as the position in the root menu: 0 to 5 are the groups, 6 is rhythm.
  m_root->CheckMenuItem(static_cast<UINT>(lsb), MF_BYPOSITION | MF_CHECKED);
  if (lsb == kRhythmBank) {
    if (m_rhythm != nullptr) m_rhythm->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
    return;
  }
  CMenu* sub = m_subMenus[lsb][index];
  if (m_groups[lsb] == nullptr || sub == nullptr) return;
  m_groups[lsb]->CheckMenuItem(static_cast<UINT>(index), MF_BYPOSITION | MF_CHECKED);
  sub->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
}

void CToneMenu::PopupToneMenu(CSkinControl* owner, int screenX, int screenY, int part) {
  BuildIfStale();
  // Comes after the build, because a rebuild replaces the items that carry the marks.
  MarkCurrentTone(part);
  if (m_root == nullptr || owner == nullptr) return;
  m_root->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, screenX, screenY, owner);
}

// Unlike the main tree, a slot without a name keeps its item, with the number alone, so that a
// tone can be stored there. The 36 items fall into columns of 24 and 12.
void CToneMenu::FillUserBank(CMenu* popup, int userBank) const {
  std::string name;
  for (int p = 0; p < kPrograms; ++p) {
    name.clear();
    if (!ToneName(true, userBank, p, &name)) name.clear();
    AppendColumned(popup, ToneId(true, userBank, p), Label('U', userBank, p, name));
  }
}

// Uses the part's bank LSB whatever its MSB, so a part playing a preset is offered the user bank
// of the same number. The popup is built anew on each call and needs no stale mark.
bool CToneMenu::PopupUserToneMenu(CSkinControl* owner, int screenX, int screenY, int part) {
  if (m_model == nullptr || owner == nullptr || part < 0) return false;
  const ParamId bankLsb = MakeParamId(kGroupPart, PartParam::BankSelectLsb, static_cast<uint32_t>(part));
  const int32_t bank = m_model->GetParam(bankLsb);
  if (bank < 0 || bank > kRhythmBank) return false;
  CMenu popup;
  if (!popup.CreatePopupMenu()) return false;
  FillUserBank(&popup, bank);
  return popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, screenX, screenY, owner) != 0;
}
