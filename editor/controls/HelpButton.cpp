/*
 * Opens the help document whose path is stored in the registry, when the mouse is released over
 * the button. If the path can't be read or the document doesn't open, OpenHelp shows a message
 * that FailureText builds from the result.
 */
#include "editor/controls/HelpButton.h"

#include "common/ErrorBox.h"
#include "controller/model/SynthModel.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "platform/StringTable.h"

namespace {

constexpr size_t kMaxHelpPath = 255;
constexpr int kUnreadable = -1;
constexpr int kLastFailure = 32;

// String table ids of the help messages.
constexpr uint32_t kNoMemory = 27;
constexpr uint32_t kNotFound = 28;
constexpr uint32_t kCannotOpen = 29;
constexpr uint32_t kErrorCode = 30;
constexpr uint32_t kNoInformation = 31;

}  // namespace

void CHelpButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  const bool inside = Contains(point);
  ShowFrame(0);
  // The press ends before OpenHelp, which may show a modal message box.
  ReleasePress();
  if (inside) OpenHelp();
}

// Starts with the general sentence and adds a reason where the code is known: 5 adds the text with
// "%d" replaced by "5", while 12 adds nothing.
std::string CHelpButton::FailureText(int result) {
  std::string text = LoadString(kCannotOpen);
  if (result == kUnreadable) return text + LoadString(kNoInformation);
  if (result == 0 || result == 8) return text + LoadString(kNoMemory);
  if (result == 2 || result == 3) return text + LoadString(kNotFound);
  if (result == 5 || result == 11 || (result >= 26 && result <= kLastFailure)) {
    // The number goes in by substitution: the text is never used as a format.
    std::string code = LoadString(kErrorCode);
    const size_t at = code.find("%d");
    if (at != std::string::npos) code.replace(at, 2, std::to_string(result));
    return text + code;
  }
  return text;
}

bool CHelpButton::OpenHelp() {
  CSynthModel* model = Model();
  CRegistryKey key;
  std::string stored, path;
  // Stays at this value when any step of reading the path fails, so the message then says that no
  // information is available.
  int result = kUnreadable;
  if (model != nullptr && key.Open(model->GetRegistryKey()) && key.QueryString("HelpIndex", stored) &&
      stored.size() <= kMaxHelpPath && key.QueryPath("HelpIndex", path)) {
    result = ShellOpenDocument(path);
  }
  // Results above 32 count as opened; 32 and below are failures.
  if (result > kLastFailure) return true;
  MessageBox(FailureText(result).c_str(), kProductCaption, MB_ICONERROR);
  return false;
}
