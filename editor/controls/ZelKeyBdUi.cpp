#include "editor/controls/ZelKeyBdUi.h"

void CZelKeyBdUi::Tell(int32_t on, int32_t key) {
  // A point off the keys has no note to play.
  if (m_listener == nullptr || key <= 0) return;
  m_listener->OnKey(on, key);
}

void CZelKeyBdUi::OnLButtonDown(UINT /*flags*/, CPoint point) {
  m_currentKey = HitTest(point.x, point.y);
  SetCapture();
  Tell(1, m_currentKey);
}

void CZelKeyBdUi::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {
  if (GetCapture() != this) return;
  ReleaseCapture();
  Tell(0, m_currentKey);
}

void CZelKeyBdUi::OnMouseMove(UINT flags, CPoint point) {
  if (GetCapture() != this || (flags & MK_LBUTTON) == 0) return;
  // Off the keys the last key keeps sounding until the pointer finds another.
  const int32_t key = HitTest(point.x, point.y);
  if (key == 0 || key == m_currentKey) return;
  Tell(0, m_currentKey);
  Tell(1, key);
  m_currentKey = key;
}
