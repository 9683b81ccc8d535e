#pragma once
#include "editor/SkinPanel.h"
#include "editor/controls/SkinFonts.h"

// Shows the product's names from the registry and four fixed texts over its
// face. While it is open it holds the mouse and its owner keeps every other
// window disabled; only its close button ends it.
class CAboutPanel : public CSkinPanel {
 public:
  CAboutPanel();
  ~CAboutPanel() override;

  bool CreateControls(const LayoutHeader* header) override;
  // Opens the panel; false when it is open already.
  bool Open(CWnd* parent, CSynthModel* model);
  void Draw(CDC* dc) override;
  void OnParameterChanged(int32_t) override {}
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT, CPoint) override {}
  BOOL OnMouseWheel(UINT, short, CPoint) override { return 1; }

  COLORREF GetTextColour() const { return m_textColour; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnDestroy() override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;

 private:
  COLORREF m_textColour = RGB(0xF2, 0xF2, 0xF2);
  CSkinFont m_font;
};
