/*
 * Drives the tone menu against a synth model and reads the result back item by item. SetUp hands
 * the menu the model, tests select or store tones through model parameters, and BuildIfStale then
 * turns the model's tone names into menu items. Root, Group, SubMenu and Rhythm give the popups to
 * inspect. An item's id packs user flag, bank and program, so the helpers find a tone by id and
 * then check its label and flags by position. The build has to run before MarkCurrentTone, since
 * the marks go on built items.
 */
#include "editor/controls/ToneMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/controls/SkinControl.h"
#include "tests/editor/controls/ToneControlFixture.h"

namespace {

// One expected top-level popup with its sub-menus. A row's index in kTree is both its position in
// the root menu and its bank number.
struct GroupRow {
  const char* caption;
  std::vector<const char*> subMenus;
};

// Captions are compared with the raw menu text, so an ampersand is written twice here as it is in
// the menu. The seventh root entry, the rhythm popup, has no sub-menus and is checked apart.
const GroupRow kTree[] = {
    {"String Sections",
     {"Violin Section", "Viola Section", "Cello Section", "Contrabass Section", "Combination", "Full Strings"}},
    {"Solo Strings", {"Violin", "Viola", "Cello", "Contrabass", "Harp"}},
    {"Brass Sections", {"Trumpet Section", "Trombone Section", "French Horn Section", "Combination", "Full Brasses"}},
    {"Solo Brasses", {"Trumpet", "Trombone", "Tuba", "French Horn", "Flugelhorn", "Euphonium"}},
    {"Woodwinds", {"Piccolo", "Flute", "Clarinet", "Oboe", "English Horn", "Bassoon", "Sax"}},
    {"Key&&Percussion", {"Keyboard", "Chromatic Percussion", "Timpani"}},
};

std::string Text(const CMenu* menu, int position) {
  std::string text;
  menu->GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
  return text;
}

UINT State(const CMenu* menu, int position) { return menu->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION); }

// Where an item of this id sits in a menu, or -1.
int PositionOf(const CMenu* menu, UINT id) {
  // Separators are passed over because the first preset's id is 0, and a separator that reports 0
  // would be taken for it.
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    if (!(State(menu, i) & MF_SEPARATOR) && menu->GetMenuItemID(i) == id) return i;
  }
  return -1;
}

// Doubles each ampersand the way the menu does: "R&B" becomes "R&&B".
std::string Escaped(const std::string& name) {
  std::string out;
  for (char c : name) out += c == '&' ? "&&" : std::string(1, c);
  return out;
}

class ToneMenuTest : public ToneControlFixture {
 protected:
  void SetUp() override {
    ToneControlFixture::SetUp();
    tones.SetModel(&model);
  }
  // Returns an empty string when the model has no text for the slot, which the tree test takes as
  // "no tone here".
  std::string Name(bool user, int bank, int program) {
    char text[64] = {};
    if (model.GetParamText(MakeParamId(kGroupProgramName, user, bank, program), text, sizeof text) <= 0) return "";
    return text;
  }
  // The last two decimal digits of the menu code are the sub-menu's index within its group: a code
  // of 203 would give 3.
  int SubMenuOf(bool user, int bank, int program) {
    return model.GetToneMenuCode(user ? 1 : 0, static_cast<uint32_t>(bank), static_cast<uint32_t>(program)) % 100;
  }
  // Writes both bank select values before the program, the order in which MIDI selects a tone. An
  // MSB of 0 picks the presets and 1 the user tones.
  void SelectTone(int part, int msb, int lsb, int program) {
    model.SetParam(MakeParamId(kGroupPart, 2, part), msb, kNotifyAll);
    model.SetParam(MakeParamId(kGroupPart, 3, part), lsb, kNotifyAll);
    model.SetParam(MakeParamId(kGroupPart, 4, part), program, kNotifyAll);
  }
  CToneMenu tones;
};

TEST_F(ToneMenuTest, TheTreeListsEveryPresetToneInItsKindsSubMenu) {
  CMenu* root = tones.Root();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetMenuItemCount(), 7);
  EXPECT_EQ(Text(root, 6), "Rhythm Set");
  for (int g = 0; g < CToneMenu::kGroups; ++g) {
    SCOPED_TRACE(kTree[g].caption);
    EXPECT_EQ(Text(root, g), kTree[g].caption);
    // Asserted, not just expected: the loop below indexes the expected list by the menu's own
    // count and would run past its end.
    ASSERT_EQ(tones.SubMenuCount(g), static_cast<int>(kTree[g].subMenus.size()));
    for (int s = 0; s < tones.SubMenuCount(g); ++s) {
      EXPECT_EQ(Text(tones.Group(g), s), kTree[g].subMenus[s]);
      EXPECT_EQ(Text(tones.SubMenu(g, s), 0), "dummy") << "not built yet";
    }
  }

  tones.BuildIfStale();
  int listed = 0;
  for (int bank = 0; bank <= CToneMenu::kRhythmBank; ++bank) {
    for (int p = 0; p < CToneMenu::kPrograms; ++p) {
      const std::string name = Name(false, bank, p);
      if (name.empty()) continue;
      // The rhythm bank has one flat popup and no group, so the sub-menu lookup below must not run
      // for it.
      CMenu* in = bank == CToneMenu::kRhythmBank ? tones.Rhythm() : nullptr;
      const int index = SubMenuOf(false, bank, p);
      if (in == nullptr && index < tones.SubMenuCount(bank)) in = tones.SubMenu(bank, index);
      // A tone whose code points past its group's last sub-menu has no place in the tree and is
      // not looked for.
      if (in == nullptr) continue;
      const int at = PositionOf(in, CToneMenu::ToneId(false, bank, p));
      ASSERT_GE(at, 0) << bank << " " << p;
      char head[32];
      // The label counts programs from 1 while the id counts from 0: bank 0, program 0 reads "P-0
      // 001 ".
      std::snprintf(head, sizeof head, "P-%d %03d ", bank, p + 1);
      EXPECT_EQ(Text(in, at), head + Escaped(name)) << "a menu shows && as one &";
      ++listed;
    }
  }
  // The loop skips unnamed and unplaced tones, so without this floor it could pass having compared
  // nothing.
  EXPECT_GT(listed, 100);
  EXPECT_EQ(tones.SubMenu(0, 0)->GetMenuItemID(0), 0x0000u);
  EXPECT_EQ(Text(tones.SubMenu(0, 0), 0).substr(0, 27), "P-0 001 Violin Warm Section");
  EXPECT_EQ(Text(tones.Rhythm(), 0).substr(0, 21), "P-6 001 Orchestra Kit");
  // No placeholder is left, and no popup ends with a separator.
  for (int g = 0; g < CToneMenu::kGroups; ++g) {
    for (int s = 0; s < tones.SubMenuCount(g); ++s) {
      CMenu* sub = tones.SubMenu(g, s);
      const int n = sub->GetMenuItemCount();
      // An empty popup has no last item, and n - 1 would be -1.
      if (n == 0) continue;
      EXPECT_NE(Text(sub, 0), "dummy");
      EXPECT_FALSE(State(sub, n - 1) & MF_SEPARATOR) << g << " " << s;
    }
  }
  EXPECT_FALSE(State(tones.Rhythm(), tones.Rhythm()->GetMenuItemCount() - 1) & MF_SEPARATOR);
}

TEST_F(ToneMenuTest, AStoredUserToneIsListedOnlyAfterTheMenuIsMarkedStale) {
  tones.BuildIfStale();
  SelectTone(0, 0, 2, 0);
  model.SetParamName(MakeParamId(kGroupPart, 0, 0), "R&B Brass", kNotifyAll);
  // User bank 2, program 7 becomes id 0x1207: 1 for user, 2 for the bank, 07 for the program.
  ASSERT_EQ(model.StoreUserTone(0, 2, 7, kNotifyAll), 1);
  // Fetched once and read again after the rebuild, so a rebuild must refill the same popup, not
  // replace it.
  CMenu* sub = tones.SubMenu(2, SubMenuOf(true, 2, 7));
  auto label = [&] {
    const int at = PositionOf(sub, 0x1207u);
    return at < 0 ? std::string() : Text(sub, at);
  };
  tones.BuildIfStale();
  EXPECT_NE(label().substr(0, 18), "U-2 008 R&&B Brass") << "not stale: no rebuild";

  tones.SetNeedsRebuild(true);
  tones.BuildIfStale();
  EXPECT_FALSE(tones.NeedsRebuild());
  EXPECT_EQ(label().substr(0, 18), "U-2 008 R&&B Brass");
  const int at = PositionOf(sub, 0x1207u);
  int separators = 0;
  // Counts only the separators above the user tone; those further down do not matter.
  for (int i = 0; i < at; ++i) separators += (State(sub, i) & MF_SEPARATOR) ? 1 : 0;
  EXPECT_EQ(separators, 1) << "presets, a separator, then the user tones";
}

TEST_F(ToneMenuTest, ThePopupChecksThePathToThePartsCurrentTone) {
  SelectTone(3, 0, 2, 0);
  ASSERT_EQ(model.StoreUserTone(3, 2, 5, kNotifyAll), 1);
  // Moves the part onto the slot just stored: MSB 1 for user, LSB 2 for the bank, program 5. The
  // id to find is therefore 0x1205.
  SelectTone(3, 1, 2, 5);
  tones.BuildIfStale();
  tones.MarkCurrentTone(3);
  const int index = SubMenuOf(true, 2, 5);
  CMenu* root = tones.Root();
  // A tone of bank 2 checks root entry 2 and no other; the loops below ask the same of the group
  // and the sub-menu.
  for (int i = 0; i < root->GetMenuItemCount(); ++i) EXPECT_EQ((State(root, i) & MF_CHECKED) != 0, i == 2) << i;
  for (int s = 0; s < tones.SubMenuCount(2); ++s) {
    EXPECT_EQ((State(tones.Group(2), s) & MF_CHECKED) != 0, s == index) << s;
  }
  CMenu* sub = tones.SubMenu(2, index);
  const int at = PositionOf(sub, 0x1205u);
  ASSERT_GE(at, 0);
  for (int i = 0; i < sub->GetMenuItemCount(); ++i) EXPECT_EQ((State(sub, i) & MF_CHECKED) != 0, i == at) << i;

  // A rhythm set: the rhythm popup's item, and the former marks are gone.
  SelectTone(3, 0, 6, 1);
  // Marks again without a rebuild, so the former path has to be unchecked on the same items.
  tones.MarkCurrentTone(3);
  EXPECT_TRUE(State(root, 6) & MF_CHECKED);
  EXPECT_FALSE(State(root, 2) & MF_CHECKED);
  EXPECT_FALSE(State(sub, at) & MF_CHECKED);
  EXPECT_TRUE(State(tones.Rhythm(), 1) & MF_CHECKED);
}

TEST_F(ToneMenuTest, TheUserBankMenuListsAllThirtySixSlotsInTwoColumns) {
  SelectTone(0, 0, 4, 0);
  ASSERT_EQ(model.StoreUserTone(0, 4, 30, kNotifyAll), 1);
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  // Fills a popup owned by the caller, independent of the tree, so no BuildIfStale is needed
  // first.
  tones.FillUserBank(&popup, 4);
  ASSERT_EQ(popup.GetMenuItemCount(), 36);
  for (int p = 0; p < 36; ++p) {
    EXPECT_EQ(popup.GetMenuItemID(p), 0x1400u + static_cast<UINT>(p));
    // The column break sits on item 24, giving a first column of 24 slots and a second of 12.
    EXPECT_EQ((State(&popup, p) & MF_MENUBARBREAK) != 0, p == 24) << p;
  }
  EXPECT_EQ(Text(&popup, 30), "U-4 031 " + Name(true, 4, 30));
  EXPECT_NE(Name(true, 4, 30), "");
}

}  // namespace
