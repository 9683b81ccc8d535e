#pragma once

class CUiHost;

// The editor's message rounds when a plug-in host drives them from its idle
// calls. Each round runs on a stack of its own, so that a modal loop (a
// dialog, a popup menu, a message box) keeps its stack while it waits and
// hands the host's thread back: the host's own windows, and every other
// editor of the process, stay alive while the user answers. The next idle
// call runs a new round, which brings the input, and then lets every waiting
// loop see whether it has its answer. Everything still runs on the host's
// user-interface thread.
namespace UiFiber {

// One round from the host's idle call: a new round of the message loop, then
// each waiting modal loop once.
void RunRound();
// Inside a round: gives the host's thread back until the next idle call.
// False (and nothing happens) outside a round.
bool YieldToHost();
// True while the code runs inside a round.
bool InRound();
// True while a modal loop waits for a later round (of this host's windows,
// or of any host when none is given).
bool ModalWaiting(const CUiHost* host = nullptr);
// A modal loop of this host's windows on the running round's stack.
void EnterModal(const CUiHost* host);
void LeaveModal();
// True while the editor of this host is closing: its modal loops end with their fallback.
bool Abandoning(const CUiHost* host);
// Ends every waiting modal loop of this host's windows (of every host when
// none is given) and lets their rounds finish, so that the windows can be
// destroyed with no handler of theirs waiting on a round's stack. Loops of
// other hosts go on waiting.
void Unwind(const CUiHost* host = nullptr);

}  // namespace UiFiber
