#pragma once
#include "editor/controls/RangeControl.h"

class CSkinBitmap;
struct LayoutRecord;

// A row of the slider style table: track and thumb, and where the thumb's
// top-left lies at the minimum and at the maximum.
struct SliderStyle {
  int trackBitmapId;
  int trackWidth;
  int trackHeight;
  int thumbBitmapId;
  int thumbWidth;
  int thumbHeight;
  POINT atMin;
  POINT atMax;
  bool vertical;
  COLORREF keyColour;
};

// Rows by code 300..302 (300 is empty); null for any other code.
const SliderStyle* SliderStyleForCode(int code);

// The slider's track with its colour-keyed thumb.
class CSliderTrack {
 public:
  void Init(const SliderStyle& style);
  // The track, then the thumb at its position along the axis.
  void Draw(CDC* dc, int along);
  // The thumb's position along the axis for a value of min..max, steps being max - min.
  int ThumbPosition(int value, int min, int steps) const;
  // The value for a thumb position along the axis: beyond an end the end's value.
  int ValueAt(int along, int min, int max) const;
  // The thumb's coordinate along the axis of a top-left point.
  int Along(CPoint topLeft) const { return m_vertical ? topLeft.y : topLeft.x; }

  CSkinBitmap* Track() const { return m_track; }
  const CRect& ThumbRect() const { return m_thumbRect; }
  bool IsVertical() const { return m_vertical; }

 private:
  int AlongAtMin() const { return m_vertical ? m_atMin.y : m_atMin.x; }
  int AlongAtMax() const { return m_vertical ? m_atMax.y : m_atMax.x; }

  CSkinBitmap* m_track = nullptr;
  CSkinBitmap* m_thumb = nullptr;
  int m_thumbWidth = 0;
  int m_thumbHeight = 0;
  bool m_vertical = false;
  CPoint m_atMin;
  CPoint m_atMax;
  COLORREF m_keyColour = RGB(0, 0, 255);
  CRect m_thumbRect;
};

// A fader whose thumb is dragged along its track and stepped with the wheel.
// It writes with the write identifier and moves when the model's change comes back.
class CSkinSlider : public CRangeControl {
 public:
  void Init(ParamId id, const SliderStyle& style, int x, int y, int min, int max);
  bool Create(CSkinPanel* owner) override;
  void Draw(CDC* dc) override;
  void SetParamValue(int value) override;

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

  const CSliderTrack& GetTrack() const { return m_track; }

 private:
  int AxisCursor() const { return m_track.IsVertical() ? IDC_SIZENS : IDC_SIZEWE; }
  // The value a drag step to this thumb top-left asks for.
  int DraggedValue(UINT flags, CPoint thumbTopLeft) const;

  int m_steps = 1;
  CSliderTrack m_track;
  CPoint m_grabOffset;
  CPoint m_lastThumb;
};

CSkinControl* MakeSlider(const LayoutRecord& record);
