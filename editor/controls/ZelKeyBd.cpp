/*
 * Keeps the state of 88 piano keys, draws them and finds the key under a point. Create first makes
 * a hidden window, during which OnCreate sets each key's drawing routine; then InitGeometry sets
 * the positions, and only then is the window shown. SetKey and ReleaseAll change the key records
 * and redraw the keys concerned at once, while OnPaint draws the whole keyboard from the same
 * records.
 */
#include "editor/controls/ZelKeyBd.h"

namespace {

constexpr int kTwoWhiteKeys = 2 * CKeyPainter::kWhiteWidth;
constexpr int kSevenWhiteKeys = 7 * CKeyPainter::kWhiteWidth;
constexpr int32_t kFirstC = 24;

}  // namespace

CZelKeyBd::CZelKeyBd() = default;

BOOL CZelKeyBd::Create(const POINT& position, CWnd* parent) {
  if (!CWnd::Create(nullptr, "keyboard", WS_CHILD, CRect(), parent, kControlId)) return 0;
  InitGeometry();
  MoveWindow(position.x, position.y, kWidth, kHeight);
  ShowWindow(SW_SHOW);
  Invalidate(1);
  return 1;
}

void CZelKeyBd::InitGeometry() {
  // A missing sheet leaves the keys undrawn; the keyboard still plays.
  m_painter.Init();
  m_size = CKeyPainter::Extent();
  int32_t x = 0;
  // Each step is the distance from the key before, so the first key stays at 0. The range must fit
  // m_keys: 108 - 21 + 1 = 88.
  for (int32_t key = m_lowKey; key <= m_highKey; ++key) {
    if (key > m_lowKey) x += CKeyPainter::Step(key);
    m_keys[key - m_lowKey].x = x;
  }
  m_origin = CPoint(0, 0);
}

int CZelKeyBd::OnCreate(LPCREATESTRUCT createStruct) {
  if (CWnd::OnCreate(createStruct) == -1) return -1;
  for (int32_t key = m_lowKey; key <= m_highKey; ++key) {
    KeyRecord& record = m_keys[key - m_lowKey];
    record.pressed = 0;
    record.draw = CKeyPainter::RoutineFor(key);
  }
  return 0;
}

void CZelKeyBd::OnDestroy() {
  m_painter.DeleteObject();
  CWnd::OnDestroy();
}

void CZelKeyBd::OnPaint() {
  CPaintDC dc(this);
  m_painter.Begin(&dc, m_origin);
  for (const KeyRecord& key : m_keys) m_painter.Draw(key);
  m_painter.End();
}

const KeyRecord* CZelKeyBd::Find(int32_t key) const {
  if (key < m_lowKey || key > m_highKey) return nullptr;
  return &m_keys[key - m_lowKey];
}

KeyRecord* CZelKeyBd::Find(int32_t key) {
  return const_cast<KeyRecord*>(static_cast<const CZelKeyBd*>(this)->Find(key));
}

void CZelKeyBd::RedrawKey(const KeyRecord& key) {
  // Without a window only the record changes; the first paint shows it.
  if (GetSafeHwnd() == nullptr) return;
  CClientDC dc(this);
  m_painter.Begin(&dc, m_origin);
  m_painter.Draw(key);
  m_painter.End();
}

void CZelKeyBd::SetKey(int32_t key, int pressed) {
  KeyRecord* record = Find(key);
  if (record == nullptr) return;
  record->pressed = pressed != 0 ? 1 : 0;
  RedrawKey(*record);
}

void CZelKeyBd::ReleaseAll() {
  for (KeyRecord& key : m_keys) {
    if (key.pressed == 0) continue;
    key.pressed = 0;
    RedrawKey(key);
  }
}

void CZelKeyBd::SetKeyEnabled(int32_t key, bool enabled) {
  KeyRecord* record = Find(key);
  if (record != nullptr) record->enabled = enabled ? 1 : 0;
}

bool CZelKeyBd::IsKeyPressed(int32_t key) const {
  const KeyRecord* record = Find(key);
  return record != nullptr && record->pressed != 0;
}

bool CZelKeyBd::IsKeyEnabled(int32_t key) const {
  const KeyRecord* record = Find(key);
  return record != nullptr && record->enabled != 0;
}

// The key must lie in m_lowKey..m_highKey, as the index is not checked here.
CRect CZelKeyBd::BlackRect(int32_t key) const {
  const int left = m_origin.x + m_keys[key - m_lowKey].x;
  return CRect(left, m_origin.y, left + CKeyPainter::kBlackWidth, m_origin.y + CKeyPainter::kBlackHeight);
}

CRect CZelKeyBd::WhiteRect(int32_t key) const {
  const int left = m_origin.x + m_keys[key - m_lowKey].x;
  return CRect(left, m_origin.y, left + CKeyPainter::kWhiteWidth, m_origin.y + CKeyPainter::kWhiteHeight);
}

int32_t CZelKeyBd::HitTest(int x, int y) const {
  const CPoint point(x, y);
  if (!CRect(m_origin, m_size).PtInRect(point)) return 0;
  // Skip whole octaves that lie left of the point; the start is never past the key sought.
  int32_t start = m_lowKey;
  // A0 and B0 come before the first C, key 24. Each pass adds an octave: an x between two and
  // three octave widths past the two white keys passes k = 1 and 2, so start is 24 + 24 = 48.
  // Seven passes end at 108, the highest key. x is compared without m_origin, which InitGeometry
  // sets to 0.
  if (x >= kTwoWhiteKeys) {
    start = kFirstC;
    for (int k = 1; k <= 7 && x > kTwoWhiteKeys + kSevenWhiteKeys * k; ++k) start += 12;
  }
  // Black keys lie over the white ones, so they are tested first; a point beside them falls
  // through to the white keys.
  if (y <= m_origin.y + CKeyPainter::kBlackHeight) {
    for (int32_t key = start; key <= m_highKey; ++key) {
      if (CKeyPainter::IsBlack(key) && BlackRect(key).PtInRect(point)) return key;
    }
  }
  // The lower of two white keys owns the border column they share.
  for (int32_t key = start; key <= m_highKey; ++key) {
    if (!CKeyPainter::IsBlack(key) && WhiteRect(key).PtInRect(point)) return key;
  }
  return 0;
}
