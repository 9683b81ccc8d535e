/*
 * Checks that the number dialog stores an integer within its range and leaves the caller's
 * variable alone otherwise. Run feeds entries through the host's idle hook while DoModal blocks,
 * and refusals show up as recorded message boxes.
 */
#include "editor/dialogs/EnterValueDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/HeadlessHost.h"

namespace {

int RecordBox(void* context, const char* text, const char*, uint32_t) {
  static_cast<std::vector<std::string>*>(context)->push_back(text);
  return IDOK;
}

// Runs the dialog over a headless screen, typing each entry and pressing
// Return, then pressing the last key.
class EnterValueDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMessageBoxHandler(&RecordBox, &boxes); }
  void TearDown() override { SetMessageBoxHandler(nullptr, nullptr); }
  INT_PTR Run(CEnterValueDlg& dialog, const std::vector<std::string>& entries, UINT lastKey) {
    std::vector<std::function<void()>> steps;
    for (const std::string& entry : entries) {
      steps.push_back([this, entry] {
        // Eight backspaces clear what the field holds, which is longer than any text used here, so
        // each entry starts from an empty field.
        for (int i = 0; i < 8; ++i) host.Char('\b');
        for (char c : entry) host.Char(static_cast<unsigned char>(c));
      });
      steps.push_back([this] { host.Key(VK_RETURN, true); });
    }
    // 0 means no closing key; the last entry must then be accepted, or the dialog would never end.
    if (lastKey != 0) steps.push_back([this, lastKey] { host.Key(lastKey, true); });
    size_t step = 0;
    host.SetIdleHook([&](CHeadlessHost&) {
      if (step < steps.size()) steps[step++]();
    });
    const INT_PTR result = dialog.DoModal();
    // The hook refers to local variables of this call, so it has to go before they do.
    host.SetIdleHook(nullptr);
    return result;
  }
  CHeadlessHost host{500, 400};
  std::vector<std::string> boxes;
};

TEST_F(EnterValueDlgTest, OnlyANumberInTheRangeIsStored) {
  int value = 5;
  CEnterValueDlg dialog(host.Root());
  dialog.Setup(&value, -63, 63);
  EXPECT_EQ(dialog.Prompt(), "-63 to 63.");
  // 70 is above 63, "x" is no number and -64 is one below the range; each leaves the dialog open.
  // -63, the lower bound itself, is accepted.
  EXPECT_EQ(Run(dialog, {"70", "x", "-64", "-63"}, 0), IDOK);
  EXPECT_EQ(value, -63);
  EXPECT_EQ(dialog.Template().caption, "Enter Value");
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"Invalid value. : 70", "Please enter an integer.", "Invalid value. : -64"}));
}

TEST_F(EnterValueDlgTest, CancelLeavesTheVariableAlone) {
  int value = 12;
  CEnterValueDlg dialog(host.Root());
  dialog.Setup(&value, 0, 127);
  EXPECT_EQ(Run(dialog, {"200"}, VK_ESCAPE), IDCANCEL);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(dialog.Value(), 200);  // what was typed, refused
}

}  // namespace
