/*
 * Drives the file dialog through real files in a temporary folder, with clicks and keys fed in by
 * a headless host. Steps and checks are queued in order before DoModal, and the dialog's loop runs
 * one per idle round, so checks see it while it is open. Message boxes are recorded and answered
 * from a list, and a manual clock decides which clicks count as double. The pattern matcher is
 * tested alone at the end.
 */
#include "platform/ui/FileDialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiClock.h"

namespace {

constexpr const char* kToneFilter = "User Tone Files (*.btn)|*.btn||";

struct Boxes {
  std::vector<std::string> texts;
  std::vector<int> answers;  // in turn; then the default button
};

int RecordBox(void* context, const char* text, const char*, uint32_t style) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->texts.push_back(text);
  // The text was pushed just above, so the first box has turn 0 and takes answers[0].
  const size_t turn = boxes->texts.size() - 1;
  return turn < boxes->answers.size() ? boxes->answers[turn] : DefaultMessageBoxAnswer(style);
}

// A folder of its own with a few files and sub-folders, and a person at the
// dialog: steps run one per round of its modal loop.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/belv-chooser-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Covers what the filter must tell apart: an upper-case extension, another extension, a hidden
    // file and files in sub-folders.
    for (const char* name : {"a.btn", "b.BTN", "c.txt", ".hidden.btn", "Sub/inner.btn", "zeta/x.bch"}) {
      const std::string path = folder + "/" + name;
      // The folder must exist before the file is written. For names without a sub-folder mkdir
      // fails because it is already there, and the result is ignored.
      mkdir(FolderOf(path).c_str(), 0755);
      ASSERT_TRUE(WriteWholeFile(path, std::vector<uint8_t>{1}));
    }
    // With a manual clock the time between clicks is set by the test, not by the speed of the
    // machine.
    UiClock::UseManual(true);
    SetMessageBoxHandler(&RecordBox, &boxes);
    host.SetIdleHook([this](CHeadlessHost&) {
      if (m_step < m_steps.size()) m_steps[m_step++]();
    });
  }
  void TearDown() override {
    host.SetIdleHook(nullptr);
    SetMessageBoxHandler(nullptr, nullptr);
    UiClock::UseManual(false);
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  void Step(std::function<void()> step) { m_steps.push_back(std::move(step)); }
  CPoint CentreOf(CWnd* window) {
    CRect r;
    window->GetWindowRect(&r);
    // Centred in height only; 4 pixels from the left edge is inside even a narrow control.
    return CPoint(r.left + 4, r.top + r.Height() / 2);
  }
  void Click(CPoint p) {
    host.MouseButton(p.x, p.y, 0, true);
    host.MouseButton(p.x, p.y, 0, false);
    UiClock::Advance(1000);  // the next click is a click of its own
  }
  void ClickControl(CFileDialog& dialog, int id) {
    Step([this, &dialog, id] {
      CWnd* control = dialog.GetDlgItem(id);
      ASSERT_NE(control, nullptr) << id;
      Click(CentreOf(control));
    });
  }
  // Row `row` of the list, clicked once or twice.
  void ClickRow(CFileDialog& dialog, int row, bool twice) {
    Step([this, &dialog, row, twice] {
      auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(CFileDialog::kFileList));
      ASSERT_NE(list, nullptr);
      // A client point in the middle of the row, past one pixel of border. With items 16 high, row
      // 2 gives 1 + 32 + 8 = 41. It holds only while the list is not scrolled.
      CPoint p(6, 1 + row * list->ItemHeight() + list->ItemHeight() / 2);
      list->ClientToScreen(&p);
      host.MouseButton(p.x, p.y, 0, true);
      host.MouseButton(p.x, p.y, 0, false);
      // The clock has not moved since the first click, so the second press makes a double click.
      if (twice) {
        host.MouseButton(p.x, p.y, 0, true);
        host.MouseButton(p.x, p.y, 0, false);
      }
      UiClock::Advance(1000);
    });
  }
  // Replaces the name in the name field and presses Return.
  void Enter(CFileDialog& dialog, const std::string& text) {
    // Queues two steps: the click that puts the focus in the field, then the typing. The 64
    // backspaces clear names up to that length.
    ClickControl(dialog, CFileDialog::kNameEdit);
    Step([this, text] {
      for (int i = 0; i < 64; ++i) host.Char(VK_BACK);
      for (char c : text) host.Char(static_cast<unsigned char>(c));
      host.Key(VK_RETURN, true);
    });
  }
  void Expect(std::function<void()> check) { Step(std::move(check)); }
  void Escape() {
    Step([this] { host.Key(VK_ESCAPE, true); });
  }

  std::string folder;
  CHeadlessHost host{700, 500};
  Boxes boxes;

 private:
  std::vector<std::function<void()>> m_steps;
  size_t m_step = 0;
};

using Names = std::vector<std::string>;

TEST_F(FileDialogTest, ListsTheSubFoldersAndTheFilesTheFilterMatchesWithoutRegardToCase) {
  CFileDialog dialog(1, "BTN", nullptr, OFN_HIDEREADONLY, kToneFilter);
  dialog.SetInitialFolder(folder);
  // Row 2 is a.btn, after the two folders. Selecting it must not leave a path behind once the
  // dialog is cancelled.
  ClickRow(dialog, 2, false);
  Expect([&] {
    EXPECT_EQ(dialog.GetFolder(), folder);
    // Folders come first, marked with a slash. c.txt fails the filter, and the hidden file is not
    // listed although its extension matches.
    EXPECT_EQ(dialog.ListedNames(), (Names{"Sub/", "zeta/", "a.btn", "b.BTN"}));
    host.SavePng(std::string(BELVANTINE_BINARY_DIR) + "/file-dialog.png");
  });
  Escape();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPathName(), "");
}

TEST_F(FileDialogTest, GoesIntoFoldersAndUpAgain) {
  CFileDialog dialog(1, "BTN", nullptr, OFN_HIDEREADONLY, kToneFilter);
  dialog.SetInitialFolder(folder);
  ClickRow(dialog, 0, true);  // "Sub/"
  Expect([&] {
    EXPECT_EQ(dialog.GetFolder(), folder + "/Sub");
    EXPECT_EQ(dialog.ListedNames(), (Names{"inner.btn"}));
  });
  ClickControl(dialog, CFileDialog::kUpButton);
  Expect([&] {
    EXPECT_EQ(dialog.GetFolder(), folder);
    auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(CFileDialog::kFileList));
    EXPECT_EQ(list->GetCurSel(), 0) << "the folder it came from";
  });
  // Return on a folder of the list goes into it.
  ClickRow(dialog, 0, false);
  Step([this] { host.Key(VK_RETURN, true); });
  Expect([&] { EXPECT_EQ(dialog.GetFolder(), folder + "/Sub"); });
  // A relative path starts from the folder shown, here Sub, and naming a folder opens it instead
  // of ending the dialog.
  Enter(dialog, "../zeta");
  Expect([&] {
    EXPECT_EQ(dialog.GetFolder(), folder + "/zeta");
    EXPECT_EQ(dialog.ListedNames(), Names{}) << "a chorus file is no user tone file";
  });
  Enter(dialog, folder + "/Sub");
  Enter(dialog, "inner");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), folder + "/Sub/inner.btn");
}

TEST_F(FileDialogTest, ATypedNameTakesTheDefaultExtensionInLowerCase) {
  // The extension is added only to a name that has none: "tones.BTN" keeps its capitals, and ".v2"
  // already counts as an extension.
  const struct {
    const char* typed;
    std::string path;
  } cases[] = {
      {"tones", folder + "/tones.btn"},
      {"tones.BTN", folder + "/tones.BTN"},
      {"my.set.v2", folder + "/my.set.v2"},
      {"Sub/new", folder + "/Sub/new.btn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CFileDialog dialog(0, "BTN", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kToneFilter);
    dialog.SetInitialFolder(folder);
    Enter(dialog, c.typed);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), c.path);
  }
  // None of the chosen files exists, so the overwrite prompt has nothing to ask.
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(FileDialogTest, AFileChosenInTheListEndsTheDialog) {
  CFileDialog dialog(1, "BTN", nullptr, OFN_HIDEREADONLY, kToneFilter);
  dialog.SetInitialFolder(folder);
  ClickRow(dialog, 3, false);
  Expect([&] { EXPECT_EQ(dialog.GetDlgItem(CFileDialog::kNameEdit)->GetWindowText(), "b.BTN"); });
  // The double click on a.btn wins over the name b.BTN that the earlier selection left in the
  // field.
  ClickRow(dialog, 2, true);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), folder + "/a.btn");

  // The next dialog opens where this one chose its file.
  CFileDialog next(1, "BTN", nullptr, OFN_HIDEREADONLY, kToneFilter);
  Expect([&] { EXPECT_EQ(next.GetFolder(), folder); });
  Escape();
  EXPECT_EQ(next.DoModal(), IDCANCEL);
}

TEST_F(FileDialogTest, ASaveAsksBeforeAnExistingFileIsReplaced) {
  CFileDialog dialog(0, "BTN", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kToneFilter);
  dialog.SetInitialFolder(folder);
  boxes.answers = {IDNO, IDYES};
  Enter(dialog, "a");
  Expect([&] { EXPECT_EQ(boxes.texts.size(), 1u) << "No keeps the dialog open"; });
  // The name is still in the field after No, so Return alone asks again and gets Yes.
  Step([this] { host.Key(VK_RETURN, true); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), folder + "/a.btn");
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], folder + "/a.btn already exists.\nDo you want to replace it?");
}

TEST(FileDialogPatternTest, StarsAndQuestionMarksMatchWithoutRegardToCase) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"song.bpe", "*.bpe", true}, {"SONG.BPE", "*.bpe", true}, {"song.bpe.bak", "*.bpe", false},
      {"song.bp", "*.bpe", false}, {"a.bcc", "?.bcc", true},    {"ab.bcc", "?.bcc", false},
      {"anything", "*", true},     {"x.y", "*.*", true},        {"map.bccx", "*.bcc", false},
      {"m.b.bcc", "*.b*", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFileDialog::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
  }
}

}  // namespace
