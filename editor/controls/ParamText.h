#pragma once
#include <string>

#include "editor/controls/SkinControl.h"
#include "editor/controls/SkinFonts.h"

struct LayoutRecord;

// A row of the text style table: the font (a bitmap font code or a GDI font
// code) and the control's size.
struct TextStyle {
  bool bitmapFont;
  int fontCode;
  int width;
  int height;
};

// Rows by code 800..806 (800 is empty); null for any other code.
const TextStyle* TextStyleForCode(int code);
// The GDI text format the layout codes 801..806 draw with.
UINT TextFormatForCode(int code);

// The model's text for a parameter; empty without a model or a text.
std::string ReadParamText(CSynthModel* model, ParamId id);

// The owner panel's face under the control's rectangle.
void DrawPanelFace(CSkinControl* control, CDC* dc);

// A parameter shown as the model's text for it.
class CParamText : public CSkinControl {
 public:
  void Init(ParamId id, int x, int y, const TextStyle& style, UINT format);
  bool Create(CSkinPanel* owner) override;
  void Refresh() override;
  void Draw(CDC* dc) override;
  // Takes the model's text; an empty text leaves the shown one alone.
  bool UpdateText();

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  // The window text shown in "%3d" form.
  void ShowNumber(int value);

  CBitmapFont m_bitmapFont;
  CSkinFont m_font;
  bool m_useBitmapFont = false;
  CRect m_textRect;
  UINT m_format = 0;
};

// A parameter text that opens a value entry on double-click.
class CParamValueText : public CParamText {
 public:
  void SetRange(int min, int max);
  void Refresh() override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  int GetValue() const { return m_value; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void ReadValue();

  int m_min = 0;
  int m_max = 0;
  int m_value = 0;
};

// A number the panel pushes.
class CPushedValueText : public CParamText {
 public:
  void SetValue(int value) override { ShowNumber(value); }
};

// The peak voice count; a double-click starts the count again.
class CCountDisplay : public CParamText {
 public:
  void SetValue(int value) override { ShowNumber(value); }
  void Refresh() override { Invalidate(0); }
  void OnLButtonDblClk(UINT flags, CPoint point) override;

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void ResetCount();
};

// The factory's maker for the codes 801..806.
CSkinControl* MakeTextControl(const LayoutRecord& record);
