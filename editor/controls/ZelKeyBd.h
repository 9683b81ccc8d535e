#pragma once
#include <cstdint>

#include "editor/controls/KeyPainter.h"
#include "platform/ui/Wnd.h"

// The on-screen keyboard: 88 keys, MIDI keys 21 (A0) to 108 (C8), drawn from
// the keyboard sheet. The owner presses, releases and greys the keys; the
// keyboard only shows them.
class CZelKeyBd : public CWnd {
 public:
  static constexpr int32_t kKeyCount = 88;
  static constexpr int kWidth = 365;
  static constexpr int kHeight = 35;
  static constexpr UINT kControlId = 65535;

  CZelKeyBd();

  using CWnd::Create;
  // A child of the parent at the position; 0 when the window cannot be made.
  BOOL Create(const POINT& position, CWnd* parent);
  // Keys outside 21..108 are ignored; the key is redrawn at once.
  void SetKey(int32_t key, int pressed);
  void ReleaseAll();
  // The key under a point of the window, 0 when none.
  int32_t HitTest(int x, int y) const;
  // Takes effect at the next redraw.
  void SetKeyEnabled(int32_t key, bool enabled);
  bool IsKeyPressed(int32_t key) const;
  bool IsKeyEnabled(int32_t key) const;

  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnDestroy() override;
  void OnPaint() override;

 protected:
  int32_t m_lowKey = 21;
  int32_t m_highKey = 108;
  CSize m_size;
  CKeyPainter m_painter;
  KeyRecord m_keys[kKeyCount];
  CPoint m_origin;

 private:
  void InitGeometry();
  const KeyRecord* Find(int32_t key) const;
  KeyRecord* Find(int32_t key);
  void RedrawKey(const KeyRecord& key);
  CRect BlackRect(int32_t key) const;
  CRect WhiteRect(int32_t key) const;
};
