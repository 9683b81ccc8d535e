#pragma once
#include "editor/controls/KeyboardListener.h"
#include "editor/controls/ZelKeyBd.h"

// The on-screen keyboard played with the mouse: a press, a release, and a
// glissando while the button is held, each told to the listener. The keys'
// look still comes from the owner, which hears the notes and calls SetKey.
// Every note told on is told off once: at the release, or when the hold
// ends another way (the capture lost, the window destroyed, a release the
// window never saw), so that no note is left hanging.
class CZelKeyBdUi : public CZelKeyBd {
 public:
  void SetListener(IKeyboardListener* listener) { m_listener = listener; }
  int32_t CurrentKey() const { return m_currentKey; }
  bool IsSounding() const { return m_sounding; }

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  // A quick second click is one more press, not a gesture of its own.
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnCaptureChanged(CWnd* window) override;
  void OnDestroy() override;

 private:
  void Tell(int32_t on, int32_t key);
  // Tells the sounding key off, if one sounds.
  void EndNote();

  IKeyboardListener* m_listener = nullptr;
  int32_t m_currentKey = -1;
  bool m_sounding = false;
};
