#pragma once
#include <string>

#include "editor/controls/MenuSource.h"
#include "platform/ui/Menu.h"

class CSynthModel;

// The popup from which a part's tone is picked: a fixed tree of instrument
// groups filled with the preset and user tones that exist. Building it reads
// every tone's name, so it is rebuilt only when marked stale (a user tone
// was stored) and at the next popup.
class CToneMenu : public CMenuSource {
 public:
  static constexpr UINT kMenuResource = 373;
  static constexpr int kGroups = 6;
  static constexpr int kMaxSubMenus = 7;
  static constexpr int kRhythmBank = 6;
  static constexpr int kPrograms = 36;
  // A popup starts a new column after this many items.
  static constexpr int kItemsPerColumn = 24;

  CToneMenu();
  ~CToneMenu() override;

  void SetModel(CSynthModel* model) { m_model = model; }
  void BuildIfStale();

  // The owner receives the chosen tone's identifier as a command.
  void PopupToneMenu(CSkinControl* owner, int screenX, int screenY, int part) override;
  // The 36 slots of the part's user bank, for choosing where to store.
  bool PopupUserToneMenu(CSkinControl* owner, int screenX, int screenY, int part) override;
  virtual void BuildPresets();

  // Bits 12-15 the bank select MSB, 8-11 the bank, 0-7 the program.
  static constexpr UINT ToneId(bool user, int bank, int program) {
    return (static_cast<UINT>(user ? 1 : 0) << 12) | (static_cast<UINT>(bank & 0x0F) << 8) |
           static_cast<UINT>(program & 0xFF);
  }

  CMenu* Root() const { return m_root; }
  CMenu* Group(int group) const { return m_groups[group]; }
  int SubMenuCount(int group) const { return m_subMenuCount[group]; }
  CMenu* SubMenu(int group, int index) const { return m_subMenus[group][index]; }
  CMenu* Rhythm() const { return m_rhythm; }

  // Checks the items that lead to the part's current tone, unchecking all others.
  void MarkCurrentTone(int part);
  // Fills a new popup with the slots of one user bank (empty slots too).
  void FillUserBank(CMenu* popup, int userBank) const;

 private:
  bool ToneName(bool user, int bank, int program, std::string* name) const;
  // The popup a bank's tone is listed in, or null for a tone that is not listed.
  CMenu* ListedIn(bool user, int bank, int program) const;
  void ListUserTones();
  void RemoveTrailingSeparators();
  void UncheckAll();

  CSynthModel* m_model = nullptr;
  CMenu m_resource;
  CMenu* m_root = nullptr;
  CMenu* m_groups[kGroups] = {};
  CMenu* m_subMenus[kGroups][kMaxSubMenus] = {};
  int m_subMenuCount[kGroups] = {};
  CMenu* m_rhythm = nullptr;
};
