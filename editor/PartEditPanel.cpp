/*
 * Keeps the page on screen in step with the part it edits. Model callbacks only post window
 * messages, and OnEditorNotify and OnKeyState do the work on the user-interface thread. A part
 * switch or program change ends in a plain refresh while the kind of part stays the same, and in
 * Rebuild when it changes, since the other kind needs other controls. m_ready holds off parameter
 * notifications while the window or its controls are incomplete. The note played on the on-screen
 * keyboard is tracked apart from the shown part.
 */
#include "editor/PartEditPanel.h"

#include <algorithm>

#include "common/ParamCatalogue.h"
#include "controller/model/MeterReader.h"
#include "controller/model/SynthModel.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/PartEditLayout.h"
#include "editor/controls/SkinButtons.h"
#include "editor/controls/SkinControl.h"

namespace {

// MakeControl compares a record's whole id with this one, so both must be made without a part or
// key.
constexpr ParamId kKeyFollowParam = MakeParamId(kGroupRhythmKey, RhythmKeyParam::KeyFollow);
// Setting a rhythm key's name asks the page to show that key.
constexpr uint32_t kRhythmKeyShowRequest = RhythmKeyParam::InstName;
// 21 to 108 are the 88 keys of a piano.
constexpr int kLowestKey = 21;
constexpr int kHighestKey = 108;
// 127 is still an ordinary key; only 128 to 255 release them all.
constexpr uint32_t kAllKeysReleased = 127;

// The classes the part edit pages build; other codes are skipped.
bool IsPageKind(int32_t type) {
  switch (type) {
    case ControlType::LightKnob:
    case ControlType::BlueKnob:
    case ControlType::VerticalFader:
    case ControlType::HorizontalFader:
    case ControlType::BrowseButton:
    case ControlType::ResetButton:
    case ControlType::ArrowDownButton:
    case ControlType::ArrowUpButton:
    case ControlType::CloseButton:
    case ControlType::PlayButton:
    case ControlType::StoreButton:
    case ControlType::OnOffButton:
    case ControlType::StereoButton:
    case ControlType::ActivityLamp:
    case ControlType::PartPeakLamp:
    case ControlType::ModifiedLamp:
    case ControlType::ToneNameField:
    case ControlType::BankLabelText:
    case ControlType::ProgramNumberText:
    case ControlType::PartSelector:
    case ControlType::NarrowSpinBox:
    case ControlType::SpinBox:
    case ControlType::RhythmKeySelector:
    case ControlType::MasterMeter:
    case ControlType::PartMeter: return true;
    default: return false;
  }
}

CSkinControl* MakeKeyFollowButton(const LayoutRecord& record) {
  CKeyFollowButton* button = MakeButtonOf<CKeyFollowButton>(record);
  // This record's limits are key numbers, 27 to 88 on the rhythm page.
  if (button != nullptr) button->SetKeyRange(record.min, record.max);
  return button;
}

ParamId WithPartAndKey(ParamId id, int part, int key) {
  // Group and number are kept. A negative key counts as 0, and the masks hold part and key to one
  // byte each.
  return MakeParamId(ParamGroupOf(id), ParamNumberOf(id), static_cast<uint32_t>(part) & 0xFF,
                     static_cast<uint32_t>(std::max(key, 0)) & 0xFF);
}

}  // namespace

CPartEditPanel::CPartEditPanel() {
  // Gives a rhythm part shown for the first time a key inside the selector's 27 to 88.
  std::fill(std::begin(m_keyMemory), std::end(m_keyMemory), kRhythmKey);
  m_movable = true;
  m_posX = kFirstX;
  m_posY = kFirstY;
  m_keyboard.SetListener(this);
  CreateControls(&kRhythmEditLayout);
  // Built last to match m_isRhythm, which starts false.
  CreateControls(&kToneEditLayout);
}

CPartEditPanel::~CPartEditPanel() {
  // While this is still the part edit panel, so that its own WM_DESTROY runs.
  DestroyIfOpen();
}

bool CPartEditPanel::CreateControls(const LayoutHeader* header) { return BuildControls(header); }

CSkinControl* CPartEditPanel::MakeControl(const LayoutRecord& record) {
  if (!IsPageKind(record.type)) return nullptr;
  if (record.type == ControlType::OnOffButton && record.id == kKeyFollowParam) return MakeKeyFollowButton(record);
  return MakeLayoutControl(record);
}

const LayoutHeader* CPartEditPanel::PageFor(bool rhythm) const {
  return rhythm ? &kRhythmEditLayout : &kToneEditLayout;
}

bool CPartEditPanel::ShownPartChangedKind() const {
  // Sets the model's present answer against m_isRhythm, the kind the current page was chosen for.
  return m_model != nullptr && (m_model->IsRhythmPart(m_part) != 0) != m_isRhythm;
}

int CPartEditPanel::Open(CWnd* parent, CSynthModel* model, int part, int) {
  if (!IsPart(part)) return 0;
  if (IsOpen()) {
    SelectPart(part);
    BringWindowToTop();
    return 1;
  }
  m_parentWindow = parent;
  m_model = model;
  // Create runs OnCreate before it returns, so notifications stay shut out until the window is
  // complete.
  m_ready = false;
  // Has to come before PageFor, as it sets m_isRhythm.
  SetPartState(part);
  BuildControls(PageFor(m_isRhythm));
  if (!Create(parent, model, m_posX, m_posY)) return 0;
  m_ready = true;
  BringWindowToTop();
  return 1;
}

void CPartEditPanel::TakeKeyOf(int part) {
  // m_isRhythm stands for both parts, so this suits only a switch within one kind, and it must run
  // before m_part changes. Going from rhythm part 9 at key 42 to rhythm part 10 stores 42 in slot
  // 9 and takes slot 10, which is 38 if never changed.
  if (m_isRhythm && IsPart(m_part)) m_keyMemory[m_part] = m_subIndex;
  m_subIndex = m_isRhythm && IsPart(part) ? m_keyMemory[part] : kToneKey;
}

void CPartEditPanel::SetPartState(int part) {
  const bool rhythm = m_model != nullptr && m_model->IsRhythmPart(part) != 0;
  // A negative part has no slot in m_keyMemory, so it gets the default key of its kind, 38 or 69.
  if (part < 0) {
    m_part = part;
    m_isRhythm = rhythm;
    m_subIndex = rhythm ? kRhythmKey : kToneKey;
    return;
  }
  // The old part's key is kept by what it was, the new one taken by what it is now.
  if (m_isRhythm && IsPart(m_part)) m_keyMemory[m_part] = m_subIndex;
  m_part = part;
  m_isRhythm = rhythm;
  m_subIndex = rhythm && IsPart(part) ? m_keyMemory[part] : kToneKey;
}

void CPartEditPanel::SelectPart(int part) {
  // A request for the part already shown ends here, so the parent is sent no message for it.
  if (part == m_part || !IsPart(part) || m_model == nullptr) return;
  if ((m_model->IsRhythmPart(part) != 0) == m_isRhythm) {
    TakeKeyOf(part);
    m_part = part;
    RefreshAll();
    // Replaces the old part's level and activity until the next tick brings the new part's.
    UpdateLamps(-1, 0);
  } else {
    Rebuild(part);
  }
  if (m_parentWindow != nullptr) m_parentWindow->PostMessage(WM_EDITOR_NOTIFY, NOTIFY_PART_SWITCHED, part);
}

void CPartEditPanel::Rebuild(int part) {
  m_ready = false;
  const bool open = IsOpen();
  if (open) ShowWindow(SW_HIDE);
  SetPartState(part);
  if (m_keyboard.GetSafeHwnd() != nullptr) m_keyboard.DestroyWindow();
  // The page is swapped inside the window; the controls it had are deleted once their handlers are done.
  BuildControls(PageFor(m_isRhythm), false);
  // A closed panel stops here with m_ready still false; Open makes the windows and sets it.
  if (!open) return;
  CreateWindows();
  ClearLevelMeter();
  if (!m_isRhythm) CreateKeyboard();
  m_ready = true;
  // Takes the size of the new page. SWP_NOMOVE makes the two zeros ignored, so the panel stays
  // where it was moved to.
  SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(SW_SHOW);
}

void CPartEditPanel::CreateKeyboard() {
  if (m_keyboard.GetSafeHwnd() == nullptr && !m_keyboard.Create(kKeyboardAt, this)) return;
  UpdateKeyRange();
}

void CPartEditPanel::ClearLevelMeter() {
  if (m_model != nullptr && IsPart(m_part)) m_model->Meters().GetPartLevelMeter(static_cast<uint32_t>(m_part));
}

void CPartEditPanel::UpdateKeyRange() {
  if (m_keyboard.GetSafeHwnd() == nullptr || m_model == nullptr) return;
  int low = m_model->GetPartKeyRangeLow(m_part);
  int high = m_model->GetPartKeyRangeHigh(m_part);
  // Without a high key above the low one, the keys stay as they were. Other ranges are cut to the
  // keyboard: 0 to 127 becomes 21 to 108.
  if (high <= low) return;
  high = std::min(high, kHighestKey);
  low = std::max(low, kLowestKey);
  for (int key = kLowestKey; key <= kHighestKey; ++key) m_keyboard.SetKeyEnabled(key, key >= low && key <= high);
  m_keyboard.Invalidate(1);
  m_keyboard.UpdateWindow();
}

void CPartEditPanel::UpdateLamps(int level, uint32_t activity) {
  // Bit n belongs to part n: with part 9 shown, a mask of 0x0200 gives true. IsPart is tested
  // first because shifting by a negative part is undefined.
  const bool active = IsPart(m_part) && ((activity >> m_part) & 1u) != 0;
  for (CSkinControl* control : m_controls) {
    const ParamId id = control->GetStoredParamId();
    if (ParamGroupOf(id) != kGroupMeters) continue;
    const uint32_t number = ParamNumberOf(id);
    if (number == MeterParam::PartLevel || number == MeterParam::PartPeak)
      control->SetValue(level);
    else if (number == MeterParam::MidiActivity)
      control->SetValue(active ? 1 : 0);
  }
}

void CPartEditPanel::RefreshAll() {
  CSkinPanel::RefreshAll();
  if (m_isRhythm) return;
  UpdateKeyRange();
  m_keyboard.ReleaseAll();
}

void CPartEditPanel::OnSubIndexChanged() { RefreshGroup(kGroupRhythmKey); }

void CPartEditPanel::RefreshGroup(uint32_t group) {
  for (CSkinControl* control : m_controls) {
    if (ParamGroupOf(control->GetStoredParamId()) == group) control->Refresh();
  }
}

void CPartEditPanel::RefreshBound(ParamId id) {
  // Only rhythm key parameters carry the key.
  const int key = ParamGroupOf(id) == kGroupRhythmKey ? m_subIndex : 0;
  for (CSkinControl* control : m_controls) {
    // Layout ids hold no part or key, so the shown ones are filled in before the comparison.
    if (WithPartAndKey(control->GetStoredParamId(), m_part, key) == id) control->Refresh();
  }
}

// The keyboard

void CPartEditPanel::OnKey(int32_t on, int32_t key) {
  if (m_model == nullptr) return;
  if (on == 0) {
    // One note sounds at a time. If 64 is pressed while 60 is held, 60 stops at once, and its
    // later release must not silence 64.
    if (key == m_noteKey) ReleaseKeyboardNote();
    return;
  }
  ReleaseKeyboardNote();
  if (!IsPart(m_part)) return;
  m_noteKey = key;
  m_notePart = m_part;
  m_model->PreviewNote(static_cast<uint32_t>(m_part), static_cast<uint32_t>(key), 1);
}

void CPartEditPanel::ReleaseKeyboardNote() {
  if (m_noteKey < 0 || m_model == nullptr) return;
  m_model->PreviewNote(static_cast<uint32_t>(m_notePart), static_cast<uint32_t>(m_noteKey), 0);
  m_noteKey = -1;
  m_notePart = -1;
}

// Notifications

void CPartEditPanel::OnParameterChanged(int32_t paramId) {
  if (!m_ready.load()) return;
  // Which part they concern is sorted out on the user-interface thread, where the shown part lives.
  switch (ParamGroupOf(static_cast<ParamId>(paramId))) {
    case kGroupPart:
    case kGroupRhythmKey:
    case kGroupEditorCommand:
    case kGroupEverything:
      PostMessage(WM_EDITOR_NOTIFY, static_cast<WPARAM>(static_cast<uint32_t>(paramId)), 0);
      return;
    default: return;
  }
}

void CPartEditPanel::OnKeyStateChanged(int32_t part, int32_t on, int32_t key, int32_t velocity) {
  // Part 9, key 60 going down at velocity 100 packs to 0x0164093C.
  const uint32_t packed = (on != 0 ? 1u << 24 : 0u) | ((static_cast<uint32_t>(velocity) & 0xFF) << 16) |
                          ((static_cast<uint32_t>(part) & 0xFF) << 8) | (static_cast<uint32_t>(key) & 0xFF);
  PostMessage(WM_KEY_STATE, packed, 0);
}

LRESULT CPartEditPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_KEY_STATE) return CSkinPanel::WindowProc(message, wParam, lParam);
  OnKeyState(wParam);
  return 0;
}

void CPartEditPanel::OnKeyState(WPARAM packed) {
  // Tested on arrival, so a message posted before a part switch is dropped if it concerns the old
  // part.
  if (static_cast<int>((packed >> 8) & 0xFF) != m_part) return;
  const uint32_t key = packed & 0xFF;
  if (key > kAllKeysReleased) {
    m_keyboard.ReleaseAll();
    return;
  }
  m_keyboard.SetKey(static_cast<int32_t>(key), ((packed >> 24) & 0x0F) != 0 ? 1 : 0);
}

void CPartEditPanel::OnEditorNotify(WPARAM wParam, LPARAM) {
  // Dropped before the window is complete and during a rebuild: the new controls read their values anew.
  if (!m_ready.load()) return;
  const ParamId id = static_cast<ParamId>(wParam);
  switch (ParamGroupOf(id)) {
    case kGroupPart: OnParamNotify(id); return;
    case kGroupRhythmKey: OnRhythmKeyNotify(id); return;
    case kGroupEditorCommand:
      // The main window carries out the other commands; it hears them itself.
      if (ParamNumberOf(id) == EditorCommand::ClosePanel) Close();
      return;
    case kGroupEverything:
      if (ShownPartChangedKind())
        Rebuild(m_part);
      else
        RefreshAll();
      return;
    default: return;
  }
}

void CPartEditPanel::OnParamNotify(ParamId id) {
  const int part = static_cast<int>(ParamPartOf(id));
  const uint32_t number = ParamNumberOf(id);
  // Here the id names the part to switch to, so it is handled before other parts' ids are dropped.
  if (number == PartParam::ShowPart) {
    SelectPart(part);
    return;
  }
  if (part != m_part) return;
  if (number != PartParam::Program) {
    RefreshBound(id);
    return;
  }
  // A new program may turn a tone part into a rhythm part or back, which a refresh cannot show.
  if (ShownPartChangedKind())
    Rebuild(m_part);
  else
    RefreshAll();
}

void CPartEditPanel::OnRhythmKeyNotify(ParamId id) {
  if (!m_isRhythm || static_cast<int>(ParamPartOf(id)) != m_part) return;
  if (ParamNumberOf(id) != kRhythmKeyShowRequest) {
    RefreshBound(id);
    return;
  }
  // Within the keys the key selector shows, so that the page never edits a key it does not show.
  m_subIndex = std::clamp(static_cast<int>(ParamKeyOf(id)), kRhythmEditLowKey, kRhythmEditHighKey);
  // Key 100 has become 88 by now and key 20 has become 27. Each per-key control is read again, as
  // all of them now stand for another key.
  RefreshGroup(kGroupRhythmKey);
}

// Window

int CPartEditPanel::OnCreate(LPCREATESTRUCT createStruct) {
  ClearLevelMeter();
  if (CSkinPanel::OnCreate(createStruct) == -1) return -1;
  // Comes after the base class call because the keyboard is a child of this window.
  if (!m_isRhythm) CreateKeyboard();
  return 0;
}

void CPartEditPanel::OnDestroy() {
  // Cleared first, so that a parameter callback during the teardown posts nothing.
  m_ready = false;
  CSkinPanel::OnDestroy();
  DestroyControls();
  if (m_keyboard.GetSafeHwnd() != nullptr) m_keyboard.DestroyWindow();
  // Ends a note still held when the panel closes, on the part where it began.
  ReleaseKeyboardNote();
}
