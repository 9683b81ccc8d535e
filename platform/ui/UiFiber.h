#pragma once

// The editor's message rounds when a plug-in host drives them from its idle
// calls. Each round runs on a stack of its own, so that a modal loop (a
// dialog, a popup menu) hands the host's thread back after each of its rounds
// and goes on at the next idle call: the host's own windows stay alive while
// the user answers. Everything still runs on the host's user-interface thread.
namespace UiFiber {

// One round from the host's idle call: resumes a modal loop that waits, or
// runs a new round of the message loop.
void RunRound();
// Inside a round: gives the host's thread back until its next idle call.
// False (and nothing happens) outside a round.
bool YieldToHost();
// True while the code runs inside a round.
bool InRound();
// True while a modal loop waits for the next round.
bool ModalWaiting();
// Modal loops on the round's stack, counted by the loops themselves.
void EnterModal();
void LeaveModal();
// True while the editor is closing: every modal loop ends with its fallback.
bool Abandoning();
// Ends every waiting modal loop and lets its round finish, so that windows can
// be destroyed with no handler of theirs waiting on the round's stack.
void Unwind();

}  // namespace UiFiber
