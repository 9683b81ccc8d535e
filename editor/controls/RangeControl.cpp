/*
 * Keeps a control's shown value in step with the model and within its range, and handles the wheel
 * and the end of a drag. Values come in through GetParamValue and go out through WriteParam, both
 * clamped, and OnValueShown tells the derived class when m_value has been set from the model.
 */
#include "editor/controls/RangeControl.h"

#include <algorithm>

#include "controller/model/SynthModel.h"

void CRangeControl::SetRange(int min, int max) {
  m_min = std::min(min, max);
  m_max = std::max(min, max);
  // The value restarts at the minimum, so it is in range even before OnCreate reads the model.
  m_value = m_min;
}

int CRangeControl::Clamp(int value) const { return std::clamp(value, m_min, m_max); }

int CRangeControl::GetParamValue() { return Clamp(Model() != nullptr ? ReadLiveValue() : m_min); }

int CRangeControl::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  m_value = GetParamValue();
  OnValueShown();
  return 0;
}

void CRangeControl::Refresh() {
  const int value = GetParamValue();
  // An unchanged value causes no repaint, however often Refresh is called.
  if (value == m_value) return;
  m_value = value;
  OnValueShown();
  Invalidate(0);
}

void CRangeControl::WriteParam(ParamId id, int value) {
  if (CSynthModel* model = Model()) model->SetParam(id, Clamp(value), kNotifyAll);
}

BOOL CRangeControl::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  // The wheel goes to the focus; only the control under the pointer acts on it.
  if (WindowFromPoint(screenPoint) != this) return static_cast<BOOL>(Default());
  if (delta == 0) return 1;
  // The size of delta is ignored: 120 and 360 both move one step.
  SetParamValue(delta > 0 ? m_value + 1 : m_value - 1);
  return 1;
}

bool CRangeControl::IsEditorActive() const {
  CWnd* active = GetActiveWindow();
  if (active == nullptr) return false;
  return active == GetTopLevelParent() || active->IsChild(this);
}

void CRangeControl::ShowCursor(int cursorId) { SetCursor(LoadCursor(nullptr, cursorId)); }

void CRangeControl::BeginDrag(int cursorId) {
  m_dragging = true;
  SetCapture();
  ShowCursor(cursorId);
}

void CRangeControl::OnLButtonUp(UINT, CPoint) {
  if (!m_dragging) return;
  m_dragging = false;
  ShowCursor(IDC_ARROW);
  // Another window may have taken the capture since the drag began, so it is released only if
  // still held here.
  if (GetCapture() == this) ReleaseCapture();
}
