/*
 * Runs a message round as a coroutine on a separately mapped stack, switching with swapcontext.
 * RunRound starts a round or resumes the suspended one; control returns to the host when RoundMain
 * finishes or YieldToHost suspends it. The state is in plain globals with no locking, so all calls
 * belong on one thread.
 */
#include "platform/ui/UiFiber.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>

#include "platform/ui/UiContext.h"

#if defined(__SANITIZE_ADDRESS__)
#define BELVANTINE_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BELVANTINE_ASAN_FIBERS 1
#endif
#endif
#if defined(BELVANTINE_ASAN_FIBERS)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Generous: fonts and images are drawn on it, and sanitizers make frames larger.
constexpr size_t kStackSize = size_t{8} << 20;
constexpr int kMaxUnwindRounds = 1000;

ucontext_t g_hostContext;
ucontext_t g_roundContext;
void* g_stack = nullptr;
bool g_inRound = false;
bool g_suspended = false;
bool g_abandoning = false;
int g_modalDepth = 0;
// The host thread's stack, as the address sanitizer reports it when a round starts.
const void* g_hostStackBottom = nullptr;
size_t g_hostStackSize = 0;
void* g_hostFakeStack = nullptr;
void* g_roundFakeStack = nullptr;

void StartSwitch(void** fakeStackSave, const void* bottom, size_t size) {
#if defined(BELVANTINE_ASAN_FIBERS)
  __sanitizer_start_switch_fiber(fakeStackSave, bottom, size);
#else
  (void)fakeStackSave, (void)bottom, (void)size;
#endif
}

void FinishSwitch(void* fakeStackSave, const void** bottomOld, size_t* sizeOld) {
#if defined(BELVANTINE_ASAN_FIBERS)
  __sanitizer_finish_switch_fiber(fakeStackSave, bottomOld, sizeOld);
#else
  (void)fakeStackSave, (void)bottomOld, (void)sizeOld;
#endif
}

// From the round back to the host; a round that has finished never comes back.
void SwitchToHost(bool finished) {
  g_inRound = false;
  // A null save slot tells the address sanitizer that this stack's frames are finished and its
  // fake stack can be released.
  StartSwitch(finished ? nullptr : &g_roundFakeStack, g_hostStackBottom, g_hostStackSize);
  swapcontext(&g_roundContext, &g_hostContext);
  FinishSwitch(g_roundFakeStack, &g_hostStackBottom, &g_hostStackSize);
  g_inRound = true;
}

void SwitchToRound() {
  StartSwitch(&g_hostFakeStack, g_stack, kStackSize);
  swapcontext(&g_hostContext, &g_roundContext);
  FinishSwitch(g_hostFakeStack, nullptr, nullptr);
}

void RoundMain() {
  FinishSwitch(nullptr, &g_hostStackBottom, &g_hostStackSize);
  g_inRound = true;
  CUiContext::Get().Pump(0);
  SwitchToHost(true);
}

bool EnsureStack() {
  if (g_stack != nullptr) return true;
  void* stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED) return false;
  // The mapping is kept for later rounds; after a failure g_stack stays null, so the next round
  // tries again.
  g_stack = stack;
  return true;
}

}  // namespace

namespace UiFiber {

void RunRound() {
  // Already on the round's stack (a handler that pumps), or no stack to be had: a plain round.
  if (g_inRound || (!g_suspended && !EnsureStack())) {
    CUiContext::Get().Pump(0);
    return;
  }
  if (!g_suspended) {
    // Only a new round builds its context; a suspended one must keep the context saved when it
    // yielded.
    if (getcontext(&g_roundContext) != 0) {
      CUiContext::Get().Pump(0);
      return;
    }
    g_roundContext.uc_stack.ss_sp = g_stack;
    g_roundContext.uc_stack.ss_size = kStackSize;
    // With no linked context, returning from RoundMain would end the thread, so it leaves through
    // SwitchToHost instead.
    g_roundContext.uc_link = nullptr;
    makecontext(&g_roundContext, &RoundMain, 0);
  }
  // Cleared before the switch, so afterwards it is true only if the round yielded again.
  g_suspended = false;
  SwitchToRound();
}

bool YieldToHost() {
  if (!g_inRound) return false;
  g_suspended = true;
  SwitchToHost(false);
  return true;
}

bool InRound() { return g_inRound; }
bool ModalWaiting() { return g_suspended && g_modalDepth > 0; }
void EnterModal() { ++g_modalDepth; }
void LeaveModal() {
  if (g_modalDepth > 0) --g_modalDepth;
}
bool Abandoning() { return g_abandoning; }

void Unwind() {
  if (g_inRound) return;
  g_abandoning = true;
  // Each pass resumes the round with Abandoning true, so nested modal loops can end one after
  // another; the limit stops a loop that keeps yielding from hanging the close.
  for (int i = 0; i < kMaxUnwindRounds && g_suspended; ++i) RunRound();
  g_abandoning = false;
}

}  // namespace UiFiber
