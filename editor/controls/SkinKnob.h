#pragma once
#include "editor/controls/RangeControl.h"

class CSkinImageList;
struct LayoutRecord;

// A row of the knob style table: the image list of the knob's positions.
struct KnobStyle {
  int bitmapId;
  int frameCount;
  int frameWidth;
  int frameHeight;
  COLORREF keyColour;
};

// Rows by code 100..102 (100 is empty); null for any other code.
const KnobStyle* KnobStyleForCode(int code);

// A rotary knob dragged up and down with the mouse and stepped with the wheel.
// It writes with the live identifier and turns when the model's change comes back.
class CSkinKnob : public CRangeControl {
 public:
  void Init(ParamId id, int x, int y, int min, int max, const KnobStyle& style);
  bool Create(CSkinPanel* owner) override;
  void Draw(CDC* dc) override;
  void SetParamValue(int value) override;

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

  int GetFrame() const { return m_frame; }
  // The frame that shows a value: min the first, max one past the last
  // (the image list draws that as its last), between them in proportion.
  int FrameForValue(int value) const;

 protected:
  void OnValueShown() override { m_frame = FrameForValue(m_value); }

  CSkinImageList* m_images = nullptr;
  int m_frameCount = 0;
  int m_frame = 0;
  CPoint m_dragStart;
  int m_dragStartValue = 0;
};

CSkinControl* MakeKnob(const LayoutRecord& record);
