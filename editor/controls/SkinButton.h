#pragma once
#include "editor/controls/SkinControl.h"

class CSkinImageList;

// A row of the button style table: the image list and the button's size.
struct ButtonStyle {
  int bitmapId;
  int frameCount;
  int frameWidth;
  int frameHeight;
  COLORREF keyColour;
};

// Rows by code 400..429 (400 is empty); null for any other code.
const ButtonStyle* ButtonStyleForCode(int code);

// A push button: shows frame 1 while pressed and sends the value 1 once per
// click completed inside it.
class CSkinButton : public CSkinControl {
 public:
  void Init(ParamId id, int x, int y, const ButtonStyle& style);
  bool Create(CSkinPanel* owner) override;
  void Draw(CDC* dc) override;
  void SetValue(int value) override;
  void Refresh() override;

  virtual void SetParamValue(int value);
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  virtual int GetParamValue();

  int GetFrame() const { return m_frame; }
  bool IsPressed() const { return m_pressed; }

 protected:
  // Pressed, the mouse captured and the focus taken.
  void Press();
  // The capture released, not pressed.
  void ReleasePress();
  void ShowFrame(int frame, bool erase = true);

  bool m_pressed = false;
  int m_stateCount = 0;
  int m_frame = 0;
  COLORREF m_keyColour = RGB(0, 0, 255);
  CSkinImageList* m_images = nullptr;
};
