/*
 * Runs the scale tune panel: its controls follow one part's tuning, and its keyboard plays notes
 * with the mouse. MakeControl records a hotspot for each key as the controls are built, and the
 * mouse handlers search those hotspots and keep the held key in m_keyDown. Model changes are
 * posted to the window as bare identifiers and sorted out in OnEditorNotify.
 */
#include "editor/ScaleTunePanel.h"

#include "common/ParamCatalogue.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/ScaleTuneLayout.h"
#include "editor/controls/PopupTextButton.h"
#include "editor/controls/SkinButtons.h"

namespace {

// Black keys take the low entries so that a search in entry order meets them before the white keys
// they overlap. Note 1, C sharp, is entry 0, while note 0, C, is entry 5.
constexpr int kEntryOf[CScaleTunePanel::kKeyCount] = {5, 0, 6, 1, 7, 8, 2, 9, 3, 10, 4, 11};

// Relies on the codes of the C and D keys lying between those of the black key and the E key.
bool IsKeyType(int32_t type) { return type >= ControlType::ScaleKeyBlack && type <= ControlType::ScaleKeyE; }

bool IsPanelKind(int32_t type) {
  switch (type) {
    case ControlType::BlueKnob:
    case ControlType::CloseButton:
    case ControlType::NarrowSpinBox:
    case ControlType::TemperamentButton: return true;
    default: return IsKeyType(type);
  }
}

// Replaces bits 8 to 15 and leaves the rest: 0x0001003C with part 2 becomes 0x0001023C.
ParamId WithPart(ParamId id, int part) { return (id & 0xFFFF00FFu) | ((static_cast<uint32_t>(part) & 0xFF) << 8); }

}  // namespace

CScaleTunePanel::CScaleTunePanel() {
  m_posX = 80;
  m_posY = 100;
  m_movable = true;
  CreateControls(&kScaleTuneLayout);
}

// While this is still the whole panel, so that its own WM_DESTROY runs.
CScaleTunePanel::~CScaleTunePanel() { DestroyIfOpen(); }

int CScaleTunePanel::EntryOfNote(int note) { return note >= 0 && note < kKeyCount ? kEntryOf[note] : -1; }

bool CScaleTunePanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

void CScaleTunePanel::DestroyControls() {
  // The hotspots point at controls the base call is about to destroy, so they are emptied first.
  for (KeyHotspot& hotspot : m_keyHotspots) hotspot = KeyHotspot{};
  for (bool& down : m_keyDown) down = false;
  CSkinPanel::DestroyControls();
}

CSkinControl* CScaleTunePanel::MakeControl(const LayoutRecord& record) {
  if (!IsPanelKind(record.type)) return nullptr;
  CSkinControl* control = MakeLayoutControl(record);
  if (control == nullptr || !IsKeyType(record.type)) return control;
  // Turns the key byte back into a note and then an entry: 61 - 60 = 1, which is entry 0. A key
  // outside the octave gives -1 and gets a control but no hotspot.
  const int entry = EntryOfNote(static_cast<int>(ParamKeyOf(record.id)) - kScaleTuneFirstKey);
  if (entry < 0) return control;
  m_keyHotspots[entry].button = static_cast<CScaleKeyButton*>(control);
  m_keyHotspots[entry].rect =
      CRect(control->X(), control->Y(), control->X() + control->Width(), control->Y() + control->Height());
  return control;
}

CScaleKeyButton* CScaleTunePanel::KeyButton(int entry) const {
  return entry >= 0 && entry < kKeyCount ? m_keyHotspots[entry].button : nullptr;
}

CTemperamentButton* CScaleTunePanel::TemperamentButton() const {
  for (CSkinControl* control : m_controls) {
    if (auto* button = dynamic_cast<CTemperamentButton*>(control)) return button;
  }
  return nullptr;
}

bool CScaleTunePanel::Open(CWnd* parent, CSynthModel* model) {
  if (!IsOpen() && !Create(parent, model, m_posX, m_posY)) return false;
  BringWindowToTop();
  return true;
}

void CScaleTunePanel::OnParameterChanged(int32_t paramId) {
  const ParamId id = static_cast<ParamId>(paramId);
  const uint32_t group = ParamGroupOf(id);
  const bool ownPart = static_cast<int>(ParamPartOf(id)) == m_part;
  if (group == kGroupEverything || ((group == kGroupPart || group == kGroupScaleTune) && ownPart)) {
    // The identifier itself travels in the first parameter, where the other panels put
    // NOTIFY_PARAM_CHANGED.
    PostMessage(WM_EDITOR_NOTIFY, static_cast<WPARAM>(id), 0);
  }
}

void CScaleTunePanel::OnEditorNotify(WPARAM wParam, LPARAM lParam) {
  // These codes fit in the part and key bytes (1025 is 0x0401), so an identifier with any higher
  // bit set cannot be mistaken for one.
  if (wParam == NOTIFY_TICK || wParam == NOTIFY_PART_SWITCHED || wParam == NOTIFY_PARAM_CHANGED) {
    CSkinPanel::OnEditorNotify(wParam, lParam);
    return;
  }
  const ParamId id = static_cast<ParamId>(wParam);
  switch (ParamGroupOf(id)) {
    case kGroupEverything: RefreshClearingTemperament(); return;
    case kGroupPart:
      // A new tone brings its own scale; the temperament applied before no longer describes it.
      if (ParamNumberOf(id) == PartParam::Program) RefreshClearingTemperament();
      return;
    case kGroupScaleTune:
      if (ParamNumberOf(id) == ScaleTuneParam::TemperamentApplied)
        RefreshAll();
      else
        RefreshPartParam(id);
      return;
    default: return;
  }
}

void CScaleTunePanel::RefreshClearingTemperament() {
  CTemperamentButton* temperament = TemperamentButton();
  for (CSkinControl* control : m_controls) {
    if (control != temperament) control->Refresh();
  }
  // Set directly after being left out of the refresh, so the button shows none instead of a value
  // read again.
  if (temperament != nullptr) temperament->SetValue(-1);
}

void CScaleTunePanel::RefreshPartParam(ParamId id) {
  for (CSkinControl* control : m_controls) {
    // Stored identifiers are compared with this panel's part filled in. The key byte counts too,
    // so an identifier with that byte clear matches a note's knob and spin box but not its
    // keyboard key.
    if (WithPart(control->GetStoredParamId(), m_part) == id) control->Refresh();
  }
}

void CScaleTunePanel::OnDestroy() {
  // A key held while the panel closes would never hear its button go up.
  for (int entry = 0; entry < kKeyCount; ++entry) {
    if (!m_keyDown[entry]) continue;
    m_keyDown[entry] = false;
    if (m_keyHotspots[entry].button != nullptr) m_keyHotspots[entry].button->SetParamValue(0);
  }
  CSkinPanel::OnDestroy();
}

void CScaleTunePanel::OnLButtonDown(UINT flags, CPoint point) {
  CSkinPanel::OnLButtonDown(flags, point);
  for (int entry = 0; entry < kKeyCount; ++entry) {
    if (m_keyHotspots[entry].button == nullptr || !m_keyHotspots[entry].rect.PtInRect(point)) continue;
    // At most one key is marked as held, which lets OnLButtonUp stop at the first one it finds.
    for (bool& down : m_keyDown) down = false;
    m_keyDown[entry] = true;
    m_keyHotspots[entry].button->SetValue(1);
    return;
  }
}

void CScaleTunePanel::OnLButtonUp(UINT flags, CPoint point) {
  // The point is not tested: the held key is released even if the pointer has left it. The base
  // sees the event only when no key was held.
  for (int entry = 0; entry < kKeyCount; ++entry) {
    if (!m_keyDown[entry]) continue;
    m_keyDown[entry] = false;
    if (m_keyHotspots[entry].button != nullptr) m_keyHotspots[entry].button->SetValue(0);
    return;
  }
  CSkinPanel::OnLButtonUp(flags, point);
}
