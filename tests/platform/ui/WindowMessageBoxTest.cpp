/*
 * Exercises message boxes and file dialogs drawn as real windows, with scripted input in place of
 * a user. Each test queues its steps first, then makes a call that blocks in a modal loop; the
 * headless host's idle hook runs one queued step per round until the dialog is answered. The
 * fixture swaps in the window-based message box handler and puts the earlier one back afterwards.
 */
#include "platform/ui/WindowMessageBox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/FileIo.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/HeadlessHost.h"

namespace {

class WindowBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = InstallWindowMessageBoxes(&m_previousContext);
    m_host = std::make_unique<CHeadlessHost>(500, 400);
    // The index moves on before the step runs. A step that opens another dialog inside itself can
    // therefore let the hook go on to the next step instead of repeating this one.
    m_host->SetIdleHook([this](CHeadlessHost&) {
      if (m_step < m_steps.size()) m_steps[m_step++]();
    });
  }
  void TearDown() override {
    m_host.reset();
    SetMessageBoxHandler(m_previous, m_previousContext);
  }
  // The dialog showing now: the host's topmost window.
  CDialog* Showing() {
    const auto& children = m_host->Root()->Children();
    return children.empty() ? nullptr : dynamic_cast<CDialog*>(children.back());
  }
  // The button is looked up when the step runs, because the dialog does not exist yet when the
  // test queues the click.
  void ClickButton(int id) {
    m_steps.push_back([this, id] {
      ASSERT_NE(Showing(), nullptr);
      CWnd* button = Showing()->GetDlgItem(id);
      ASSERT_NE(button, nullptr);
      CRect r;
      button->GetWindowRect(&r);
      m_host->MouseButton(r.left + 3, r.top + 3, 0, true);
      m_host->MouseButton(r.left + 3, r.top + 3, 0, false);
    });
  }
  MessageBoxHandler m_previous = nullptr;
  void* m_previousContext = nullptr;
  std::unique_ptr<CHeadlessHost> m_host;
  std::vector<std::function<void()>> m_steps;
  size_t m_step = 0;
};

TEST_F(WindowBoxTest, BoxIsAWindowWhoseButtonsAnswer) {
  std::string shownText;
  // Text and buttons are read while the box is up; by the time ShowMessageBox returns, it has been
  // answered.
  m_steps.push_back([&] {
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->GetWindowText(), "TALVEN Belvantine");
    EXPECT_EQ(Showing()->GetDlgItem(IDCANCEL), nullptr);
    shownText = Showing()->Children().front()->GetWindowText();
  });
  ClickButton(IDNO);
  EXPECT_EQ(ShowMessageBox("Replace it?", "TALVEN Belvantine", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
  EXPECT_EQ(shownText, "Replace it?");
  // Return takes the default button; Escape is Cancel where there is one.
  m_steps.push_back([this] { m_host->Key(VK_RETURN, true); });
  // The second of OK and Cancel is the default here, so Return answers Cancel.
  EXPECT_EQ(ShowMessageBox("t", "c", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  m_steps.push_back([this] { m_host->Key(VK_ESCAPE, true); });
  EXPECT_EQ(ShowMessageBox("t", "c", MB_YESNOCANCEL), IDCANCEL);
}

TEST_F(WindowBoxTest, WithoutAHostTheDefaultAnswers) {
  m_host.reset();
  EXPECT_EQ(ShowMessageBox("t", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(ShowMessageBox("t", "c", MB_OKCANCEL), IDOK);
}

TEST_F(WindowBoxTest, FileDialogsCheckThePathTheyAreGiven) {
  char pattern[] = "/tmp/belv-filedlg-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string existing = JoinPath(folder, "map.bcc");
  ASSERT_TRUE(WriteWholeFile(existing, std::vector<uint8_t>{1}));
  auto type = [this](const std::string& text) {
    m_steps.push_back([this, text] {
      for (char c : text) m_host->Char(static_cast<unsigned char>(c));
      m_host->Key(VK_RETURN, true);
    });
  };
  {
    // An existing file: the overwrite question is answered No, so the dialog stays; then a new name.
    CFileDialog save(0, "bcc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Control Change Map Files (*.bcc)|*.bcc||");
    // The name is typed without an extension, so the default "bcc" has to be added for it to meet
    // the existing map.bcc. After the No, three backspaces remove "map" and "new" takes its place.
    type(JoinPath(folder, "map"));
    ClickButton(IDNO);
    m_steps.push_back([this] {
      for (int i = 0; i < 3; ++i) m_host->Char(VK_BACK);
    });
    type("new");
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), JoinPath(folder, "new.bcc"));
    EXPECT_EQ(save.GetFileExt(), "bcc");
  }
  {
    CFileDialog open(1, "bcc", nullptr, OFN_FILEMUSTEXIST, "Control Change Map Files (*.bcc)|*.bcc||");
    type(JoinPath(folder, "none.bcc"));
    ClickButton(IDOK);  // the "File not found." box
    m_steps.push_back([this] { m_host->Key(VK_ESCAPE, true); });
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName(), "");
  }
  std::system(("rm -rf " + folder).c_str());
}

}  // namespace
