#pragma once
#include "editor/controls/SkinControl.h"

// What knobs and sliders share: a value between min and max that follows the
// model, and one step per wheel message.
class CRangeControl : public CSkinControl {
 public:
  void Refresh() override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  // Ends a drag: the arrow cursor back and the capture released.
  void OnLButtonUp(UINT flags, CPoint point) override;

  // Clamped to min..max, then written to the model.
  virtual void SetParamValue(int value) = 0;
  // The model's value clamped to min..max.
  virtual int GetParamValue();

  int GetValue() const { return m_value; }
  int GetMin() const { return m_min; }
  int GetMax() const { return m_max; }
  bool IsDragging() const { return m_dragging; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  // Dragging with the mouse captured and the cursor of the drag's axis.
  void BeginDrag(int cursorId);
  // Called whenever the shown value is set anew.
  virtual void OnValueShown() {}
  // Keeps the range with min <= max.
  void SetRange(int min, int max);
  int Clamp(int value) const;
  void WriteParam(ParamId id, int value);
  // True while the editor's window is the active one, so hovering may take the focus.
  bool IsEditorActive() const;
  static void ShowCursor(int cursorId);

  int m_min = 0;
  int m_max = 0;
  int m_value = 0;
  bool m_dragging = false;
};
