#pragma once
#include "common/MidiListener.h"
#include "editor/controls/SkinButton.h"

// The buttons that differ from a push button in how a click acts.

// One frame per state; pressing steps to the next state at once.
class CStepButton : public CSkinButton {
 public:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  int GetParamValue() override;
  void Refresh() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 protected:
  virtual int FramesPerState() const { return 1; }
  virtual int NextValue() const;
};

// Shows its parameter's state with two frames per state (released, pressed);
// a completed click steps to the next state.
class CCycleButton : public CStepButton {
 public:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 protected:
  int FramesPerState() const override { return 2; }
};

// Flips between states 1 and 2; state 0 ignores clicks.
class CFlipButton : public CStepButton {
 public:
  bool Create(CSkinPanel* owner) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
};

// Closes its panel.
class CCloseButton : public CSkinButton {
 public:
  void SetValue(int) override {}
  void OnLButtonUp(UINT flags, CPoint point) override;
};

// Sends 1 while held down and 0 when let go, wherever the mouse is. A hold
// that ends another way (the capture taken away, the page rebuilt under the
// mouse) sends its 0 too, so that no preview keeps sounding.
class CMomentaryButton : public CSkinButton {
 public:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT, CPoint) override { Default(); }
  void OnCaptureChanged(CWnd* window) override;
  void OnDestroy() override;
  // With no part and key shown: the part of the stored id and the key that
  // part's kind uses.
  ParamId GetWriteParamId() const override;

 private:
  void EndHold();
};

// A push button whose command concerns its own panel only: a completed click
// is posted to the panel as (stored id, 0) instead of going through the
// model, whose broadcast would reach every other panel that knows the command.
class CPanelCommandButton : public CSkinButton {
 public:
  void SetParamValue(int) override;
};

// Tells its panel (stored id, 1) when pressed and (stored id, 0) when let go.
class CMessageButton : public CSkinButton {
 public:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
};

// Pops the first submenu of a menu resource, with the panel as command target.
class CMenuButton : public CSkinButton {
 public:
  static constexpr UINT kDefaultMenu = 276;
  void SetMenuResource(UINT id) { m_menuId = id; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

 private:
  void EndPress();
  UINT m_menuId = kDefaultMenu;
};

// A key of the scale tune panel's keyboard: the panel decides what its
// mouse does; it sounds the key's preview note.
class CScaleKeyButton : public CSkinButton {
 public:
  bool Create(CSkinPanel* owner) override;
  void SetValue(int value) override;
  void SetParamValue(int value) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnRButtonDown(UINT, CPoint) override { Default(); }

 private:
  void PassToOwner(UINT message, CPoint point);
};

// While on, every note its panel's part plays selects that key in the panel,
// kept within the keys the panel's key selector offers.
class CKeyFollowButton : public CSkinButton, public IMidiListener {
 public:
  static constexpr int kLowestKey = 21;
  static constexpr int kHighestKey = 108;
  ~CKeyFollowButton() override;
  // The keys that can be selected (its layout record's range); 21..108 unless set.
  void SetKeyRange(int low, int high);
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnDestroy() override;
  void SetValue(int) override {}
  void Refresh() override {}
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnPartNoteOn(int32_t part, int32_t key, int32_t velocity) override;
  bool IsOn() const { return m_on; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Listen(bool on);
  bool m_on = false;
  bool m_listening = false;
  int m_lowKey = kLowestKey;
  int m_highKey = kHighestKey;
};
