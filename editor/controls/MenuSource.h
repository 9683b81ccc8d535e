#pragma once

class CSkinControl;

// What a panel lends its controls for the tone menus. The base pops nothing;
// the editor's tone menu fills both in.
class CMenuSource {
 public:
  virtual ~CMenuSource() = default;
  virtual void OnReservedHook(int) {}
  // The menu of every tone; the choice comes back to the control as a command.
  virtual void PopupToneMenu(CSkinControl* /*control*/, int /*screenX*/, int /*screenY*/, int /*part*/) {}
  // The slots of one user bank, for storing into.
  virtual bool PopupUserToneMenu(CSkinControl* /*control*/, int /*screenX*/, int /*screenY*/, int /*part*/) {
    return false;
  }

  bool NeedsRebuild() const { return m_rebuild; }
  void SetNeedsRebuild(bool rebuild) { m_rebuild = rebuild; }

 protected:
  bool m_rebuild = true;
};
