/*
 * Runs the name dialog modally on a headless host and checks which characters it takes, where it
 * stops and what it writes back. Keystrokes are queued as steps before the dialog starts, and the
 * host's idle hook plays them one at a time while DoModal blocks. Message boxes are recorded, so
 * each refusal can be counted.
 */
#include "editor/dialogs/EnterNameDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/HeadlessHost.h"

namespace {

class EnterNameDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHandler(&RecordBox, &boxes);
    host.SetIdleHook([this](CHeadlessHost&) {
      // The index advances before the step runs, so a step that leads to another idle call gets
      // the next step and not itself again.
      if (m_step < m_steps.size()) m_steps[m_step++]();
    });
  }
  void TearDown() override {
    host.SetIdleHook(nullptr);
    SetMessageBoxHandler(nullptr, nullptr);
  }
  static int RecordBox(void* context, const char* text, const char*, uint32_t) {
    static_cast<std::vector<std::string>*>(context)->push_back(text);
    return IDOK;
  }
  void Type(const std::string& text) {
    m_steps.push_back([this, text] {
      // Without the cast, a byte such as 0xE9 would turn negative where char is signed.
      for (char c : text) host.Char(static_cast<unsigned char>(c));
    });
  }
  void Press(UINT key) {
    m_steps.push_back([this, key] { host.Key(key, true); });
  }
  // Runs the dialog over the given text; the steps set before answer it.
  INT_PTR Run(std::string& text, int maxLength) {
    CEnterNameDlg dialog(host.Root());
    dialog.Setup(&text, maxLength);
    m_steps.push_back([this, &dialog] { shown = dialog.GetDlgItem(CEnterNameDlg::kEditId)->GetWindowText(); });
    // Moves the step just added ahead of those still waiting: type, Return, read becomes read,
    // type, Return. That way shown holds the text the dialog opened with.
    std::rotate(m_steps.begin() + static_cast<long>(m_step), m_steps.end() - 1, m_steps.end());
    return dialog.DoModal();
  }

  CHeadlessHost host{500, 400};
  std::vector<std::string> boxes;
  std::string shown;

 private:
  std::vector<std::function<void()>> m_steps;
  // Carries on across several runs in one test; finished steps stay in the list but are not
  // repeated.
  size_t m_step = 0;
};

TEST_F(EnterNameDlgTest, TypingKeepsOnlyUsableCharactersWithinTheLimit) {
  struct Case {
    const char* start;
    const char* typed;
    int maxLength;
    const char* result;
    size_t refusals;  // printable characters a name cannot hold, each refused with the message
  };
  // Backspaces act from the end: "Old" loses two characters, then "ak" gives "Oak". Text beyond
  // the limit is dropped without a box.
  const Case cases[] = {
      {"Strings   ", "!", 20, "Strings!", 0},  // trailing blanks go first
      {"A", "~{}\x7f\t", 20, "A{}", 1},        // 126 is refused, 127 and controls dropped
      {"A",
       "\xe9"
       "B\xa0\xff"
       "C",
       20, "ABC", 3},                                   // Latin-1 bytes: the next character is kept
      {"", "0123456789abcdef", 12, "0123456789ab", 0},  // the limit
      {"Old", "\b\bak", 20, "Oak", 0},
  };
  for (const Case& c : cases) {
    std::string text = c.start;
    boxes.clear();
    Type(c.typed);
    Press(VK_RETURN);
    EXPECT_EQ(Run(text, c.maxLength), IDOK) << c.start;
    EXPECT_EQ(text, c.result) << c.start;
    EXPECT_EQ(boxes, std::vector<std::string>(c.refusals, "Contains unusable character(s).")) << c.start;
  }
}

TEST_F(EnterNameDlgTest, UnusableCharactersAreRefusedAndCancelKeepsTheName) {
  // Both names are already unusable when the dialog opens. Return must be refused with a box, and
  // Escape then ends the run.
  for (const char* start : {"Tone~", "Caf\xe9"}) {
    std::string text = start;
    boxes.clear();
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(Run(text, 20), IDCANCEL) << start;
    EXPECT_EQ(shown, start);
    EXPECT_EQ(boxes, std::vector<std::string>{"Contains unusable character(s)."}) << start;
    EXPECT_EQ(text, start) << "the dialog stayed open until cancelled";
  }
  EXPECT_TRUE(CEnterNameDlg::IsUsableName(""));
  EXPECT_TRUE(CEnterNameDlg::IsUsableName(" !}"));
}

}  // namespace
