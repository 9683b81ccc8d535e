#include "editor/controls/HelpButton.h"

#include <cstdio>

#include "common/ErrorBox.h"
#include "controller/model/SynthModel.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"

namespace {

constexpr size_t kMaxHelpPath = 255;
constexpr int kUnreadable = -1;
constexpr int kLastFailure = 32;

const char kCannotOpen[] = "Cannot open the help.\n\n";
const char kNoInformation[] = "Cannot find the help information.";
const char kNoMemory[] = "There was not enough memory to complete the operation.";
const char kNotFound[] = "The help file was not found.";
const char kErrorCode[] = "Error code : %d.";

}  // namespace

void CHelpButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  const bool inside = Contains(point);
  ShowFrame(0);
  ReleasePress();
  if (inside) OpenHelp();
}

std::string CHelpButton::FailureText(int result) {
  std::string text = kCannotOpen;
  if (result == kUnreadable) return text + kNoInformation;
  if (result == 0 || result == 8) return text + kNoMemory;
  if (result == 2 || result == 3) return text + kNotFound;
  if (result == 5 || result == 11 || (result >= 26 && result <= kLastFailure)) {
    char code[32];
    std::snprintf(code, sizeof(code), kErrorCode, result);
    return text + code;
  }
  return text;
}

bool CHelpButton::OpenHelp() {
  CSynthModel* model = Model();
  CRegistryKey key;
  std::string stored, path;
  int result = kUnreadable;
  if (model != nullptr && key.Open(model->GetRegistryKey()) && key.QueryString("HelpIndex", stored) &&
      stored.size() <= kMaxHelpPath && key.QueryPath("HelpIndex", path)) {
    result = ShellOpenDocument(path);
  }
  if (result > kLastFailure) return true;
  ShowMessageBox(FailureText(result).c_str(), kProductCaption, MB_ICONERROR);
  return false;
}
