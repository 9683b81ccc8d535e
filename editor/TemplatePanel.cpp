/*
 * Runs the template panel, from building its controls to applying the chosen template. The choice
 * lives in m_template: menu commands change it through SelectTemplate, which shows it in the name
 * button and the picture, and Demo and Apply hand it to the model. The demo and apply buttons
 * reach the panel through OnEditorNotify. Closing the window stops a demo that is still playing.
 */
#include "editor/TemplatePanel.h"

#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/TemplateLayout.h"
#include "editor/controls/SkinButtons.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"

namespace {

constexpr uint32_t kCaptionString = 1;
constexpr uint32_t kApplyQuestionString = 63;

}  // namespace

// The layout is read here and not in the base's constructor, where a virtual call would not yet
// reach this class's overrides.
CTemplatePanel::CTemplatePanel() {
  m_posX = 150;
  m_posY = 150;
  m_movable = true;
  CreateControls(&kTemplateLayout);
}

// While this is still the whole panel, so that its own WM_DESTROY runs.
CTemplatePanel::~CTemplatePanel() { DestroyIfOpen(); }

bool CTemplatePanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

// Returns null for the name and the picture, which are only initialised here; their windows are
// made in OnCreate and destroyed in DestroyControls.
CSkinControl* CTemplatePanel::MakeControl(const LayoutRecord& record) {
  switch (record.type) {
    // The name and the picture are the panel's own members, not controls of the list.
    case ControlType::TemplateNameButton:
      if (const PopupTextStyle* style = PopupTextStyleForCode(record.type)) {
        m_nameButton.Init(record.id, record.x, record.y, record.min, record.max, *style);
      }
      return nullptr;
    case ControlType::TemplatePictures:
      if (const SwitchStyle* style = SwitchStyleForCode(record.type)) {
        m_picture.Init(record.id, record.x, record.y, record.min, record.max, *style);
      }
      return nullptr;
    // Demo while held, straight to the panel.
    case ControlType::PlayButton: return MakeButtonOf<CMessageButton>(record);
    // Apply: only this panel acts on it, not every listener of the model.
    case ControlType::SetButton: return MakeButtonOf<CPanelCommandButton>(record);
    case ControlType::CloseButton: return MakeLayoutControl(record);
    default: return nullptr;
  }
}

// The two member controls are outside the control list, so their windows are destroyed here. The
// handle checks let this run when no window was made.
void CTemplatePanel::DestroyControls() {
  if (m_nameButton.GetSafeHwnd() != nullptr) m_nameButton.DestroyWindow();
  if (m_picture.GetSafeHwnd() != nullptr) m_picture.DestroyWindow();
  CSkinPanel::DestroyControls();
}

int CTemplatePanel::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinPanel::OnCreate(createStruct) == -1) return -1;
  m_nameButton.Create(this);
  m_picture.Create(this);
  // Each opening starts at template 0. RefreshAll is used because SelectTemplate(0) would return
  // at once, the value being 0 already.
  m_template = 0;
  RefreshAll();
  return 0;
}

void CTemplatePanel::OnDestroy() {
  // The demo button's release never comes once its window is gone.
  if (m_demoPlaying) Demo(0);
  // Runs after the demo is stopped, while the model and the chosen template are still at hand.
  CSkinPanel::OnDestroy();
}

bool CTemplatePanel::Open(CWnd* parent, CSynthModel* model) {
  if (!IsOpen() && !Create(parent, model, m_posX, m_posY)) return false;
  BringWindowToTop();
  return true;
}

void CTemplatePanel::RefreshAll() {
  CSkinPanel::RefreshAll();
  m_nameButton.SetValue(m_template);
  m_picture.SetValue(m_template);
}

// Ignores the present choice and any number outside 0..kTemplateCount-1, so m_template can always
// be given to the model as it is.
void CTemplatePanel::SelectTemplate(int n) {
  if (n == m_template || n < 0 || n >= CTemplateNameButton::kTemplateCount) return;
  m_template = n;
  m_nameButton.SetValue(n);
  m_picture.SetValue(n);
}

BOOL CTemplatePanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A non-zero high word marks a control notification or an accelerator, not a menu choice.
  if (HIWORD(wParam) != 0) return CSkinPanel::OnCommand(wParam, lParam);
  // Both sides are made signed before subtracting: the command one below kFirstCommand gives -1,
  // which SelectTemplate rejects, and kFirstCommand + 3 gives template 3.
  SelectTemplate(static_cast<int>(LOWORD(wParam)) - static_cast<int>(CTemplateNameButton::kFirstCommand));
  return 1;
}

void CTemplatePanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  // These codes share wParam with the parameter identifiers, so they are sorted out before the
  // value is decoded as one.
  if (wParam == NOTIFY_TICK || wParam == NOTIFY_PART_SWITCHED || wParam == NOTIFY_PARAM_CHANGED) return;
  // Posted by the panel's own buttons: (identifier, value).
  const ParamId id = static_cast<ParamId>(wParam);
  if (ParamGroupOf(id) != kGroupEditorCommand) return;
  switch (ParamNumberOf(id)) {
    case EditorCommand::DemoRecording: Demo(static_cast<int>(lParam)); return;
    case EditorCommand::Apply: Apply(); return;
    default: return;
  }
}

// A value of 1 or more counts as playing, 0 as stopped. The flag is what tells OnDestroy that a
// stop is still owed.
void CTemplatePanel::Demo(int value) {
  if (m_model == nullptr) return;
  m_model->PlayAudioPreview(m_template, value);
  m_demoPlaying = value >= 1;
}

void CTemplatePanel::Apply() {
  const std::string text = LoadString(kApplyQuestionString);
  const std::string caption = LoadString(kCaptionString);
  // Cancel leaves both the model and the panel as they were, so another template can be chosen.
  if (MessageBox(text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) return;
  if (m_model != nullptr) m_model->ApplyTemplate(m_template, kNotifyAll);
  DestroyWindow();
}
