#pragma once
#include "common/MidiListener.h"
#include "editor/ControlContainer.h"
#include "platform/ui/Wnd.h"

class CMenuSource;
class CSkinBitmap;
class CSynthModel;
class CTabbedPanel;
struct LayoutRecord;

// The editor's private notification codes (first parameter of WM_EDITOR_NOTIFY).
enum : WPARAM {
  NOTIFY_PARAM_CHANGED = 1025,
  NOTIFY_TICK = 1027,
  NOTIFY_PART_SWITCHED = 1031,
};

// A child window drawn from one skin bitmap and filled with skinned controls
// from a layout table. While its window exists it listens to the model; the
// listener only posts, and the refresh runs on the user-interface thread.
class CSkinPanel : public CWnd, public CControlContainer, public IMidiListener {
 public:
  using CWnd::Create;
  CSkinPanel() = default;
  ~CSkinPanel() override;

  virtual bool Create(CWnd* parent, CSynthModel* model, int x, int y);
  virtual void OnTick() {}
  virtual void Close();
  virtual void Draw(CDC* dc);
  virtual CMenuSource* GetMenuSource() const { return m_menuSource; }
  virtual void SetMenuSource(CMenuSource* source) { m_menuSource = source; }
  virtual void SelectPart(int) {}
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnNcLButtonDown(UINT hitTest, CPoint point) override;

  void OnParameterChanged(int32_t paramId) override;
  void CreateWindows() override;

  int GetWindowId() const { return m_windowId; }
  int GetBackgroundId() const { return m_backgroundId; }
  CSkinBitmap* GetBackground() const { return m_background; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  CSynthModel* GetModel() const { return m_model; }
  CWnd* GetParentWindow() const { return m_parentWindow; }
  CPoint GetRememberedPosition() const { return CPoint(m_posX, m_posY); }
  bool IsMovable() const { return m_movable; }
  bool IsOpen() const { return GetSafeHwnd() != nullptr; }
  void DestroyIfOpen();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnPaint() override;
  void OnDestroy() override;
  // WM_EDITOR_NOTIFY on the user-interface thread.
  virtual void OnEditorNotify(WPARAM wParam, LPARAM lParam);

  // The common factory: destroys the window (unless a page is swapped inside
  // it) and the controls, takes the header's id and face, and makes one
  // control per record in table order with MakeControl. Panels call it from
  // their CreateControls.
  bool BuildControls(const LayoutHeader* header, bool destroyWindow = true);
  // The control a record stands for; null skips the record. The default
  // takes the class the type code names.
  virtual CSkinControl* MakeControl(const LayoutRecord& record);
  // The embedded paged panel that page-set records configure, if any.
  virtual CTabbedPanel* GetPagedPanel() { return nullptr; }
  void SetLayoutFace(int windowId, int bitmapId);

  int m_windowId = 0;
  int m_backgroundId = 0;
  CSkinBitmap* m_background = nullptr;
  int m_width = 0;
  int m_height = 0;
  CSynthModel* m_model = nullptr;
  CWnd* m_parentWindow = nullptr;
  int m_posX = 0;
  int m_posY = 0;
  bool m_movable = false;
  CMenuSource* m_menuSource = nullptr;
};
