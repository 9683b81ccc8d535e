/*
 * Runs modal dialogs built from script text on a headless host, with scripted input in place of a
 * person. A test queues steps first and then calls DoModal, whose idle rounds each run one step,
 * so typing, clicks and checks happen while the controls exist. Message boxes go to a recording
 * handler that answers at once. The last test exercises the script parser without any window.
 */
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/ui/HeadlessHost.h"

namespace {

const char* kValueScript =
    "425 DIALOG 0, 0, 160, 60\nCAPTION \"Enter Value\"\nFONT 9, \"Arial\"\nBEGIN\n"
    "  DEFPUSHBUTTON \"OK\", 1, 100, 7, 50, 14\n  PUSHBUTTON \"Cancel\", 2, 100, 24, 50, 14\n"
    "  LTEXT \"range\", 1112, 7, 7, 80, 10\n  EDITTEXT 1115, 7, 20, 60, 14\nEND\n";

// A value entry that refuses numbers outside its range and stays open.
class CValueDlg : public CDialog {
 public:
  CValueDlg() {
    DialogTemplate t;
    EXPECT_TRUE(ParseDialogScript(kValueScript, t));
    SetTemplate(t);
  }
  // One routine serves both directions: it fills the field from value when the dialog opens and
  // reads it back on UpdateData(1).
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1115, value); }
  void OnOK() override {
    // Fails when the text is no integer. The exchange has then already shown its own message, so
    // nothing more is said here.
    if (!UpdateData(1)) return;
    // Both ends, -63 and 63, are accepted. Returning without EndDialog keeps the modal loop
    // running, though value already holds the refused number.
    if (value < -63 || value > 63) {
      ShowMessageBox("Invalid value.", "box", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    EndDialog(IDOK);
  }
  int value = 5;
};

struct Boxes {
  std::vector<std::string> texts;
};
int RecordBox(void* context, const char* text, const char*, uint32_t) {
  static_cast<Boxes*>(context)->texts.push_back(text);
  return IDOK;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler keeps a pointer to m_boxes, so TearDown must unregister it before the fixture is
    // destroyed.
    SetMessageBoxHandler(&RecordBox, &m_boxes);
    m_host.SetIdleHook([this](CHeadlessHost&) {
      // m_step moves on before the step runs, so if a step enters a loop of its own, such as an
      // open menu's, that loop continues with the next step instead of repeating this one.
      if (m_step < m_steps.size()) m_steps[m_step++]();
    });
  }
  void TearDown() override { SetMessageBoxHandler(nullptr, nullptr); }
  void Type(const std::string& text) {
    m_steps.push_back([this, text] {
      for (char c : text) m_host.Char(static_cast<unsigned char>(c));
    });
  }
  void Press(UINT key) {
    m_steps.push_back([this, key] { m_host.Key(key, true); });
  }
  // The control is looked up when the step runs, not when it is queued, because it exists only
  // once DoModal has created the window. The dialog is held by reference and must outlive the
  // loop.
  void ClickControl(CDialog& dlg, int id) {
    m_steps.push_back([this, &dlg, id] {
      CWnd* control = dlg.GetDlgItem(id);
      ASSERT_NE(control, nullptr);
      CRect r;
      control->GetWindowRect(&r);
      m_host.MouseButton(r.left + 2, r.top + 2, 0, true);
      m_host.MouseButton(r.left + 2, r.top + 2, 0, false);
    });
  }
  CHeadlessHost m_host{500, 400};
  Boxes m_boxes;
  std::vector<std::function<void()>> m_steps;
  size_t m_step = 0;
};

TEST_F(DialogTest, EntryIsCheckedOnOkAndTheDialogStaysOpenUntilItIsGood) {
  CValueDlg dlg;
  ClickControl(dlg, 1115);
  // The field starts as "5". The backspace empties it and "70" is out of range; two backspaces and
  // "x" give no integer; one more and "-63" is accepted.
  Type("\b70");
  Press(VK_RETURN);
  Type("\b\bx");
  Press(VK_RETURN);
  Type("\b-63");
  Press(VK_RETURN);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.value, -63);
  EXPECT_EQ(m_boxes.texts, (std::vector<std::string>{"Invalid value.", "Please enter an integer."}));
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_host.Root()->Children().size(), 0u);
}

TEST_F(DialogTest, EscapeAndCancelEndWithCancelAndNoHostAnswersAtOnce) {
  CValueDlg dlg;
  Press(VK_ESCAPE);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.value, 5);
  CValueDlg second;
  ClickControl(second, IDCANCEL);
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  // With no idle hook no input can ever come, so DoModal must cancel instead of waiting forever.
  m_host.SetIdleHook(nullptr);
  CValueDlg unanswered;
  EXPECT_EQ(unanswered.DoModal(), IDCANCEL);  // nobody can answer: it ends at once
}

const char* kAssignScript =
    "503 DIALOG 0, 0, 186, 95\nCAPTION \"Control Change Assign\"\nFONT 9, \"Arial\"\nBEGIN\n"
    "  DEFPUSHBUTTON \"OK\", 1, 130, 7, 50, 14\n  PUSHBUTTON \"Cancel\", 2, 130, 24, 50, 14\n"
    "  EDITTEXT 1118, 69, 41, 31, 14, ES_NUMBER\n"
    "  UPDOWN 1117, 101, 42, 9, 11, UDS_WRAP | UDS_SETBUDDYINT\n"
    "  COMBOBOX 1119, 69, 60, 31, 260 ITEMS \"\" \"1\" \"2\"\n"
    "  AUTOCHECKBOX \"Learn\", 1121, 130, 77, 50, 15\n"
    "  AUTOCHECKBOX \"Apply to all parts\", 1122, 22, 24, 67, 10, WS_DISABLED\nEND\n";

// Swallows the character 7, which proves that typed characters reach the derived class once
// DDX_Control has bound it to the template's edit.
class CDropEdit : public CEdit {
 public:
  void OnChar(UINT character, UINT repeat, UINT flags) override {
    if (character == '7') return;
    CEdit::OnChar(character, repeat, flags);
  }
};

class CAssignDlg : public CDialog {
 public:
  CAssignDlg() {
    DialogTemplate t;
    EXPECT_TRUE(ParseDialogScript(kAssignScript, t));
    SetTemplate(t);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(1117));
    spin->SetRange(0, 119);
    // Starts at the top of the range, so a single step up has to wrap to 0.
    spin->SetPos(119);
    return 1;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 1118, edit);
    DDX_Check(dx, 1121, learn);
    DDX_CBIndex(dx, 1119, channel);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word is the control's id and the high word its notification. The base class still
    // gets every command, which is what lets OK and Cancel work.
    if (LOWORD(wParam) == 1118 && HIWORD(wParam) == EN_CHANGE) ++changes;
    if (LOWORD(wParam) == 1119 && HIWORD(wParam) == CBN_SELCHANGE) ++selections;
    return CDialog::OnCommand(wParam, lParam);
  }
  CDropEdit edit;
  CSpinButtonCtrl* spin = nullptr;
  int learn = 0, channel = 0, changes = 0, selections = 0, pos = -1;
};

TEST_F(DialogTest, ControlsOfATemplateWorkTogether) {
  CAssignDlg dlg;
  int spinAfterWrap = -1;
  m_steps.push_back([&] {
    EXPECT_EQ(dlg.edit.GetWindowText(), "119");  // the up-down shows its position in its buddy
    EXPECT_FALSE(dlg.GetDlgItem(1122)->IsWindowEnabled());
  });
  // The upper arrow wraps to the lower end.
  m_steps.push_back([&] {
    CRect r;
    dlg.spin->GetWindowRect(&r);
    // One pixel below the top edge is within the upper arrow: 119 + 1 wraps to 0.
    m_host.MouseButton(r.left + 1, r.top + 1, 0, true);
    m_host.MouseButton(r.left + 1, r.top + 1, 0, false);
    spinAfterWrap = dlg.spin->GetPos();
  });
  ClickControl(dlg, 1118);
  // The field holds "0" after the wrap. Backspace empties it, 1 and 2 are kept, and the spin then
  // reads 12 from its buddy.
  Type("\b172");  // the derived edit drops the 7
  ClickControl(dlg, 1121);
  ClickControl(dlg, 1119);  // opens the list as a menu
  m_steps.push_back([] {});
  m_steps.push_back([&] {
    // Third item ("2") of the open list: below the field, 18 pixels an item.
    CRect r;
    dlg.GetDlgItem(1119)->GetWindowRect(&r);
    // One pixel of border, two items of 18 and 5 pixels into the third: 42 below the field's
    // bottom.
    const int y = r.bottom + 1 + 18 * 2 + 5;
    m_host.MouseMove(r.left + 5, y);
    m_host.MouseButton(r.left + 5, y, 0, true);
    m_host.MouseButton(r.left + 5, y, 0, false);
  });
  // Read while the dialog is open, since its controls go away when it closes.
  m_steps.push_back([&] { dlg.pos = dlg.spin->GetPos(); });
  Press(VK_RETURN);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(spinAfterWrap, 0);
  EXPECT_EQ(dlg.pos, 12);
  EXPECT_EQ(dlg.learn, 1);
  EXPECT_EQ(dlg.channel, 2);
  EXPECT_EQ(dlg.selections, 1);
  // The backspace, the 1 and the 2 account for three changes; the position set by the spin may add
  // more.
  EXPECT_GE(dlg.changes, 3);
}

TEST(DialogScriptTest, TemplateTextIsReadAndBrokenTextRefused) {
  DialogTemplate t;
  ASSERT_TRUE(ParseDialogScript(kAssignScript, t));
  EXPECT_EQ(t.caption, "Control Change Assign");
  EXPECT_EQ(t.fontFace, "Arial");
  ASSERT_EQ(t.controls.size(), 7u);
  EXPECT_EQ(t.controls[3].kind, DialogControlKind::UpDown);
  EXPECT_EQ(t.controls[3].style, DWORD{UDS_WRAP | UDS_SETBUDDYINT});
  EXPECT_EQ(t.controls[4].items, (std::vector<std::string>{"", "1", "2"}));
  // The script gives x, y, width and height: 22 + 67 = 89 and 24 + 10 = 34.
  EXPECT_EQ(CRect(t.controls[6].rect), CRect(22, 24, 89, 34));
  EXPECT_TRUE(t.controls[6].style & WS_DISABLED);
  // The first text lacks the width and height, the second names an unknown style; the number
  // loaded after them belongs to no template.
  EXPECT_FALSE(ParseDialogScript("1 DIALOG 0, 0, 10, 10\nBEGIN\nLTEXT \"x\", 1, 0, 0\nEND", t));
  EXPECT_FALSE(ParseDialogScript("1 DIALOG 0, 0, 10, 10\nBEGIN\nEDITTEXT 1, 0, 0, 5, 5, BOGUS\nEND", t));
  EXPECT_FALSE(LoadDialogTemplate(60000, t));
}

}  // namespace
