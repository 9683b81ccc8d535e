#pragma once
#include <string>

#include "editor/controls/SkinControl.h"
#include "editor/controls/SkinFonts.h"

class CSkinImageList;
struct LayoutRecord;

// A row of the popup text style table: the face's place, the text's size and
// place, and the control's size (all rows share face bitmap and font).
struct PopupTextStyle {
  int faceX;
  int faceY;
  int textWidth;
  int textHeight;
  int textX;
  int textY;
  int width;
  int height;
};

// Rows by code 1400..1403 (1400 is empty); null for any other code.
const PopupTextStyle* PopupTextStyleForCode(int code);

// A text with a button face that pops a menu wherever it is pressed.
class CPopupTextButton : public CSkinControl {
 public:
  void Init(ParamId id, int x, int y, int min, int max, const PopupTextStyle& style);
  bool Create(CSkinPanel* owner) override;
  void Refresh() override;
  void Draw(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }

  virtual void SetParamValue(int value);
  virtual int GetParamValue();
  virtual std::string GetText();
  // Shows the variant's menu at a screen point, modally.
  virtual void PopupMenu(int, int) {}

  bool IsPressed() const { return m_pressed; }
  int GetCurrent() const { return m_current; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;

  CSkinImageList* m_face = nullptr;
  CRect m_faceRect;
  CRect m_textRect;
  CSkinFont m_font;
  bool m_pressed = false;
  int m_current = 0;
  int m_min = 0;
  int m_max = 0;
};

// The scale tune panel's temperament and key choice; it writes through the
// model's temperament setter, not a parameter.
class CTemperamentButton : public CPopupTextButton {
 public:
  static constexpr UINT kTemperamentMenu = 507;
  static constexpr UINT kFirstCommand = 32835;
  static constexpr int kTemperamentCount = 8;
  static constexpr int kKeyCount = 12;

  void SetValue(int temperament) override;
  void Refresh() override;
  void SetParamValue(int) override {}
  int GetParamValue() override { return 0; }
  std::string GetText() override;
  void PopupMenu(int x, int y) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int GetTemperament() const { return m_temperament; }
  int GetKey() const { return m_key; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;

  int m_temperament = -1;
  int m_key = -1;
};

// The factory's maker for the codes 1401..1403.
CSkinControl* MakePopupTextButton(const LayoutRecord& record);
