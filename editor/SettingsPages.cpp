/*
 * Carries out the commands of the settings pages and refreshes their controls when system
 * parameters change. File buttons post their command to this window, and OnEditorNotify passes it
 * to ExecuteFileCommand, which finds the file kind in a table. Menu choices for the control-change
 * map arrive through OnCommand instead. Both routes check which page is shown before acting.
 */
#include "editor/SettingsPages.h"

#include "common/ParamCatalogue.h"
#include "controller/CcMap.h"
#include "controller/model/SynthModel.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/SkinButtons.h"
#include "editor/dialogs/UserFileIo.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace {

constexpr uint32_t kCaptionString = 1;
constexpr uint32_t kLoadMapQuestionString = 64;

// The file each command loads or saves, and the page that carries it.
struct FileCommand {
  uint32_t command;
  int page;
  int32_t kind;
  bool save;
};

// Searched by command, so each command may appear once. SavePerformance, for example, leads to
// Save(kPerformance), and only while the files page is shown.
constexpr FileCommand kFileCommands[] = {
    {EditorCommand::LoadReverbPresets, CSettingsPages::kFilesPage, CUserFileIo::kReverbPreset, false},
    {EditorCommand::SaveReverbPresets, CSettingsPages::kFilesPage, CUserFileIo::kReverbPreset, true},
    {EditorCommand::LoadChorusPresets, CSettingsPages::kFilesPage, CUserFileIo::kChorusPreset, false},
    {EditorCommand::SaveChorusPresets, CSettingsPages::kFilesPage, CUserFileIo::kChorusPreset, true},
    {EditorCommand::LoadUserTones, CSettingsPages::kFilesPage, CUserFileIo::kUserTone, false},
    {EditorCommand::SaveUserTones, CSettingsPages::kFilesPage, CUserFileIo::kUserTone, true},
    {EditorCommand::LoadPerformance, CSettingsPages::kFilesPage, CUserFileIo::kPerformance, false},
    {EditorCommand::SavePerformance, CSettingsPages::kFilesPage, CUserFileIo::kPerformance, true},
    // The map menu's "File" item loads a map file.
    {EditorCommand::ControlChangeMapMenu, CSettingsPages::kOptionsPage, CUserFileIo::kCcMap, false},
    {EditorCommand::SaveControlChangeMap, CSettingsPages::kOptionsPage, CUserFileIo::kCcMap, true},
};

// The file buttons: their commands go to this panel alone.
bool IsFileButton(int32_t type) {
  // The map menu button is left out although its command is in the table above: as a file button
  // it would go straight to the file dialog instead of offering the menu.
  return type == ControlType::LoadButton || type == ControlType::SaveButton || type == ControlType::MapSaveButton;
}

bool IsPageKind(int32_t type) {
  switch (type) {
    case ControlType::BlueKnob:
    case ControlType::OnOffButton:
    case ControlType::MapMenuButton:
    case ControlType::AboutButton:
    case ControlType::CheckBox:
    case ControlType::NarrowSpinBox:
    case ControlType::WideSpinBox:
    case ControlType::StaticLabel: return true;
    default: return false;
  }
}

}  // namespace

bool CSettingsPages::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

CSkinControl* CSettingsPages::MakeControl(const LayoutRecord& record) {
  // Tested first because IsPageKind does not list the file buttons and would drop them.
  if (IsFileButton(record.type)) return MakeButtonOf<CPanelCommandButton>(record);
  return IsPageKind(record.type) ? MakeLayoutControl(record) : nullptr;
}

void CSettingsPages::OnParameterChanged(int32_t paramId) {
  const ParamId id = static_cast<ParamId>(paramId);
  const uint32_t group = ParamGroupOf(id);
  if (group == kGroupSystem || group == kGroupEverything) {
    PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(id));
  }
}

void CSettingsPages::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  // Must come before the identifier is decoded below, since notification codes and posted commands
  // share the first parameter.
  if (wParam == NOTIFY_TICK || wParam == NOTIFY_PART_SWITCHED) return;
  if (wParam == NOTIFY_PARAM_CHANGED) {
    const ParamId id = static_cast<ParamId>(lParam);
    if (ParamGroupOf(id) == kGroupEverything)
      RefreshAll();
    else
      Refresh(id);
    return;
  }
  // Posted by the page's own file buttons: (identifier, value).
  const ParamId id = static_cast<ParamId>(wParam);
  if (ParamGroupOf(id) == kGroupEditorCommand) ExecuteFileCommand(ParamNumberOf(id));
}

void CSettingsPages::ExecuteFileCommand(uint32_t command) {
  // CUserFileIo is given the model by reference, so there must be one.
  if (m_model == nullptr) return;
  for (const FileCommand& entry : kFileCommands) {
    if (entry.command != command) continue;
    // A command that belongs to another page is dropped here, whichever route brought it.
    if (entry.page != m_currentPage) return;
    CUserFileIo files(*m_model, this);
    if (entry.save)
      files.Save(entry.kind);
    else
      files.Load(entry.kind);
    return;
  }
}

BOOL CSettingsPages::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A high word of 0 marks a menu item; control notifications with another code go to the base
  // class, as does everything on the other two pages.
  if (m_currentPage != kOptionsPage || HIWORD(wParam) != 0) return CTabbedPanel::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case kMinimumMapCommand: LoadPresetMap(CCcMap::kMinimumMap); return 1;
    case kNormalMapCommand: LoadPresetMap(CCcMap::kNormalMap); return 1;
    case kLogicMapCommand: LoadPresetMap(CCcMap::kLogicMap); return 1;
    // The file dialog asks its own question.
    case kMapFileCommand: ExecuteFileCommand(EditorCommand::ControlChangeMapMenu); return 1;
    default: return CTabbedPanel::OnCommand(wParam, lParam);
  }
}

void CSettingsPages::LoadPresetMap(int32_t index) {
  const std::string text = LoadString(kLoadMapQuestionString);
  const std::string caption = LoadString(kCaptionString);
  // Cancel leaves the current map alone. The question comes before the model check, so without a
  // model it is still asked but nothing is loaded.
  if (MessageBox(text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return;
  if (m_model != nullptr) m_model->LoadPresetCcMap(index);
}
