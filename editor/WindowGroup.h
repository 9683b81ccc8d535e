#pragma once
#include <vector>

class CSkinPanel;
class CWnd;

// The panel windows of one main window, of which at most one can be made
// exclusive: it alone stays enabled, with every other member and the owner's
// controls disabled until it ends.
class CWindowGroup {
 public:
  explicit CWindowGroup(CSkinPanel* owner) : m_owner(owner) {}

  bool Add(CWnd* window);
  bool Remove(CWnd* window);
  bool BeginExclusive(CWnd* window);
  bool EndExclusive(CWnd* window);
  // Enables or disables the window of every control of the panel.
  static bool EnableControls(CSkinPanel* panel, bool enable);

  CWnd* GetExclusive() const { return m_exclusive; }
  bool Contains(const CWnd* window) const;

 private:
  void EnableOthers(const CWnd* except, bool enable);

  std::vector<CWnd*> m_windows;
  CSkinPanel* m_owner;
  CWnd* m_exclusive = nullptr;
};
