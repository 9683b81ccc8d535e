/*
 * Runs the mixer window: it refreshes controls on parameter changes, opens panels on editor
 * commands, and feeds meters and lamps from a timer thread. A change enters at OnParameterChanged,
 * which filters by group and posts the identifier; OnEditorNotify receives it, and OnParamNotify
 * refreshes controls or passes a command to ExecuteCommand. Ticks come through the same handler
 * and end in OnTick. OnCreate puts the window in the shared list of open windows and starts the
 * tick; OnDestroy undoes both. A stored user tone instead marks the tone menu of each listed
 * window, then posts that window a rebuild command.
 */
#include "editor/EditorMainWnd.h"

#include <algorithm>
#include <vector>

#include "common/ParamCatalogue.h"
#include "controller/model/MeterReader.h"
#include "controller/model/SynthModel.h"
#include "editor/MainPageLayout.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinControl.h"

namespace {

constexpr int kParts = 16;
constexpr uint32_t kTickReadsVoices = 2;
constexpr ParamId kToneMenuCommand = MakeParamId(kGroupEditorCommand, EditorCommand::UserTonesChanged);

// User-interface thread only; the storage goes with the last window.
std::vector<CEditorMainWnd*>* g_openWindows = nullptr;

// Part parameters that controls of the page carry themselves, so a refresh by identifier finds
// them. Program is absent because no mixer control carries it; OnParamNotify answers it by
// redrawing the part's row.
bool IsRefreshedPartParam(uint32_t number) {
  switch (number) {
    case PartParam::Name:
    case PartParam::ProgramShown:
    case PartParam::Volume:
    case PartParam::Pan:
    case PartParam::Modified: return true;
    default: return false;
  }
}

// The level meters and peak lamps, and the MIDI activity lamp, of the tick.
void UpdateMeter(CSkinControl& control, uint32_t number, int32_t left, int32_t right, int32_t part, uint32_t activity) {
  // A level and its peak number receive the same value; whether a lamp lights depends on the
  // threshold in its layout record.
  switch (number) {
    case MeterParam::MasterLevelLeft:
    case MeterParam::MasterPeakLeft: control.SetValue(left); return;
    case MeterParam::MasterLevelRight:
    case MeterParam::MasterPeakRight: control.SetValue(right); return;
    case MeterParam::PartLevel:
    case MeterParam::PartPeak: control.SetValue(part); return;
    // Any nonzero activity, say 5, becomes 1, the upper bound in the lamp's record.
    case MeterParam::MidiActivity: control.SetValue(activity != 0 ? 1 : 0); return;
    default: return;
  }
}

}  // namespace

CEditorMainWnd::SkinUser::SkinUser() { CSkinCache::AddEditor(); }
CEditorMainWnd::SkinUser::~SkinUser() { CSkinCache::ReleaseEditor(); }

CEditorMainWnd::CEditorMainWnd() {
  // The menu is shared by address and must outlive the panels, which holds because it is declared
  // before them and so destroyed after them.
  m_effectMiniPanel.SetMenuSource(&m_toneMenu);
  m_toneBrowserPanel.SetMenuSource(&m_toneMenu);
  m_partEditPanel.SetMenuSource(&m_toneMenu);
  CreateControls(&kMainPageLayout);
}

CEditorMainWnd::~CEditorMainWnd() {
  // While this is still the main window, so that its own WM_DESTROY stops the tick.
  DestroyIfOpen();
}

bool CEditorMainWnd::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

int CEditorMainWnd::OnCreate(LPCREATESTRUCT createStruct) {
  // The base class goes first: on -1 Windows abandons the window, and by then it must be neither
  // in the open list nor have a thread.
  if (CPanelHost::OnCreate(createStruct) == -1) return -1;
  AddToOpenList(this);
  m_toneMenu.SetModel(m_model);
  m_toneMenu.BuildIfStale();
  ClearMeters();
  m_effectMiniPanel.CreatePage(this, m_model, 0);
  StartTick();
  return 0;
}

void CEditorMainWnd::OnDestroy() {
  // The thread stops before the panels whose lamps it drives are destroyed.
  StopTick();
  m_effectMiniPanel.DestroyIfOpen();
  m_toneBrowserPanel.DestroyIfOpen();
  m_partEditPanel.DestroyIfOpen();
  m_outputAssignPanel.DestroyIfOpen();
  m_settingsPanel.DestroyIfOpen();
  // Its window goes with this one, and with it the exclusive mode it began.
  m_aboutPanel.DestroyIfOpen();
  m_group.EndExclusive(&m_aboutPanel);
  m_templatePanel.DestroyIfOpen();
  m_scaleTunePanel.DestroyIfOpen();
  // Leaves the list before the base class finishes, so RebuildAllToneMenus no longer posts to a
  // window that is going away.
  RemoveFromOpenList(this);
  CPanelHost::OnDestroy();
}

void CEditorMainWnd::ClearMeters() {
  // Reads both master levels and the sixteen part levels and drops the values. OnCreate does this
  // before StartTick, so what the first tick shows comes from a later read.
  if (m_model == nullptr) return;
  CMeterReader meters = m_model->Meters();
  meters.GetMasterLevelMeter(1);
  meters.GetMasterLevelMeter(0);
  for (int part = 0; part < kParts; ++part) meters.GetPartLevelMeter(static_cast<uint32_t>(part));
}

void CEditorMainWnd::StartTick() {
  // Keeps a window to one thread even if the tick is started twice.
  StopTick();
  auto thread = std::make_unique<CZelThread>(this, kTickIntervalMs);
  // Without a thread the editor works on, only without meters and lamps.
  if (!thread->Start()) return;
  // Stored only after a successful start, so a non-null m_tickThread means a started thread.
  m_tickThread = std::move(thread);
}

void CEditorMainWnd::StopTick() {
  // Makes a second stop harmless, which StartTick relies on when there is no thread yet.
  if (m_tickThread == nullptr) return;
  m_tickThread->Stop();
  m_tickThread.reset();
}

void CEditorMainWnd::OnParameterChanged(int32_t paramId) {
  // Only posts, so redrawing happens later in this window's message handling and not inside the
  // caller's change. Chorus and reverb changes are dropped here because the effect mini panel
  // posts those to itself.
  const ParamId id = static_cast<ParamId>(paramId);
  // A stored user tone names its bank in the identifier's low fields: any bank marks every menu.
  if (ParamGroupOf(id) == kGroupEditorCommand && ParamNumberOf(id) == EditorCommand::UserTonesChanged) {
    RebuildAllToneMenus();
    return;
  }
  switch (ParamGroupOf(id)) {
    case kGroupSystem:
    case kGroupPart:
    case kGroupEditorCommand:
    case kGroupEverything: PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(id)); return;
    default: return;
  }
}

void CEditorMainWnd::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case NOTIFY_TICK: OnTick(); return;
    case NOTIFY_PART_SWITCHED: m_scaleTunePanel.DestroyIfOpen(); return;
    case NOTIFY_PARAM_CHANGED: OnParamNotify(static_cast<ParamId>(lParam)); return;
    default: return;
  }
}

void CEditorMainWnd::OnParamNotify(ParamId id) {
  const uint32_t number = ParamNumberOf(id);
  switch (ParamGroupOf(id)) {
    case kGroupSystem:
      // The voice counts belong to this group too, but OnTick draws them, so a change of theirs
      // needs no refresh here.
      if (number == SystemParam::MasterVolume || number == SystemParam::PolyphonyLimit) Refresh(id);
      return;
    case kGroupPart:
      if (IsRefreshedPartParam(number))
        Refresh(id);
      else if (number == PartParam::Program)
        RefreshPartToneName(ParamPartOf(id));
      return;
    case kGroupEditorCommand: ExecuteCommand(number, ParamPartOf(id), ParamKeyOf(id)); return;
    case kGroupEverything: RefreshAll(); return;
    default: return;
  }
}

void CEditorMainWnd::RefreshPartToneName(uint32_t part) {
  for (CSkinControl* control : m_controls) {
    // Compares the part field alone, not the parameter number, so a program change redraws the
    // tone name, bank label and program number of the row together.
    if (ParamPartOf(control->GetStoredParamId()) == part) control->Refresh();
  }
}

void CEditorMainWnd::ExecuteCommand(uint32_t command, uint32_t part, uint32_t) {
  switch (command) {
    case EditorCommand::SettingsPanel: m_settingsPanel.Open(this, m_model); return;
    case EditorCommand::AboutPanel: m_aboutPanel.Open(this, m_model); return;
    case EditorCommand::ScaleTunePanel:
      // The part field is eight bits wide and can name parts beyond the sixteen that exist.
      if (part >= static_cast<uint32_t>(kParts)) return;
      // An open panel keeps its part: if it shows part 2, a command for part 5 merely opens it
      // again with part 2.
      if (!m_scaleTunePanel.IsOpen()) m_scaleTunePanel.SetPart(static_cast<int>(part));
      m_scaleTunePanel.Open(this, m_model);
      return;
    case EditorCommand::TemplatePanel: m_templatePanel.Open(this, m_model); return;
    case EditorCommand::OutputAssignPanel: m_outputAssignPanel.Open(this, m_model); return;
    case EditorCommand::UserTonesChanged:
      // Reached through the message from RebuildAllToneMenus, which sets the mark before posting.
      if (m_toneMenu.NeedsRebuild()) m_toneMenu.BuildIfStale();
      return;
    case EditorCommand::PartEditPanel: m_partEditPanel.Open(this, m_model, static_cast<int>(part), -1); return;
    case EditorCommand::ToneBrowserPanel: m_toneBrowserPanel.Open(this, m_model, static_cast<int>(part)); return;
    case EditorCommand::ReverbPanel: m_reverbPanel.Open(this, m_model); return;
    case EditorCommand::ChorusPanel: m_chorusPanel.Open(this, m_model); return;
    default: return;
  }
}

void CEditorMainWnd::OnTick() {
  if (m_model == nullptr) return;
  CMeterReader meters = m_model->Meters();
  int32_t left = 0, right = 0;
  // Each meter is read once per tick and the value is handed to every control that shows it, so a
  // level meter and its peak lamp cannot disagree.
  meters.GetMasterLevelMeters(left, right);
  int32_t parts[kParts];
  for (int part = 0; part < kParts; ++part) parts[part] = meters.GetPartLevelMeter(static_cast<uint32_t>(part));
  const uint32_t activity = meters.GetMidiActivity();
  // The count runs 0, 1, 2 and is 3 when the next tick resets it, so the voice counts are read on
  // every third tick, about every 90 ms at a 30 ms interval.
  if (m_tickCount > 2) m_tickCount = 0;
  const bool readVoices = m_tickCount == kTickReadsVoices;
  const int32_t voices = readVoices ? m_model->GetParam(MakeParamId(kGroupSystem, SystemParam::VoicesInUse)) : 0;
  const int32_t peak = readVoices ? m_model->GetParam(MakeParamId(kGroupSystem, SystemParam::PeakVoices)) : 0;
  for (CSkinControl* control : m_controls) {
    const ParamId id = control->GetStoredParamId();
    const uint32_t number = ParamNumberOf(id);
    switch (ParamGroupOf(id)) {
      // The mask keeps the index inside the sixteen entries whatever part the identifier holds.
      case kGroupMeters: UpdateMeter(*control, number, left, right, parts[ParamPartOf(id) & 0x0F], activity); break;
      case kGroupSystem:
        if (!readVoices) break;
        if (number == SystemParam::VoicesInUse)
          control->SetValue(voices);
        else if (number == SystemParam::PeakVoices)
          control->SetValue(peak);
        break;
      default: break;
    }
  }
  ++m_tickCount;
  // The part edit panel reuses the level read above for its own part instead of reading the meter
  // again.
  if (m_partEditPanel.ShowsLamps()) m_partEditPanel.UpdateLamps(parts[m_partEditPanel.GetPart() & 0x0F], activity);
}

CSkinPanel* CEditorMainWnd::PanelOfChild(int childId) {
  CSkinPanel* panels[] = {&m_effectMiniPanel, &m_toneBrowserPanel, &m_partEditPanel, &m_outputAssignPanel,
                          &m_settingsPanel,   &m_aboutPanel,       &m_templatePanel, &m_chorusPanel,
                          &m_reverbPanel,     &m_scaleTunePanel};
  for (CSkinPanel* panel : panels) {
    // A panel without a window is passed over, so an identifier resolves only while the panel's
    // window is attached.
    if (panel->GetSafeHwnd() != nullptr && panel->GetWindowId() == childId) return panel;
  }
  return nullptr;
}

void CEditorMainWnd::OnChildCreated(int childId) {
  CSkinPanel* panel = PanelOfChild(childId);
  if (panel == nullptr) return;
  m_group.Add(panel);
  if (panel == &m_aboutPanel) m_group.BeginExclusive(panel);
}

void CEditorMainWnd::OnChildDestroyed(int childId) {
  // Needs the child's window still attached, since PanelOfChild skips closed panels; otherwise the
  // panel would stay in the group.
  CSkinPanel* panel = PanelOfChild(childId);
  if (panel == nullptr) return;
  m_group.Remove(panel);
  if (panel == &m_aboutPanel) m_group.EndExclusive(panel);
  // The scale tune panel does not outlive the part edit panel.
  if (panel == &m_partEditPanel) m_scaleTunePanel.DestroyIfOpen();
}

int CEditorMainWnd::AddToOpenList(CEditorMainWnd* window) {
  if (g_openWindows == nullptr) g_openWindows = new std::vector<CEditorMainWnd*>();
  // A window is listed once however often it is added, so it gets one rebuild message per stored
  // tone.
  if (std::find(g_openWindows->begin(), g_openWindows->end(), window) == g_openWindows->end()) {
    g_openWindows->push_back(window);
  }
  return static_cast<int>(g_openWindows->size());
}

int CEditorMainWnd::RemoveFromOpenList(CEditorMainWnd* window) {
  if (g_openWindows == nullptr) return 0;
  // A window that is not in the list leaves it unchanged.
  g_openWindows->erase(std::remove(g_openWindows->begin(), g_openWindows->end(), window), g_openWindows->end());
  const int left = static_cast<int>(g_openWindows->size());
  if (left == 0) {
    delete g_openWindows;
    g_openWindows = nullptr;
  }
  return left;
}

int CEditorMainWnd::OpenWindowCount() { return g_openWindows != nullptr ? static_cast<int>(g_openWindows->size()) : 0; }

void CEditorMainWnd::RebuildAllToneMenus() {
  if (g_openWindows == nullptr) return;
  for (CEditorMainWnd* window : *g_openWindows) {
    // Marked before the message is posted, because ExecuteCommand skips a menu that is not marked.
    window->m_toneMenu.SetNeedsRebuild(true);
    window->PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(kToneMenuCommand));
  }
}
