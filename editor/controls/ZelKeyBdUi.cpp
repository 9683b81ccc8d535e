#include "editor/controls/ZelKeyBdUi.h"

void CZelKeyBdUi::Tell(int32_t on, int32_t key) {
  // A point off the keys has no note to play.
  if (m_listener == nullptr || key <= 0) return;
  m_listener->OnKey(on, key);
}

void CZelKeyBdUi::EndNote() {
  if (!m_sounding) return;
  m_sounding = false;
  Tell(0, m_currentKey);
}

void CZelKeyBdUi::OnLButtonDown(UINT /*flags*/, CPoint point) {
  EndNote();
  m_currentKey = HitTest(point.x, point.y);
  SetCapture();
  m_sounding = m_currentKey > 0;
  Tell(1, m_currentKey);
}

void CZelKeyBdUi::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {
  if (GetCapture() != this) return;
  ReleaseCapture();
  EndNote();
}

void CZelKeyBdUi::OnMouseMove(UINT flags, CPoint point) {
  if (GetCapture() != this) return;
  if ((flags & MK_LBUTTON) == 0) {
    // The button went up where this window could not see it.
    ReleaseCapture();
    EndNote();
    return;
  }
  // Off the keys the last key keeps sounding until the pointer finds another.
  const int32_t key = HitTest(point.x, point.y);
  if (key == 0 || key == m_currentKey) return;
  EndNote();
  m_currentKey = key;
  m_sounding = true;
  Tell(1, key);
}

void CZelKeyBdUi::OnCaptureChanged(CWnd* /*window*/) { EndNote(); }

void CZelKeyBdUi::OnDestroy() {
  EndNote();
  CZelKeyBd::OnDestroy();
}
