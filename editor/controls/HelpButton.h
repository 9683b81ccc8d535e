#pragma once
#include <string>

#include "editor/controls/SkinButton.h"

// Opens the help document named in the plug-in's registry key.
class CHelpButton : public CSkinButton {
 public:
  void SetValue(int) override {}
  void SetParamValue(int) override {}
  void OnLButtonUp(UINT flags, CPoint point) override;

  // Opens it; on failure shows why in an error box. False on failure.
  bool OpenHelp();
  // The text of the box for a failure: the shell's result, or -1 when the
  // help value cannot be read.
  static std::string FailureText(int result);
};
