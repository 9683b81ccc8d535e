#include "platform/ui/UiFiber.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <memory>
#include <vector>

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
// Reserved, not committed: a stack costs only the pages it touches.
constexpr size_t kStackSize = size_t{8} << 20;
// Each waiting modal loop holds one; past this many a round runs on the host's own stack.
constexpr size_t kMaxFibers = 32;
constexpr int kMaxUnwindRounds = 1000;

struct Fiber {
  ucontext_t context{};
  void* stack = nullptr;
  bool busy = false;       // a round runs on it and has not finished
  bool suspended = false;  // its modal loop waits for a later round
  bool finished = false;
  int modalDepth = 0;
  const CUiHost* modalHost = nullptr;
  void* fakeStack = nullptr;  // the address sanitizer's frames of this stack while it waits
};

ucontext_t g_hostContext;
std::vector<std::unique_ptr<Fiber>> g_fibers;
Fiber* g_current = nullptr;
// The host whose editor is closing (all hosts with g_closingAll), while Unwind runs.
const CUiHost* g_closing = nullptr;
bool g_closingAll = false;
// The host thread's stack, as the address sanitizer reports it when a round starts.
const void* g_hostStackBottom = nullptr;
size_t g_hostStackSize = 0;
void* g_hostFakeStack = nullptr;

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

// From a round back to the host; a round that has finished is never resumed.
void SwitchToHost(Fiber* self) {
  StartSwitch(self->finished ? nullptr : &self->fakeStack, g_hostStackBottom, g_hostStackSize);
  swapcontext(&self->context, &g_hostContext);
  FinishSwitch(self->fakeStack, &g_hostStackBottom, &g_hostStackSize);
}

// Runs the round on its stack until it waits or finishes.
void Resume(Fiber* fiber) {
  g_current = fiber;
  fiber->suspended = false;
  StartSwitch(&g_hostFakeStack, fiber->stack, kStackSize);
  swapcontext(&g_hostContext, &fiber->context);
  FinishSwitch(g_hostFakeStack, nullptr, nullptr);
  g_current = nullptr;
  if (!fiber->finished) return;
  fiber->busy = false;
  fiber->finished = false;
  fiber->modalDepth = 0;
  fiber->modalHost = nullptr;
}

void RoundMain() {
  Fiber* self = g_current;
  FinishSwitch(nullptr, &g_hostStackBottom, &g_hostStackSize);
  CUiContext::Get().Pump(0);
  self->finished = true;
  SwitchToHost(self);
}

Fiber* FreeFiber() {
  for (const auto& fiber : g_fibers) {
    if (!fiber->busy) return fiber.get();
  }
  if (g_fibers.size() >= kMaxFibers) return nullptr;
  void* stack = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED) return nullptr;
  auto fiber = std::make_unique<Fiber>();
  fiber->stack = stack;
  g_fibers.push_back(std::move(fiber));
  return g_fibers.back().get();
}

// A new round on a stack of its own; false when none can be had.
bool StartRound() {
  Fiber* fiber = FreeFiber();
  if (fiber == nullptr || getcontext(&fiber->context) != 0) return false;
  fiber->context.uc_stack.ss_sp = fiber->stack;
  fiber->context.uc_stack.ss_size = kStackSize;
  fiber->context.uc_link = nullptr;
  makecontext(&fiber->context, &RoundMain, 0);
  fiber->busy = true;
  Resume(fiber);
  return true;
}

std::vector<Fiber*> Waiting() {
  std::vector<Fiber*> waiting;
  for (const auto& fiber : g_fibers) {
    if (fiber->busy && fiber->suspended) waiting.push_back(fiber.get());
  }
  return waiting;
}

}  // namespace

namespace UiFiber {

void RunRound() {
  // Already on a round's stack (a handler that pumps): a plain round.
  if (g_current != nullptr) {
    CUiContext::Get().Pump(0);
    return;
  }
  // Input first: it may bring the answer a waiting loop needs.
  if (!StartRound()) CUiContext::Get().Pump(0);
  bool ended = false;
  for (Fiber* fiber : Waiting()) {
    Resume(fiber);
    ended = ended || !fiber->busy;
  }
  // A loop that ended changed what shows: drawn now, not at the next idle call.
  if (ended && !StartRound()) CUiContext::Get().Pump(0);
}

bool YieldToHost() {
  Fiber* self = g_current;
  if (self == nullptr) return false;
  self->suspended = true;
  SwitchToHost(self);
  return true;
}

bool InRound() { return g_current != nullptr; }

bool ModalWaiting(const CUiHost* host) {
  for (const auto& fiber : g_fibers) {
    if (fiber->busy && fiber->suspended && fiber->modalDepth > 0 && (host == nullptr || fiber->modalHost == host)) {
      return true;
    }
  }
  return false;
}

void EnterModal(const CUiHost* host) {
  if (g_current == nullptr) return;
  if (g_current->modalDepth++ == 0) g_current->modalHost = host;
}

void LeaveModal() {
  if (g_current == nullptr || g_current->modalDepth == 0) return;
  if (--g_current->modalDepth == 0) g_current->modalHost = nullptr;
}

bool Abandoning(const CUiHost* host) { return g_closingAll || (g_closing != nullptr && host == g_closing); }

void Unwind(const CUiHost* host) {
  if (g_current != nullptr) return;
  g_closing = host;
  g_closingAll = host == nullptr;
  for (int i = 0; i < kMaxUnwindRounds; ++i) {
    Fiber* next = nullptr;
    for (Fiber* fiber : Waiting()) {
      if (fiber->modalDepth > 0 && (host == nullptr || fiber->modalHost == host)) next = fiber;
    }
    if (next == nullptr) break;
    Resume(next);
  }
  g_closing = nullptr;
  g_closingAll = false;
}

}  // namespace UiFiber
