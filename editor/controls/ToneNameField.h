#pragma once
#include <string>

#include "editor/controls/SkinControl.h"
#include "editor/controls/SkinFonts.h"

struct LayoutRecord;

// A row of the tone name table: the font (a bitmap font code, else a GDI
// font code), the text rectangle (also the control's size), and a flag that
// turns the font upright and renaming off.
struct ToneNameStyle {
  int bitmapFont;
  int gdiFont;
  RECT text;
  int flags;
};

// Null for any code but 701.
const ToneNameStyle* ToneNameStyleForCode(int code);

// The name of a part's tone: a click pops the tone menu once the double-click
// time has passed, a double-click renames the tone and the wheel steps it.
class CToneNameField : public CSkinControl {
 public:
  void Init(ParamId id, int x, int y, const ToneNameStyle& style);
  bool Create(CSkinPanel* owner) override;
  void Refresh() override;
  void Draw(CDC* dc) override;
  bool CanRename() const { return m_renameEnabled; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT, CPoint) override {}
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ReadName();
  // The owner's part, or the stored identifier's when the owner shows none.
  uint32_t TargetPart() const;
  void SetPartParam(uint32_t number, int32_t value);

  CSkinFont m_font;
  CBitmapFont m_bitmapFont;
  bool m_useBitmapFont = false;
  CRect m_textRect;
  bool m_renameEnabled = true;
  CPoint m_clickPoint;
};

CSkinControl* MakeToneNameField(const LayoutRecord& record);
