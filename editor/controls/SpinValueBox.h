#pragma once
#include <string>

#include "editor/controls/SkinControl.h"
#include "editor/controls/SkinFonts.h"

class CSkinImageList;
struct LayoutRecord;

// One arrow of a selector: its image list and where it sits.
struct SelectorArrow {
  int bitmapId;
  int frameCount;
  int frameWidth;
  int frameHeight;
  COLORREF keyColour;
  int x;
  int y;
};

// A row of the selector style table: increment arrow, decrement arrow, the
// text's font, size and place, and the control's size.
struct SelectorStyle {
  SelectorArrow increment;
  SelectorArrow decrement;
  bool bitmapFont;
  int fontCode;
  int textWidth;
  int textHeight;
  int textX;
  int textY;
  int width;
  int height;
};

// Rows by code 1000..1005 (1000 is empty); null for any other code.
const SelectorStyle* SelectorStyleForCode(int code);

// A value shown as text with a down and an up arrow that step it by one.
class CSpinValueBox : public CSkinControl {
 public:
  void Init(ParamId id, int x, int y, int min, int max, const SelectorStyle& style);
  bool Create(CSkinPanel* owner) override;
  void Refresh() override;
  void Draw(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

  virtual int GetParamValue();
  virtual std::string GetText();
  virtual void SetParamValue(int value);

  int GetCurrent() const { return m_current; }
  bool IsIncrementPressed() const { return m_incrementPressed; }
  bool IsDecrementPressed() const { return m_decrementPressed; }
  const CRect& IncrementRect() const { return m_incrementRect; }
  const CRect& DecrementRect() const { return m_decrementRect; }
  const CRect& TextRect() const { return m_textRect; }
  // The text the control draws.
  virtual std::string ShownText() const { return GetWindowText(); }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  // A press on the text (not on an arrow).
  virtual void OnTextDown(CPoint) {}
  virtual UINT TextFormat() const { return DT_SINGLELINE | DT_VCENTER | DT_CENTER; }
  void TakeText();

  CSkinImageList* m_incrementImages = nullptr;
  CSkinImageList* m_decrementImages = nullptr;
  CRect m_incrementRect;
  CRect m_decrementRect;
  CRect m_textRect;
  bool m_incrementPressed = false;
  bool m_decrementPressed = false;
  int m_current = 0;
  int m_min = 0;
  int m_max = 0;
  CBitmapFont m_bitmapFont;
  CSkinFont m_font;
  bool m_useBitmapFont = false;
};

// The owner panel's current part, 0..15, shown as 01..16.
class CPartSelector : public CSpinValueBox {
 public:
  static constexpr UINT kPartMenu = 267;
  static constexpr UINT kFirstPartCommand = 32781;
  void Refresh() override;
  void SetParamValue(int value) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::string ShownText() const override;

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnTextDown(CPoint point) override;
  UINT TextFormat() const override { return DT_SINGLELINE | DT_BOTTOM | DT_CENTER; }
  int OwnerPart() const;
};

// The owner panel's current rhythm key, shown as its label.
class CRhythmKeySelector : public CSpinValueBox {
 public:
  static constexpr UINT kFirstKeyCommand = 1000;
  void Refresh() override;
  void SetParamValue(int value) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnTextDown(CPoint point) override;
  UINT TextFormat() const override { return DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS; }
  int OwnerKey() const;
  void TakeLabel();
};

// The factory's maker for the codes 1001..1005.
CSkinControl* MakeSelector(const LayoutRecord& record);
