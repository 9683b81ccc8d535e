/*
 * Shows one page at a time by rebuilding its own controls and window from that page's layout.
 * SetPages must come first, as CreatePage and HitTab depend on its table and position.
 */
#include "editor/TabbedPanel.h"

#include "editor/Layout.h"

CTabbedPanel::~CTabbedPanel() { DestroyIfOpen(); }

void CTabbedPanel::SetPages(int count, const RECT* tabs, const LayoutHeader* pages, int x, int y) {
  // A missing table gives a count of 0, so the index checks keep the null pointers from being
  // read.
  m_pageCount = tabs != nullptr && pages != nullptr && count > 0 ? count : 0;
  m_tabs = tabs;
  m_pages = pages;
  m_posX = x;
  m_posY = y;
}

const LayoutHeader* CTabbedPanel::GetPageLayout(int index) const {
  if (index < 0 || index >= m_pageCount) return nullptr;
  return &m_pages[index];
}

int CTabbedPanel::HitTab(CPoint point) const {
  for (int i = 0; i < m_pageCount; ++i) {
    if (CRect(m_tabs[i]).PtInRect(point)) return i;
  }
  return -1;
}

bool CTabbedPanel::CreatePage(CWnd* parent, CSynthModel* model, int index) {
  const LayoutHeader* page = GetPageLayout(index);
  if (page == nullptr) return false;
  m_model = model;
  m_parentWindow = parent;
  // Closes the old page's window and sets the new size, so it must precede the rectangle below.
  CreateControls(page);
  m_currentPage = index;
  const CRect rect(m_posX, m_posY, m_posX + m_width, m_posY + m_height);
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent,
                      static_cast<UINT>(page->panelId)) != 0;
}

void CTabbedPanel::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  const int tab = HitTab(point);
  if (tab >= 0 && tab != m_currentPage) {
    CreatePage(m_parentWindow, m_model, tab);
    // The window that received this click has been replaced, so nothing more is done with it.
    return;
  }
  if (m_parentWindow != nullptr) m_parentWindow->BringWindowToTop();
}

void CTabbedPanel::OnDestroy() {
  DestroyControls();
  CSkinPanel::OnDestroy();
}
