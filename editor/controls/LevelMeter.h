#pragma once
#include <cstdint>

#include "editor/controls/SkinControl.h"

class CSkinImageList;
struct LayoutRecord;

// A row of the meter style table: the bar's image list (frame 1 fully lit),
// its size, its axis and the bar's pixel at the minimum and at the maximum.
struct MeterStyle {
  int bitmapId;
  int width;
  int height;
  bool vertical;
  int pixelAtMin;
  int pixelAtMax;
  COLORREF keyColour;
};

// Rows by code 1100..1102 (1100 is empty); null for any other code.
const MeterStyle* MeterStyleForCode(int code);

// A bar meter fed by the tick: it jumps up to a new level at once and falls
// back by at most its whole range in 1500 ms. It draws at once through a
// window context, and only when the shown level changed.
class CLevelMeter : public CSkinControl {
 public:
  CLevelMeter();
  void Init(ParamId id, int x, int y, int min, int max, const MeterStyle& style);
  bool Create(CSkinPanel* owner) override;
  void SetValue(int value) override;
  void Draw(CDC* dc) override;
  // Meters take no controller assignment.
  void OnRButtonDown(UINT, CPoint) override { Default(); }

  int GetShown() const { return m_shown; }
  bool IsLit() const { return m_lit; }
  // Where the lit part of the bar ends (vertical: its top row; horizontal: its width).
  int LitEdge() const;

 private:
  void DrawNow();

  int m_min = 0;
  int m_max = 0;
  int m_shown = 0;
  float m_fallPerMs = 0.0f;
  uint32_t m_lastUpdate = 0;
  bool m_lit = false;
  CSkinImageList* m_images = nullptr;
  bool m_vertical = false;
  int m_pixelAtMin = 0;
  int m_pixelAtMax = 0;
};

CSkinControl* MakeLevelMeter(const LayoutRecord& record);
