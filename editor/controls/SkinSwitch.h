#pragma once
#include "editor/controls/SkinControl.h"

class CSkinFilmstrip;

// A row of the switch style table: one filmstrip frame per position, the
// switch's size and the areas that choose each position (none: the switch
// only shows its value and hands clicks to its panel).
struct SwitchStyle {
  int bitmapId;
  int positionCount;
  int width;
  int height;
  const RECT* hotspots;
  COLORREF keyColour;
  bool transparent;
};

// Rows by code 900..923 (900 is empty); null for any other code.
const SwitchStyle* SwitchStyleForCode(int code);

// A multi-position switch showing frame (value - min) of its filmstrip.
class CSkinSwitch : public CSkinControl {
 public:
  void Init(ParamId id, int x, int y, int min, int max, const SwitchStyle& style);
  bool Create(CSkinPanel* owner) override;
  void Refresh() override;
  void Draw(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }

  virtual void SetParamValue(int value);
  // The model's value clamped to min..max.
  virtual int GetParamValue();

  int GetValue() const { return m_value; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;

  int m_value = 0;
  int m_min = 0;
  int m_max = 0;
  CSkinFilmstrip* m_filmstrip = nullptr;
  const RECT* m_hotspots = nullptr;
  int m_positionCount = 0;
  COLORREF m_keyColour = RGB(0, 0, 255);
  bool m_transparent = false;
};

// A switch whose value belongs to its panel: a choice is posted to the panel,
// which shows the position it takes with SetValue.
class CLocalSwitch : public CSkinSwitch {
 public:
  void Refresh() override {}
  int GetParamValue() override { return 0; }
  void SetValue(int value) override;
  void SetParamValue(int value) override;
};
