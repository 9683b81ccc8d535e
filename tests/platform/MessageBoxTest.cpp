/*
 * Checks both ways a message box is answered: by an installed handler, which here records what it
 * was given, or by the box's default button when there is none. The handler is global state, so
 * the first test must remove it again.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

#include "common/ErrorBox.h"

namespace {

struct Recorder {
  std::string text, caption;
  uint32_t style = 0;
  int count = 0;
};

int Record(void* context, const char* text, const char* caption, uint32_t style) {
  auto* recorder = static_cast<Recorder*>(context);
  recorder->text = text;
  recorder->caption = caption;
  recorder->style = style;
  ++recorder->count;
  return IDCANCEL;
}

TEST(MessageBoxTest, ErrorBoxGoesThroughTheInstalledHandler) {
  Recorder recorder;
  SetMessageBoxHandler(&Record, &recorder);
  ShowErrorBox("Can not open registry. {X}");
  // The handler holds a pointer to the local recorder, so it has to go before the test returns.
  SetMessageBoxHandler(nullptr, nullptr);
  EXPECT_EQ(recorder.count, 1);
  EXPECT_EQ(recorder.text, "Can not open registry. {X}");
  EXPECT_EQ(recorder.caption, "TALVEN Belvantine");
  EXPECT_EQ(recorder.style, MB_OK | MB_ICONERROR);
}

TEST(MessageBoxTest, WithoutHandlerTheDefaultButtonAnswers) {
  EXPECT_EQ(ShowMessageBox("t", "c", MB_OKCANCEL | MB_ICONQUESTION), IDOK);
  EXPECT_EQ(ShowMessageBox("t", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(ShowMessageBox("t", "c", MB_OK), IDOK);
}

}  // namespace
