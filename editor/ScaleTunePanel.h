#pragma once
#include "editor/SkinPanel.h"
#include "platform/ui/UiTypes.h"

class CScaleKeyButton;
class CTemperamentButton;

// Edits the twelve note offsets of one part's scale tune, applies a
// temperament to them, and plays C4..B4 on the part from its keyboard.
class CScaleTunePanel : public CSkinPanel {
 public:
  static constexpr int kKeyCount = 12;

  CScaleTunePanel();
  ~CScaleTunePanel() override;

  bool CreateControls(const LayoutHeader* header) override;
  void DestroyControls() override;
  // Opens the panel on the part set before, or brings it to the top.
  bool Open(CWnd* parent, CSynthModel* model);
  void OnParameterChanged(int32_t paramId) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;

  // The hotspot entry (black keys 0-4, white keys 5-11) that plays note n (0 = C).
  static int EntryOfNote(int note);
  CScaleKeyButton* KeyButton(int entry) const;
  bool IsKeyDown(int entry) const { return entry >= 0 && entry < kKeyCount && m_keyDown[entry]; }

 protected:
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  CSkinControl* MakeControl(const LayoutRecord& record) override;

 private:
  struct KeyHotspot {
    CScaleKeyButton* button = nullptr;
    CRect rect;
  };
  // Every control re-read, the temperament shown as none.
  void RefreshClearingTemperament();
  // The controls whose identifier with this panel's part is `id`.
  void RefreshPartParam(ParamId id);
  CTemperamentButton* TemperamentButton() const;

  KeyHotspot m_keyHotspots[kKeyCount];
  bool m_keyDown[kKeyCount] = {};
};
