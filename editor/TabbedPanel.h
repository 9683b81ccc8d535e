#pragma once
#include "editor/SkinPanel.h"

// A panel with pages chosen by tabs on its face; choosing another tab
// rebuilds the panel's controls and window from that page's layout.
class CTabbedPanel : public CSkinPanel {
 public:
  ~CTabbedPanel() override;

  // Keeps the page set and opens at (x, y).
  void SetPages(int count, const RECT* tabs, const LayoutHeader* pages, int x, int y);
  // Null for an index out of range.
  const LayoutHeader* GetPageLayout(int index) const;
  // The first tab holding the point, -1 for none.
  int HitTab(CPoint point) const;
  bool CreatePage(CWnd* parent, CSynthModel* model, int index);
  void OnLButtonDown(UINT flags, CPoint point) override;

  int GetPageCount() const { return m_pageCount; }
  int GetCurrentPage() const { return m_currentPage; }

 protected:
  void OnDestroy() override;

  int m_pageCount = 0;
  int m_currentPage = 0;
  const LayoutHeader* m_pages = nullptr;
  const RECT* m_tabs = nullptr;
};
