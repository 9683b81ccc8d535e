#pragma once
#include "editor/SkinPanel.h"
#include "editor/WindowGroup.h"

// A panel that follows the panels opened inside it (by their window ids) and
// keeps them in its window group.
class CPanelHost : public CSkinPanel {
 public:
  CPanelHost() : m_group(this) {}

  virtual void OnChildCreated(int childId) = 0;
  virtual void OnChildDestroyed(int childId) = 0;

  CWindowGroup& GetWindowGroup() { return m_group; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CWindowGroup m_group;
};
