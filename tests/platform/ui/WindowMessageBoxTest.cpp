/*
 * Runs message boxes and file dialogs on a headless host and answers them as a user would. A
 * dialog call blocks in its modal loop, so a test first queues its answers in m_steps; the host's
 * idle hook then runs one step a call while the loop waits. Queue order is therefore the order in
 * which dialogs must appear, and a missing or extra step shifts the answers that follow it.
 */
#include "platform/ui/WindowMessageBox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/FileIo.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/HeadlessHost.h"

namespace {

class WindowBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host = std::make_unique<CHeadlessHost>(500, 400);
    ASSERT_TRUE(m_owner.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_host->Root(), 1));
    m_host->SetIdleHook([this](CHeadlessHost&) {
      // The index moves on before the step runs. A Return typed in the save dialog can open the
      // overwrite box inside that step, and the box's loop must find the next step here, not the
      // same one again.
      if (m_step < m_steps.size()) m_steps[m_step++]();
    });
  }
  void TearDown() override {
    m_owner.DestroyWindow();
    m_host.reset();
  }
  int Ask(const char* text, const char* caption, uint32_t style) { return m_owner.MessageBox(text, caption, style); }
  // The dialog showing now: the host's topmost window.
  CDialog* Showing() {
    const auto& children = m_host->Root()->Children();
    // A plain window on top, such as m_owner when no box is open, fails the cast and gives null.
    return children.empty() ? nullptr : dynamic_cast<CDialog*>(children.back());
  }
  void ClickButton(int id) {
    // The button is looked up when the step runs, since the dialog does not exist yet when the
    // step is queued.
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
  std::unique_ptr<CHeadlessHost> m_host;
  CWnd m_owner;
  std::vector<std::function<void()>> m_steps;
  size_t m_step = 0;
};

TEST_F(WindowBoxTest, BoxIsAWindowWhoseButtonsAnswer) {
  std::string shownText;
  m_steps.push_back([&] {
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Showing()->GetWindowText(), "TALVEN Belvantine");
    EXPECT_EQ(Showing()->GetDlgItem(IDCANCEL), nullptr);
    shownText = Showing()->Children().front()->GetWindowText();
  });
  ClickButton(IDNO);
  EXPECT_EQ(Ask("Replace it?", nullptr, MB_YESNO | MB_ICONEXCLAMATION), IDNO) << "the product caption";
  EXPECT_EQ(shownText, "Replace it?");
  // Return takes the default button; Escape is Cancel where there is one.
  m_steps.push_back([this] { m_host->Key(VK_RETURN, true); });
  // The second of OK and Cancel is the default here, so Return gives IDCANCEL.
  EXPECT_EQ(Ask("t", "c", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  m_steps.push_back([this] { m_host->Key(VK_ESCAPE, true); });
  EXPECT_EQ(Ask("t", "c", MB_YESNOCANCEL), IDCANCEL);
}

TEST_F(WindowBoxTest, WithoutAnEditorOrOnAnotherThreadTheDefaultAnswersAtOnce) {
  // Nobody could answer: no step is taken, the box keeps the standard-error form.
  testing::internal::CaptureStderr();
  CWnd unopened;
  EXPECT_EQ(unopened.MessageBox("t", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(ShowMessageBox("u", "c", MB_OKCANCEL), IDOK);
  int fromAudio = 0;
  std::thread audio([&] { fromAudio = Ask("v", "c", MB_OKCANCEL); });
  // Joined before the capture is read, so that the third line is in it and comes after the other
  // two.
  audio.join();
  EXPECT_EQ(fromAudio, IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "c: t\nc: u\nc: v\n");
  EXPECT_EQ(m_step, 0u);
  EXPECT_EQ(Showing(), nullptr);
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
    CFileDialog save(0, "bcc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Control Change Map Files (*.bcc)|*.bcc||");
    // The typed name has no extension; the default one makes it map.bcc, which exists, so the
    // question comes up. Three backspaces later take off "map" and leave the folder, and "new"
    // becomes new.bcc.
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
