#pragma once
#include <atomic>
#include <cstdint>

#include "editor/SkinPanel.h"
#include "editor/controls/KeyboardListener.h"
#include "editor/controls/ZelKeyBdUi.h"

// Posted to the part edit panel when a key of a part goes down or up: the
// first parameter holds on in bit 24, the velocity in bits 16-23, the part
// in bits 8-15 and the key in bits 0-7 (above 127: every key released).
enum : UINT { WM_KEY_STATE = 0x040F };

// The movable panel that edits one part: a tone part on the tone page with
// the on-screen keyboard below it, a rhythm part on the rhythm page one key
// at a time. It follows the part through part switches and program changes,
// swapping the page when the part changes kind, and remembers each rhythm
// part's selected key while the panel object lives.
class CPartEditPanel : public CSkinPanel, public IKeyboardListener {
 public:
  static constexpr int kParts = 16;
  static constexpr int kToneKey = 69;
  static constexpr int kRhythmKey = 38;
  static constexpr int kFirstX = 30;
  static constexpr int kFirstY = 30;
  static constexpr POINT kKeyboardAt = {31, 383};

  CPartEditPanel();
  ~CPartEditPanel() override;

  bool CreateControls(const LayoutHeader* header) override;
  // The key argument is not used; a part outside 0..15 opens nothing.
  int Open(CWnd* parent, CSynthModel* model, int part, int key);
  void SelectPart(int part) override;
  void Rebuild(int part);
  void SetPartState(int part);
  void UpdateKeyRange();
  // The tick's level of the shown part and the 16-bit MIDI activity mask.
  void UpdateLamps(int level, uint32_t activity);
  // Open and complete: the tick may hand it its lamps.
  bool ShowsLamps() const { return IsOpen() && m_ready.load(); }

  void RefreshAll() override;
  void OnSubIndexChanged() override;
  void OnKey(int32_t on, int32_t key) override;
  void OnParameterChanged(int32_t paramId) override;
  void OnKeyStateChanged(int32_t part, int32_t on, int32_t key, int32_t velocity) override;

  bool IsRhythm() const { return m_isRhythm; }
  CZelKeyBdUi& Keyboard() { return m_keyboard; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnDestroy() override;
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;

 private:
  static bool IsPart(int part) { return part >= 0 && part < kParts; }
  const LayoutHeader* PageFor(bool rhythm) const;
  bool ShownPartChangedKind() const;
  // The key memory step of a part switch: the old rhythm part's key kept, the new part's key taken.
  void TakeKeyOf(int part);
  void CreateKeyboard();
  void ClearLevelMeter();
  void OnParamNotify(ParamId id);
  void OnRhythmKeyNotify(ParamId id);
  void OnKeyState(WPARAM packed);
  // Refreshes the controls whose identifier, with the shown part and key put in, is this one.
  void RefreshBound(ParamId id);
  void RefreshGroup(uint32_t group);
  void ReleaseKeyboardNote();

  int32_t m_keyMemory[kParts];
  bool m_isRhythm = false;
  // Read by the listener, which may run on the audio thread.
  std::atomic<bool> m_ready{false};
  CZelKeyBdUi m_keyboard;
  // The note the keyboard sounds and the part it sounds on, so that its
  // release reaches that part whatever the panel shows by then.
  int32_t m_noteKey = -1;
  int m_notePart = -1;
};
