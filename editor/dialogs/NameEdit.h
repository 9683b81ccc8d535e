#pragma once
#include "platform/ui/Controls.h"

// An edit field that takes only the characters a stored name can hold. A
// byte of 128 or more starts a double-byte character: it and the byte after
// it are dropped.
class CNameEdit : public CEdit {
 public:
  void OnChar(UINT character, UINT repeat, UINT flags) override;

 private:
  bool m_dropNext = false;
};
