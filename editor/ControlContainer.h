#pragma once
#include <vector>

#include "common/ParamId.h"

class CSkinControl;
struct LayoutHeader;

// What every panel is besides a window: the owner of its controls, in layout
// order, and the part and sub-index (rhythm key) whose parameters it shows.
class CControlContainer {
 public:
  CControlContainer() = default;
  virtual ~CControlContainer();
  CControlContainer(const CControlContainer&) = delete;
  CControlContainer& operator=(const CControlContainer&) = delete;

  // The panel's factory; the container's own builds nothing.
  virtual bool CreateControls(const LayoutHeader* header);
  // Destroys the control windows and deletes the controls.
  virtual void DestroyControls();
  virtual void RefreshAll();
  // Refreshes the controls whose stored identifier is exactly this one.
  virtual void Refresh(ParamId id);
  virtual void OnSubIndexChanged() {}
  virtual void SetPart(int part) { m_part = part; }
  virtual int GetPart() const { return m_part; }
  virtual void SetSubIndex(int subIndex) { m_subIndex = subIndex; }
  virtual int GetSubIndex() const { return m_subIndex; }
  virtual int GetExtra() const { return 0; }
  virtual void CreateWindows() = 0;

  const std::vector<CSkinControl*>& Controls() const { return m_controls; }
  // The container owns what it is given.
  void AddControl(CSkinControl* control);

 protected:
  std::vector<CSkinControl*> m_controls;
  int m_part = -1;
  int m_subIndex = -1;
};
