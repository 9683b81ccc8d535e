/*
 * Keeps a list of windows and lets one of them at a time shut out the rest. Windows join with Add,
 * and BeginExclusive and EndExclusive must be paired with the same window. The pointers are not
 * owned: the group never deletes a window.
 */
#include "editor/WindowGroup.h"

#include <algorithm>

#include "editor/SkinPanel.h"
#include "editor/controls/SkinControl.h"

bool CWindowGroup::Contains(const CWnd* window) const {
  return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

bool CWindowGroup::Add(CWnd* window) {
  // A window must already have been created to join, and a second Add of the same one is refused,
  // so one Remove is enough.
  if (window == nullptr || window->GetSafeHwnd() == nullptr || Contains(window)) return false;
  m_windows.push_back(window);
  return true;
}

bool CWindowGroup::Remove(CWnd* window) {
  const auto it = std::find(m_windows.begin(), m_windows.end(), window);
  if (it == m_windows.end()) return false;
  m_windows.erase(it);
  return true;
}

void CWindowGroup::EnableOthers(const CWnd* except, bool enable) {
  for (CWnd* window : m_windows) {
    if (window != except) window->EnableWindow(enable ? 1 : 0);
  }
}

bool CWindowGroup::BeginExclusive(CWnd* window) {
  // Refused while any window is exclusive, even the same one: the calls do not nest.
  if (m_exclusive != nullptr || !Contains(window) || window->GetSafeHwnd() == nullptr) return false;
  window->EnableWindow(1);
  EnableOthers(window, false);
  EnableControls(m_owner, false);
  m_exclusive = window;
  return true;
}

// Enables every other member, whatever its state was before BeginExclusive.
bool CWindowGroup::EndExclusive(CWnd* window) {
  if (window == nullptr || window != m_exclusive) return false;
  EnableOthers(window, true);
  EnableControls(m_owner, true);
  m_exclusive = nullptr;
  return true;
}

bool CWindowGroup::EnableControls(CSkinPanel* panel, bool enable) {
  if (panel == nullptr || panel->GetSafeHwnd() == nullptr) return false;
  for (CSkinControl* control : panel->Controls()) control->EnableWindow(enable ? 1 : 0);
  return true;
}
