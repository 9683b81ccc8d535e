/*
 * Passes typed characters 32 to 125 and backspace on to the edit, drops other control characters
 * silently and refuses the rest, such as '~' (126), with a message.
 */
#include "editor/dialogs/NameEdit.h"

#include "common/ErrorBox.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace {

// String table id of the refusal of a character.
constexpr uint32_t kUnusableCharacters = 5;

constexpr UINT kBackspace = 8;
constexpr UINT kFirstUsable = 32;
constexpr UINT kLastUsable = 125;
constexpr UINT kDelete = 127;

}  // namespace

bool CNameEdit::IsUsable(UINT character) { return character >= kFirstUsable && character <= kLastUsable; }

void CNameEdit::OnChar(UINT character, UINT repeat, UINT flags) {
  if (IsUsable(character) || character == kBackspace) {
    CEdit::OnChar(character, repeat, flags);
    return;
  }
  // Enter (13) and Escape (27) can arrive as characters too, and a message for them would only get
  // in the way.
  if (character < kFirstUsable || character == kDelete) return;
  MessageBox(LoadString(kUnusableCharacters).c_str(), kProductCaption, MB_OK | MB_ICONEXCLAMATION);
}
