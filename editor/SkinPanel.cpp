/*
 * Gives panels their shared life cycle: build controls from a layout, create the window, listen to
 * the model, refresh and tear down. Controls can be built before any window exists; Create then
 * leads to OnCreate, which makes their windows and subscribes. Model changes are posted as
 * WM_EDITOR_NOTIFY and come back through WindowProc to OnEditorNotify. OnDestroy unsubscribes and
 * remembers where a movable panel stood.
 */
#include "editor/SkinPanel.h"

#include "controller/model/SynthModel.h"
#include "editor/ControlFactory.h"
#include "editor/Layout.h"
#include "editor/TabbedPanel.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinControl.h"

CSkinPanel::~CSkinPanel() {
  // While this is still a panel, so that its own WM_DESTROY unsubscribes it.
  DestroyIfOpen();
  DestroyControls();
}

void CSkinPanel::DestroyIfOpen() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

bool CSkinPanel::Create(CWnd* parent, CSynthModel* model, int x, int y) {
  // Set before CWnd::Create, because OnCreate runs inside that call and subscribes to this model.
  m_model = model;
  m_parentWindow = parent;
  const CRect rect(x, y, x + m_width, y + m_height);
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, static_cast<UINT>(m_windowId)) != 0;
}

void CSkinPanel::Close() { DestroyWindow(); }

void CSkinPanel::Draw(CDC* dc) {
  if (m_background == nullptr) return;
  m_background->Blit(dc, 0, 0, 0, 0, m_background->Width(), m_background->Height(), SRCCOPY);
}

void CSkinPanel::CreateWindows() {
  for (CSkinControl* control : m_controls) control->Create(this);
}

void CSkinPanel::OnParameterChanged(int32_t paramId) {
  PostMessage(WM_EDITOR_NOTIFY, static_cast<WPARAM>(static_cast<uint32_t>(paramId)), 0);
}

LRESULT CSkinPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_EDITOR_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
  OnEditorNotify(wParam, lParam);
  return 0;
}

void CSkinPanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam == NOTIFY_TICK) {
    OnTick();
    return;
  }
  if (wParam == NOTIFY_PART_SWITCHED) return;
  // An identifier comes in one of two forms: in lParam behind NOTIFY_PARAM_CHANGED, or as wParam
  // itself.
  const ParamId id = static_cast<ParamId>(wParam == NOTIFY_PARAM_CHANGED ? static_cast<WPARAM>(lParam) : wParam);
  if (ParamGroupOf(id) == kGroupEverything) {
    RefreshAll();
    return;
  }
  Refresh(id);
}

int CSkinPanel::OnCreate(LPCREATESTRUCT createStruct) {
  if (CWnd::OnCreate(createStruct) == -1) return -1;
  // The controls get their windows before the panel subscribes, so a notification finds them
  // ready. Returning -1 above makes Windows abandon the creation.
  CreateWindows();
  if (m_model != nullptr) m_model->AddListener(this);
  SetFocus();
  return 0;
}

void CSkinPanel::OnPaint() {
  CPaintDC dc(this);
  Draw(&dc);
}

void CSkinPanel::OnDestroy() {
  WINDOWPLACEMENT placement;
  // Read while the window still exists; the next opening can pass this position back to Create.
  if (m_movable && GetWindowPlacement(&placement)) {
    m_posX = placement.rcNormalPosition.left;
    m_posY = placement.rcNormalPosition.top;
  }
  CWnd::OnDestroy();
  if (m_model != nullptr) m_model->RemoveListener(this);
}

void CSkinPanel::OnLButtonDown(UINT, CPoint) {
  if (m_movable) BringWindowToTop();
  Default();
}

void CSkinPanel::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

LRESULT CSkinPanel::OnNcHitTest(CPoint point) {
  // Windows then drags the panel by its face as if it were a title bar. Presses there arrive as
  // non-client messages, which is why OnNcLButtonDown also raises the panel.
  if (m_movable) return HTCAPTION;
  return CWnd::OnNcHitTest(point);
}

void CSkinPanel::OnNcLButtonDown(UINT hitTest, CPoint point) {
  BringWindowToTop();
  CWnd::OnNcLButtonDown(hitTest, point);
}

void CSkinPanel::SetLayoutFace(int windowId, int bitmapId) {
  m_windowId = windowId;
  m_backgroundId = bitmapId;
  m_background = CSkinCache::GetBitmap(bitmapId);
  // The panel takes its size from the bitmap; without one it is 0 by 0.
  m_width = m_background != nullptr ? m_background->Width() : 0;
  m_height = m_background != nullptr ? m_background->Height() : 0;
}

bool CSkinPanel::BuildControls(const LayoutHeader* header, bool destroyWindow) {
  // The window goes first, since an OnDestroy handler may still use the controls. A null header
  // then leaves the panel empty and counts as success.
  if (destroyWindow) DestroyIfOpen();
  DestroyControls();
  if (header == nullptr) return true;
  SetLayoutFace(header->panelId, static_cast<int>(header->bitmapId));
  if (header->records == nullptr) return true;
  for (int32_t i = 0; i < header->recordCount; ++i) {
    const LayoutRecord& record = header->records[i];
    // A page-set record sets up the embedded paged panel and makes no control; with no paged panel
    // it is passed over.
    if (const LayoutPageSet* pages = PageSetForCode(record.type)) {
      if (CTabbedPanel* paged = GetPagedPanel()) {
        paged->SetPages(pages->pageCount, pages->tabs, pages->pages, record.x, record.y);
      }
      continue;
    }
    AddControl(MakeControl(record));
  }
  return true;
}

CSkinControl* CSkinPanel::MakeControl(const LayoutRecord& record) { return MakeLayoutControl(record); }
