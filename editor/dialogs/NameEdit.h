#pragma once
#include "platform/ui/Controls.h"

// An edit field that takes only the characters a stored name can hold
// (32..125). Any other printable character (126 and every byte of 128 or
// more, which is how Latin-1 letters arrive) is refused with the message of
// the name dialog; the characters typed after it are kept. Control
// characters other than backspace are dropped without a word.
class CNameEdit : public CEdit {
 public:
  void OnChar(UINT character, UINT repeat, UINT flags) override;
  static bool IsUsable(UINT character);
};
