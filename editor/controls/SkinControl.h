#pragma once
#include "common/ParamId.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

class CSkinPanel;
class CSynthModel;

// A popup with one item per host parameter slot, the bound one checked.
class CAssignPopupMenu : public CMenu {
 public:
  void Build(CSynthModel* model, ParamId id);
  void Popup(int x, int y, CWnd* window);
};

// A small child window of a panel that shows or changes one parameter. The
// stored identifier is the one of the layout record; the live one puts the
// owner's current part and sub-index into it.
class CSkinControl : public CWnd {
 public:
  using CWnd::Create;
  // What runs the controller assignment dialog for a parameter: the modal
  // "Control Change Assign" dialog, unless a test puts another in its place
  // (nullptr puts the dialog back).
  using AssignDialogRunner = void (*)(CSynthModel* model, ParamId id, CWnd* parent);
  static void SetAssignDialogRunner(AssignDialogRunner runner);

  CSkinControl() = default;

  virtual bool Create(CSkinPanel* owner);
  virtual void OnReservedHook(int) {}
  // A value pushed by the panel (meters, lamps, counters).
  virtual void SetValue(int) {}
  // Re-reads the value from the model and redraws when it changed.
  virtual void Refresh() {}
  virtual void Draw(CDC* dc) = 0;
  virtual CSkinPanel* GetOwner() const { return m_owner; }
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnPaint() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  ParamId GetStoredParamId() const { return m_id; }
  ParamId GetLiveParamId() const;
  // The identifier buttons and switches write with.
  virtual ParamId GetWriteParamId() const;
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int X() const { return m_x; }
  int Y() const { return m_y; }

 protected:
  // The child window at the control's place, its id the stored identifier.
  bool CreateControlWindow(CSkinPanel* owner, DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
  CSynthModel* Model() const;
  // The model's value for the live identifier; 0 without a model.
  int ReadLiveValue() const;
  bool Contains(CPoint point) const { return CRect(0, 0, m_width, m_height).PtInRect(point); }

  ParamId m_id = static_cast<ParamId>(-1);
  int m_width = 0;
  int m_height = 0;
  int m_x = 0;
  int m_y = 0;
  CSkinPanel* m_owner = nullptr;
};
