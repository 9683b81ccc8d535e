#include "editor/dialogs/NameEdit.h"

namespace {

constexpr UINT kBackspace = 8;
constexpr UINT kFirstUsable = 32;
constexpr UINT kLastUsable = 125;
constexpr UINT kFirstLeadByte = 128;

}  // namespace

void CNameEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  if (m_dropNext) {
    m_dropNext = false;
    return;
  }
  if (character >= kFirstLeadByte) {
    m_dropNext = true;
    return;
  }
  const bool usable = (character >= kFirstUsable && character <= kLastUsable) || character == kBackspace;
  if (usable) CEdit::OnChar(character, repeat, flags);
}
