/*
 * Feeds input from a hook where a display would wait for events, and saves surfaces as PNG files.
 */
#include "platform/ui/HeadlessHost.h"

#include "platform/FileIo.h"
#include "platform/ui/PngWriter.h"
#include "platform/ui/UiContext.h"

bool CHeadlessHost::ReadEvents(int /*timeoutMs*/) {
  if (!m_hook) return false;
  // A copy, so that the hook may replace itself.
  auto hook = m_hook;
  hook(*this);
  return true;
}

void CHeadlessHost::Pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    CUiContext::Get().Pump(0);
    // Handlers may post again during a round, so it goes on until the queue is empty or the rounds
    // run out.
    if (!CUiContext::Get().HasPosted()) return;
  }
}

bool CHeadlessHost::WriteSurfacePng(const CSurface& surface, const std::string& path) {
  std::vector<uint8_t> png;
  if (!EncodePng(surface, png)) return false;
  return WriteWholeFile(path, png);
}
