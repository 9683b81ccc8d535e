#pragma once
#include <memory>

#include "editor/ChorusPanel.h"
#include "editor/EffectMiniPanel.h"
#include "editor/PanelHost.h"
#include "editor/PartEditPanel.h"
#include "editor/ReverbPanel.h"
#include "editor/ToneBrowserPanel.h"
#include "editor/ZelThread.h"
#include "editor/controls/ToneMenu.h"

// The editor's main window: the 16-part mixer page, host of every other
// panel, router of the editor commands (group 8), and the owner of the tick
// that drives meters and lamps. A process-wide list of the open main windows
// lets a stored user tone reach the tone menus of every editor.
class CEditorMainWnd : public CPanelHost {
 public:
  static constexpr uint32_t kTickIntervalMs = 30;

  CEditorMainWnd();
  ~CEditorMainWnd() override;

  bool CreateControls(const LayoutHeader* header) override;
  void OnParameterChanged(int32_t paramId) override;
  void OnTick() override;
  CMenuSource* GetMenuSource() const override { return const_cast<CToneMenu*>(&m_toneMenu); }
  void OnChildCreated(int childId) override;
  void OnChildDestroyed(int childId) override;

  void ExecuteCommand(uint32_t command, uint32_t part, uint32_t key);
  void RefreshPartToneName(uint32_t part);

  static int AddToOpenList(CEditorMainWnd* window);
  static int RemoveFromOpenList(CEditorMainWnd* window);
  static void RebuildAllToneMenus();
  static int OpenWindowCount();

  CToneMenu& GetToneMenu() { return m_toneMenu; }
  CEffectMiniPanel& GetEffectMiniPanel() { return m_effectMiniPanel; }
  CToneBrowserPanel& GetToneBrowserPanel() { return m_toneBrowserPanel; }
  CPartEditPanel& GetPartEditPanel() { return m_partEditPanel; }
  CChorusPanel& GetChorusPanel() { return m_chorusPanel; }
  CReverbPanel& GetReverbPanel() { return m_reverbPanel; }
  bool HasTickThread() const { return m_tickThread != nullptr; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnDestroy() override;
  void OnEditorNotify(WPARAM wParam, LPARAM lParam) override;
  CTabbedPanel* GetPagedPanel() override { return &m_effectMiniPanel; }

 private:
  void OnParamNotify(ParamId id);
  void ClearMeters();
  void StartTick();
  void StopTick();
  // The panel whose window id this is, or null.
  CSkinPanel* PanelOfChild(int childId);

  // First of the members: the skins stay while any panel of this window exists.
  struct SkinUser {
    SkinUser();
    ~SkinUser();
  };
  SkinUser m_skinUser;
  std::unique_ptr<CZelThread> m_tickThread;
  uint32_t m_tickCount = 0;
  CToneMenu m_toneMenu;
  CEffectMiniPanel m_effectMiniPanel;
  CToneBrowserPanel m_toneBrowserPanel;
  CPartEditPanel m_partEditPanel;
  CChorusPanel m_chorusPanel;
  CReverbPanel m_reverbPanel;
};
