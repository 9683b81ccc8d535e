/*
 * Counts the steps of a load and passes each show, step and close to the installed observer or,
 * without one, to standard error. The observer is one process-wide atomic pointer, loaded afresh
 * by each call, so a swap in mid-load redirects the remaining calls. It is not owned here and must
 * outlive its installation.
 */
#include "platform/LoadingWindow.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<ILoadingWindowObserver*> g_observer{nullptr};
}

ILoadingWindowObserver* SetLoadingWindowObserver(ILoadingWindowObserver* observer) {
  return g_observer.exchange(observer);
}

void CLoadingWindow::Show(const std::string& caption, uint32_t steps) {
  m_shown = true;
  m_range = steps;
  m_steps = 0;
  if (ILoadingWindowObserver* observer = g_observer.load()) {
    observer->OnShow(caption, steps);
    return;
  }
  WriteLoadingShow(caption);
}

void CLoadingWindow::Step() {
  ++m_steps;
  // Multiplied in 64 bits so large counts cannot wrap: step 3 of 8 gives 300 / 8 = 37. A range of
  // 0 skips the division.
  uint64_t percent = m_range == 0 ? 100 : static_cast<uint64_t>(m_steps) * 100 / m_range;
  if (percent > 100) percent = 100;
  if (ILoadingWindowObserver* observer = g_observer.load()) {
    observer->OnStep(m_steps, static_cast<uint32_t>(percent));
    return;
  }
  WriteLoadingStep(static_cast<uint32_t>(percent));
}

void CLoadingWindow::Close() {
  // The destructor calls this too; the flag keeps an explicit Close from being reported twice.
  if (!m_shown) return;
  m_shown = false;
  if (ILoadingWindowObserver* observer = g_observer.load()) {
    observer->OnClose();
    return;
  }
  WriteLoadingClose();
}

namespace {
// A host that asked for quiet (BELVANTINE_QUIET set and not "0") keeps
// standard error for errors: the progress is left out.
bool ProgressWanted() {
  const char* quiet = std::getenv("BELVANTINE_QUIET");
  return quiet == nullptr || std::strcmp(quiet, "0") == 0;
}
}  // namespace

void WriteLoadingShow(const std::string& caption) {
  if (ProgressWanted()) std::fprintf(stderr, "%s\n", caption.c_str());
}
void WriteLoadingStep(uint32_t percent) {
  // The carriage return lets the next percentage overwrite this one.
  if (ProgressWanted()) std::fprintf(stderr, "%3u%%\r", static_cast<unsigned>(percent));
}
void WriteLoadingClose() {
  if (ProgressWanted()) std::fprintf(stderr, "\n");
}
