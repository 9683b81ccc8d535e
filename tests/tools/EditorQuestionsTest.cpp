// The editor's questions, messages, menus and help as a user meets them, on
// the small data set with no box recorder: every box is a window of the
// editor that the scripted user reads and answers with a click.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/PluginEditor.h"
#include "editor/controls/PopupTextButton.h"
#include "editor/controls/SkinControl.h"
#include "editor/controls/SpinValueBox.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiClock.h"
#include "tests/editor/ScriptedUser.h"
#include "tests/support/EditorProbe.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

// The headless host is created at this size, and the same two numbers bound the checks that
// buttons and menu items lie inside the window, so both change together.
constexpr int kWidth = 700;
constexpr int kHeight = 566;

using plugintest::ControlOf;
using plugintest::PartsOf;

// The box or dialog showing now: the host's topmost dialog.
CDialog* Showing(CWnd* root) {
  // Children are walked from the last to the first because the last one lies on top. Children that
  // are not dialogs are skipped, and null means that no box is up.
  const auto& children = root->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* dialog = dynamic_cast<CDialog*>(*it)) return dialog;
  }
  return nullptr;
}

// A box's text: its first control, the static.
std::string BoxText(CDialog* box) { return box->Children().empty() ? "" : box->Children().front()->GetWindowText(); }

// A test first queues its answers on the scripted user and then makes the click that raises the
// box. The results are checked directly after the click, so the answers must already be waiting by
// then.
class EditorQuestionsTest : public plugintest::PluginDataSetTest<EditorQuestionsTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-questions-XXXXXX";

 protected:
  void SetUp() override {
    // Timers and double-clicks go by a clock that moves only when the scripted user says so.
    UiClock::UseManual(true);
    // The base sets up the plug-in that the next line asks for its editor, so it runs before that
    // line, and after the clock has been made manual.
    PluginDataSetTest::SetUp();
    editor = static_cast<CPluginEditor*>(plugin->getEditor());
    ASSERT_TRUE(editor->OpenIn(&host));
    host.Pump();
  }
  void TearDown() override {
    // The scripted user goes first because it works on the host, then the editor closes while the
    // plug-in that owns it still exists. The real clock returns last.
    user.reset();
    editor->close();
    PluginDataSetTest::TearDown();
    UiClock::UseManual(false);
  }
  CEditorMainWnd& Main() { return editor->GetMainWnd(); }
  CSynthModel& Model() { return plugin->GetModel(); }
  // Created on first use and kept for the rest of the test. A test that puts another ScriptedUser
  // on the same host resets this one first.
  ScriptedUser& User() {
    if (!user) user = std::make_unique<ScriptedUser>(host);
    return *user;
  }
  // A step: the box showing says `text` (when given) and its button `id` is clicked.
  void ThenAnswer(int id, const std::string& text = "", std::vector<std::string>* seen = nullptr) {
    // The step runs after this method has returned, so `id` and `text` are captured by value.
    // `seen` is a plain pointer, and its vector must outlive the step. A failed ASSERT in here
    // leaves only the step, not the test.
    User().Then([this, id, text, seen] {
      CDialog* box = Showing(host.Root());
      ASSERT_NE(box, nullptr) << "no box for " << text;
      if (!text.empty()) {
        EXPECT_EQ(BoxText(box), text);
      }
      if (seen != nullptr) seen->push_back(BoxText(box));
      CWnd* button = box->GetDlgItem(id);
      ASSERT_NE(button, nullptr) << "button " << id << " of \"" << BoxText(box) << "\"";
      CRect r;
      button->GetWindowRect(&r);
      CRect window(0, 0, kWidth, kHeight);
      // The right and bottom edges of a rectangle lie outside it, so the last pixel is one less on
      // both axes. A button ending at x = 700 has its last pixel at 699 and still passes.
      EXPECT_TRUE(window.PtInRect(r.TopLeft()) && window.PtInRect(CPoint(r.right - 1, r.bottom - 1)))
          << "in the editor's window";
      host.MouseButton(r.left + 3, r.top + 3, 0, true);
      host.MouseButton(r.left + 3, r.top + 3, 0, false);
    });
  }
  void ClickControl(CSkinControl* control, int x = 4, int y = 4) {
    ASSERT_NE(control, nullptr);
    User().Click(control, x, y);
  }

  // Declared before `user`, so it is destroyed after it.
  CHeadlessHost host{kWidth, kHeight};
  CPluginEditor* editor = nullptr;
  std::unique_ptr<ScriptedUser> user;
};

TEST_F(EditorQuestionsTest, TemplatesSetAsksInTheEditorCancelKeepsEveryPartAndOkApplies) {
  Main().ExecuteCommand(18, 0, 0);
  host.Pump();
  CTemplatePanel& templates = Main().GetTemplatePanel();
  ASSERT_TRUE(templates.IsOpen());
  templates.SelectTemplate(8);  // "String Quartet"
  CSkinControl* set = ControlOf(templates, MakeParamId(kGroupEditorCommand, 29));
  const std::vector<int32_t> before = PartsOf(Model());
  // Cancel comes first, while the parts still hold `before`. The same click is then repeated with
  // OK, which shows that the refusal left the panel open and usable.
  ThenAnswer(IDCANCEL, "Part settings will be modified.\nAre you sure?");
  ClickControl(set);
  EXPECT_TRUE(User().Done());
  EXPECT_EQ(PartsOf(Model()), before) << "Cancel changes no part";
  EXPECT_TRUE(templates.IsOpen());
  ThenAnswer(IDOK);
  ClickControl(set);
  EXPECT_TRUE(User().Done());
  EXPECT_NE(PartsOf(Model()), before) << "OK applies the template";
  EXPECT_FALSE(templates.IsOpen());
}

TEST_F(EditorQuestionsTest, SaveAsOverAnExistingFileAsksAndNoKeepsItByteForByte) {
  const std::string path = s_folder + "/kept.bpe";
  // A zero byte in the middle makes the later comparison cover binary content as well as text.
  const std::vector<uint8_t> old{'o', 'l', 'd', 0, 1, 2};
  ASSERT_TRUE(WriteWholeFile(path, old));
  Main().ExecuteCommand(5, 0, 0);
  host.Pump();
  CTabbedPanel& pages = Main().GetSettingsPanel().Pages();
  User().Click(&pages, 150, 7);  // the files page
  CSkinControl* save = ControlOf(pages, MakeParamId(kGroupEditorCommand, 33));
  // One click on save uses up three steps: the file choice, the No, and a second file choice,
  // because the file is asked for again after a No.
  User().ThenChooseFile(path);
  ThenAnswer(IDNO, path + " already exists.\nDo you want to replace it?");
  User().ThenChooseFile("");
  ClickControl(save);
  EXPECT_TRUE(User().Done());
  std::vector<uint8_t> now;
  ASSERT_TRUE(ReadWholeFile(path, 1 << 20, now));
  EXPECT_EQ(now, old) << "No keeps the file as it was";
  User().ThenChooseFile(path);
  ThenAnswer(IDYES);
  ClickControl(save);
  EXPECT_TRUE(User().Done());
  ASSERT_TRUE(ReadWholeFile(path, 1 << 20, now));
  // Only the size is compared here. That the content is right shows below, when the file is loaded
  // back.
  EXPECT_GT(now.size(), old.size()) << "Yes writes the performance";
  // Loading it asks first; Cancel loads nothing.
  ASSERT_EQ(Model().SetParam(MakeParamId(kGroupPart, 7, 0), 20, kNotifyAll), 1);
  CSkinControl* load = ControlOf(pages, MakeParamId(kGroupEditorCommand, 32));
  User().ThenChooseFile(path);
  ThenAnswer(IDCANCEL, "The Performance file will be loaded.\nAre you sure?");
  ClickControl(load);
  // 20 was set after the performance was saved, so it marks the state that is not in the file. It
  // survives Cancel, and has to be gone once OK has loaded the file.
  EXPECT_EQ(Model().GetParam(MakeParamId(kGroupPart, 7, 0)), 20);
  User().ThenChooseFile(path);
  ThenAnswer(IDOK);
  ClickControl(load);
  EXPECT_TRUE(User().Done());
  EXPECT_NE(Model().GetParam(MakeParamId(kGroupPart, 7, 0)), 20);
}

TEST_F(EditorQuestionsTest, EnterValueRefusalsAreShownAndTheDialogStays) {
  CSkinControl* masterValue = nullptr;
  for (CSkinControl* control : Main().Controls()) {
    // Parameter 0 alone does not single out the value box, so its vertical position is compared
    // too.
    if (control->GetStoredParamId() == 0 && control->Y() == 541) masterValue = control;
  }
  ASSERT_NE(masterValue, nullptr);
  const int32_t volume = Model().GetParam(0);
  auto type = [this](const std::string& text) {
    User().Then([this, text] {
      CDialog* dialog = Showing(host.Root());
      ASSERT_NE(dialog, nullptr);
      CWnd* edit = dialog->GetDlgItem(1115);
      ASSERT_NE(edit, nullptr);
      edit->SetFocus();
      // Eight backspaces clear what the field holds, so the typed text replaces the old value and
      // is not appended to it.
      for (int i = 0; i < 8; ++i) host.Char(VK_BACK);
      for (char c : text) host.Char(static_cast<unsigned char>(c));
      host.Key(VK_RETURN, true);
    });
  };
  std::vector<std::string> shown;
  // The steps alternate between the dialog and the refusal box. Each later `type` finds field 1115
  // again, which proves that the dialog stayed open behind the box.
  type("442.5");
  ThenAnswer(IDOK, "", &shown);
  type("300");
  ThenAnswer(IDOK, "", &shown);
  type("99");
  CPoint p(5, 5);
  masterValue->ClientToScreen(&p);
  // Two presses at one point, with the manual clock standing still between them, make the
  // double-click that opens the dialog.
  host.MouseButton(p.x, p.y, 0, true);
  host.MouseButton(p.x, p.y, 0, false);
  host.MouseButton(p.x, p.y, 0, true);
  host.MouseButton(p.x, p.y, 0, false);
  host.Pump();
  EXPECT_TRUE(User().Done());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Please enter an integer.");
  EXPECT_NE(shown[1].find("300"), std::string::npos) << shown[1];
  // Guards the next check: had the volume been 99 from the start, reading 99 would prove nothing.
  EXPECT_NE(volume, 99);
  EXPECT_EQ(Model().GetParam(0), 99);
}

TEST_F(EditorQuestionsTest, HelpOpensTheDocumentTheRegistryNames) {
  // A desktop handler of our own stands in for the browser and notes what it was asked to open.
  const std::string bin = s_folder + "/bin";
  mkdir(bin.c_str(), 0755);
  const std::string asked = s_folder + "/opened.txt";
  {
    std::ofstream script(bin + "/xdg-open");
    // The text goes to a .part file that is then renamed, so the wait below cannot see the file
    // half written. printf adds no newline, which lets the content be compared exactly with the
    // help path.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << asked << ".part' && mv '" << asked << ".part' '" << asked << "'\n";
  }
  chmod((bin + "/xdg-open").c_str(), 0755);
  // Copied into a string because the pointer from getenv may not stay valid once setenv changes
  // the variable.
  const std::string previousPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + previousPath).c_str(), 1);
  CRegistryKey key;
  std::string help;
  ASSERT_TRUE(key.Open(Model().GetRegistryKey()));
  ASSERT_TRUE(key.QueryPath("HelpIndex", help));
  EXPECT_TRUE(FileExists(help)) << help;
  ClickControl(ControlOf(Main(), MakeParamId(kGroupEditorCommand, 3)));
  std::vector<uint8_t> opened;
  // The handler is a separate process, so this waits in real time, at most 200 times 10 ms, or
  // about two seconds.
  for (int i = 0; i < 200 && !FileExists(asked); ++i) usleep(10000);
  // Restored before the assertion below, which would otherwise leave the test with the changed
  // PATH still set.
  setenv("PATH", previousPath.c_str(), 1);
  ASSERT_TRUE(ReadWholeFile(asked, 1 << 16, opened)) << "the help was not asked for";
  EXPECT_EQ(std::string(opened.begin(), opened.end()), help);
  EXPECT_EQ(Showing(host.Root()), nullptr) << "no failure box";
}

TEST_F(EditorQuestionsTest, AStoredToneIsAskedForAndReachesTheToneMenuOfEveryOpenEditor) {
  // A second instance with its editor open in the same process.
  CSynthPlugin second(&plugintest::QuietHost, 1);
  ASSERT_FALSE(second.InitFailed());
  CHeadlessHost otherHost(kWidth, kHeight);
  auto* otherEditor = static_cast<CPluginEditor*>(second.getEditor());
  ASSERT_TRUE(otherEditor->OpenIn(&otherHost));
  otherHost.Pump();

  Model().SetParamName(MakeParamId(kGroupPart, 0, 0), "Stored Here", kNotifyAll);
  Main().ExecuteCommand(7, 0, 69);
  host.Pump();
  CPartEditPanel& edit = Main().GetPartEditPanel();
  ASSERT_TRUE(edit.IsOpen());
  // The part's current bank serves twice below: as part of the command id and as the position of
  // the group in the root menu.
  const uint32_t bank = static_cast<uint32_t>(Model().GetParam(MakeParamId(kGroupPart, 3, 0)));
  constexpr uint32_t kSlot = 5;
  User().ThenClickMenuItem(kSlot);
  ThenAnswer(IDOK);
  ClickControl(ControlOf(edit, MakeParamId(kGroupEditorCommand, 9)));
  EXPECT_TRUE(User().Done());
  user.reset();
  edit.Close();
  host.Pump();
  otherHost.Pump();

  // In each editor: the tone menu, opened by a click on part 1's name, lists the stored tone.
  const UINT id = 0x1000u | (bank << 8) | kSlot;
  // The id searched for joins bank and slot: bank 2 with slot 5 gives 0x1000 | 0x200 | 5 = 0x1205.
  for (CPluginEditor* e : {editor, otherEditor}) {
    CHeadlessHost& h = e == editor ? host : otherHost;
    ScriptedUser person(h);
    std::string found;
    person.Then([&] {
      CMenu* root = CMenu::FromHandle(GetShowingMenu());
      ASSERT_NE(root, nullptr);
      CMenu* group = root->GetSubMenu(static_cast<int>(bank));
      ASSERT_NE(group, nullptr);
      for (int s = 0; s < group->GetMenuItemCount() && found.empty(); ++s) {
        CMenu* sub = group->GetSubMenu(s);
        if (sub != nullptr && sub->GetMenuString(id, found, MF_BYCOMMAND) > 0) {
          // Reachable: its group and submenu open under the pointer and the item shows.
          CRect r;
          ASSERT_TRUE(GetMenuItemRect(nullptr, root->GetSafeHmenu(), bank, &r));
          // The pointer has to rest on the group before its submenu is laid out, and only then can
          // the rectangles of the next level be asked for.
          h.MouseMove(r.left + 3, r.top + 3);
          ASSERT_TRUE(GetMenuItemRect(nullptr, group->GetSafeHmenu(), static_cast<UINT>(s), &r));
          h.MouseMove(r.left + 3, r.top + 3);
          // GetMenuItemRect wants a position while the tone is known by its command id, so the
          // position is looked up first.
          for (int i = 0; i < sub->GetMenuItemCount(); ++i) {
            if (sub->GetMenuItemID(i) != id) continue;
            EXPECT_TRUE(GetMenuItemRect(nullptr, sub->GetSafeHmenu(), static_cast<UINT>(i), &r));
          }
        }
      }
      // One Escape for each level that may be open: submenu, group and root. The click that opened
      // the menu can then finish.
      h.Key(VK_ESCAPE, true);
      h.Key(VK_ESCAPE, true);
      h.Key(VK_ESCAPE, true);
    });
    CSkinControl* name = nullptr;
    for (CSkinControl* control : e->GetMainWnd().Controls()) {
      if (control->GetStoredParamId() == MakeParamId(kGroupPart, 0, 0)) name = control;
    }
    ASSERT_NE(name, nullptr);
    person.Click(name, 20, 5);
    EXPECT_TRUE(person.Done()) << (e == editor ? "this editor" : "the other editor");
    EXPECT_NE(found.find("Stored Here"), std::string::npos) << found;
  }
  // Closed by hand because TearDown knows only the fixture's own editor, and `second` and
  // `otherHost` go out of scope here.
  otherEditor->close();
}

// Every level of a menu opened at a point lies inside the window and shows
// every item of its own uncovered; each submenu is opened and checked in turn.
void VisitLevel(CHeadlessHost& h, CMenu* menu, int depth, int* levels) {
  ++*levels;
  // The level opened last is the root's last child, so an item whose centre belongs to another
  // window is covered.
  CWnd* top = h.Root()->Children().back();
  const CRect window(0, 0, kWidth, kHeight);
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    CRect r;
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu->GetSafeHmenu(), static_cast<UINT>(i), &r)) << depth << "/" << i;
    // A submenu entry does not have id 0, since GetMenuItemID gives -1 for it, so it is still
    // checked below.
    if (menu->GetMenuItemID(i) == 0) continue;  // a separator
    ASSERT_TRUE(window.PtInRect(r.TopLeft()) && window.PtInRect(CPoint(r.right - 1, r.bottom - 1)))
        << "level " << depth << " item " << i << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_EQ(CWnd::WindowFromPoint(centre), top) << "level " << depth << " item " << i << " is covered";
  }
  // A second pass, because an opened submenu may cover items of this level; they are all checked
  // before the first one opens.
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    CMenu* sub = menu->GetSubMenu(i);
    if (sub == nullptr) continue;
    CRect r;
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu->GetSafeHmenu(), static_cast<UINT>(i), &r));
    h.MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    VisitLevel(h, sub, depth + 1, levels);
    // Closes the submenu again, so this level is on top when the next one is opened.
    h.Key(VK_LEFT, true);
  }
}

TEST_F(EditorQuestionsTest, EveryMenuOpenedAtTheWindowsCornersLiesInsideWithEveryItemReachable) {
  CSkinControl* name = nullptr;
  for (CSkinControl* control : Main().Controls()) {
    if (control->GetStoredParamId() == MakeParamId(kGroupPart, 0, 0)) name = control;
  }
  ASSERT_NE(name, nullptr);
  CMenu ccMaps, temperaments, parts;
  ASSERT_TRUE(ccMaps.LoadMenu(276));
  ASSERT_TRUE(temperaments.LoadMenu(507));
  ASSERT_TRUE(parts.LoadMenu(CPartSelector::kPartMenu));
  auto* chorusPresets =
      dynamic_cast<CPopupTextButton*>(ControlOf(Main().GetEffectMiniPanel(), MakeParamId(kGroupChorus, 0x14)));
  ASSERT_NE(chorusPresets, nullptr);
  CToneMenu& tones = Main().GetToneMenu();
  // Every menu the editor pops, each from the corner it is asked at.
  const std::vector<std::pair<const char*, std::function<void(CPoint)>>> menus = {
      {"tone menu", [&](CPoint at) { tones.PopupToneMenu(name, at.x, at.y, 0); }},
      {"rhythm part's tone menu", [&](CPoint at) { tones.PopupToneMenu(name, at.x, at.y, 9); }},
      {"user bank", [&](CPoint at) { tones.PopupUserToneMenu(name, at.x, at.y, 0); }},
      {"control change maps",
       [&](CPoint at) { ccMaps.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, &Main()); }},
      {"temperaments",
       [&](CPoint at) { temperaments.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, &Main()); }},
      {"parts", [&](CPoint at) { parts.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, &Main()); }},
      {"chorus presets", [&](CPoint at) { chorusPresets->PopupMenu(at.x, at.y); }},
  };
  // The last pixels inside the window, so the far corner is 699,565.
  const CPoint corners[] = {{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}};
  for (const auto& [what, popup] : menus) {
    for (const CPoint& corner : corners) {
      int levels = 0;
      bool visited = false;
      // The popup call returns only once its menu has closed, so the visit has to run from the
      // host's idle hook while the menu is up.
      host.SetIdleHook([&](CHeadlessHost& h) {
        if (visited || GetShowingMenu() == nullptr) return;
        // Set before the visit, whose own mouse and key input may bring the hook round again.
        visited = true;
        VisitLevel(h, CMenu::FromHandle(GetShowingMenu()), 0, &levels);
        // One Escape is enough, because VisitLevel has closed each submenu it opened and only the
        // root is left.
        h.Key(VK_ESCAPE, true);
      });
      popup(corner);
      // The hook refers to `levels` and `visited` of this round, so it must be gone before they
      // are.
      host.SetIdleHook(nullptr);
      EXPECT_TRUE(visited) << what << " at " << corner.x << "," << corner.y;
      EXPECT_GT(levels, 0) << what;
      if (std::string(what) == "tone menu") {
        // Guards against a visit that stops early: a root menu checked alone would count as one
        // level and pass the check above.
        EXPECT_GT(levels, 30) << "every group and submenu";
      }
    }
  }
}

}  // namespace
