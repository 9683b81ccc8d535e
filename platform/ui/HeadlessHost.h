#pragma once
#include <functional>
#include <string>

#include "platform/ui/UiHost.h"

// The back end without a display: a surface in memory. Tests drive its input
// and read its pixels; the idle hook, when set, is how input reaches a modal
// loop (it runs once per round); without one a modal loop ends at once with
// its fallback result, since no one could ever answer it.
class CHeadlessHost : public CUiHost {
 public:
  CHeadlessHost(int width, int height) : CUiHost(width, height) {}
  void SetIdleHook(std::function<void(CHeadlessHost&)> hook) { m_hook = std::move(hook); }
  bool ReadEvents(int timeoutMs) override;
  // Pumps until nothing is posted (bounded, so a window that posts to itself cannot hang a test).
  void Pump(int rounds = 8);
  bool SavePng(const std::string& path) { return WriteSurfacePng(Surface(), path); }
  static bool WriteSurfacePng(const CSurface& surface, const std::string& path);

 private:
  std::function<void(CHeadlessHost&)> m_hook;
};
