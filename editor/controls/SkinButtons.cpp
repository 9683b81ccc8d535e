/*
 * Gives each kind of button its own reaction to press and release on top of CSkinButton. Step,
 * cycle and flip buttons derive their frame from the parameter and write the next state; momentary
 * buttons write 1 and later 0. Others post messages to the panel, open a menu or close the panel.
 * The key-follow button also listens to played notes and brings them to its own window by message
 * before touching the panel. m_pressed ties a release to its press throughout.
 */
#include "editor/controls/SkinButtons.h"

#include <algorithm>

#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/SkinPanel.h"
#include "platform/ui/Menu.h"

namespace {

constexpr uint32_t kRhythmPartKey = 38;
constexpr uint32_t kTonePartKey = 69;

}  // namespace

// Cycle button

void CCycleButton::OnLButtonDown(UINT, CPoint) {
  // State s uses frame 2s released and 2s + 1 pressed, so one frame on is the pressed picture of
  // the same state.
  ShowFrame(m_frame + 1);
  Press();
}

void CCycleButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  if (!Contains(point)) {
    ShowFrame(m_frame - 1);
    ReleasePress();
    return;
  }
  // The change notification redraws it.
  if (m_stateCount > 0) SetParamValue(((m_frame + 1) % m_stateCount) / 2);
  ReleasePress();
}

// Step button

int CStepButton::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinButton::OnCreate(createStruct) == -1) return -1;
  // Create has already set frame 0; this replaces it before the first paint. It needs m_owner,
  // which CreateControlWindow sets before making the window.
  m_frame = GetParamValue() * FramesPerState();
  return 0;
}

int CStepButton::GetParamValue() { return ReadLiveValue(); }

void CStepButton::Refresh() {
  const int frame = GetParamValue() * FramesPerState();
  if (frame != m_frame) ShowFrame(frame, false);
}

// From the state shown: a value past the last frame shows as the last one
// ("Record Panel Operations" 2 on a check box), and a click must visibly change it.
int CStepButton::NextValue() const {
  if (m_stateCount <= 0) return 0;
  // With 2 frames, a stored 2 counts as frame 1, and (1 + 1) % 2 gives 0; without the min it would
  // give 1, the picture already shown.
  return (std::min(m_frame, m_stateCount - 1) + 1) % m_stateCount;
}

void CStepButton::OnLButtonDown(UINT, CPoint) {
  m_pressed = true;
  SetParamValue(NextValue());
  SetCapture();
  SetFocus();
}

void CStepButton::OnLButtonUp(UINT, CPoint) { ReleasePress(); }

// Flip button

bool CFlipButton::Create(CSkinPanel* owner) {
  if (!CStepButton::Create(owner)) return false;
  BringWindowToTop();
  return true;
}

void CFlipButton::OnLButtonDown(UINT, CPoint) {
  m_pressed = true;
  // Any frame other than 1 or 2 writes nothing, yet the press still takes the capture and the
  // focus.
  if (m_frame == 1)
    SetParamValue(2);
  else if (m_frame == 2)
    SetParamValue(1);
  SetCapture();
  SetFocus();
}

// Close button

void CCloseButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  if (Contains(point) && m_owner != nullptr) {
    // The press is ended while the window still exists, and the return keeps ShowFrame from
    // running after Close.
    ReleasePress();
    // Closing the panel destroys this button's window with it.
    m_owner->Close();
    return;
  }
  ShowFrame(0);
  ReleasePress();
}

// Momentary button

void CMomentaryButton::OnLButtonDown(UINT, CPoint) {
  m_pressed = true;
  m_frame = 1;
  SetParamValue(1);
  SetCapture();
  SetFocus();
  Invalidate();
}

void CMomentaryButton::OnLButtonUp(UINT, CPoint) { EndHold(); }

void CMomentaryButton::OnCaptureChanged(CWnd*) { EndHold(); }

void CMomentaryButton::OnDestroy() {
  EndHold();
  CSkinButton::OnDestroy();
}

// Button-up, capture loss and window destruction all end here; the m_pressed test lets only the
// first of them send the 0.
void CMomentaryButton::EndHold() {
  if (!m_pressed) return;
  // Not pressed first: releasing the capture comes back here.
  m_pressed = false;
  m_frame = 0;
  SetParamValue(0);
  if (GetCapture() == this) ReleaseCapture();
  Invalidate();
}

ParamId CMomentaryButton::GetWriteParamId() const {
  // Once the panel has a part or a key selected, the usual substitution applies. Otherwise only
  // the low byte of the stored id changes, to 38 for a rhythm part and 69 for any other, or when
  // there is no model.
  if (m_owner == nullptr || m_owner->GetPart() >= 0 || m_owner->GetSubIndex() >= 0) {
    return CSkinButton::GetWriteParamId();
  }
  CSynthModel* model = Model();
  const uint32_t part = ParamPartOf(m_id);
  const bool rhythm = model != nullptr && model->IsRhythmPart(static_cast<int32_t>(part)) != 0;
  return (m_id & 0x0FFFFF00u) | (rhythm ? kRhythmPartKey : kTonePartKey);
}

// Panel command button

void CPanelCommandButton::SetParamValue(int) {
  // The inherited OnLButtonUp calls this after a click completed inside; the value is dropped
  // because the message itself is the command.
  if (m_owner != nullptr) m_owner->PostMessage(WM_EDITOR_NOTIFY, m_id, 0);
}

// Message button

void CMessageButton::OnLButtonDown(UINT, CPoint) {
  ShowFrame(1);
  Press();
  if (m_owner != nullptr) m_owner->PostMessage(WM_EDITOR_NOTIFY, m_id, 1);
}

void CMessageButton::OnLButtonUp(UINT, CPoint) {
  if (!m_pressed) return;
  ShowFrame(0);
  ReleasePress();
  if (m_owner != nullptr) m_owner->PostMessage(WM_EDITOR_NOTIFY, m_id, 0);
}

// Menu button

void CMenuButton::OnLButtonDown(UINT, CPoint point) {
  ShowFrame(1);
  Press();
  CMenu menu;
  if (menu.LoadMenu(m_menuId)) {
    if (CMenu* popup = menu.GetSubMenu(0)) {
      ClientToScreen(&point);
      popup->TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, m_owner);
    }
  }
  // TrackPopupMenu returns once the menu has closed, so the button stays drawn as pressed while it
  // is open. A button-up that arrives later finds m_pressed false and does nothing.
  EndPress();
}

void CMenuButton::OnLButtonUp(UINT, CPoint) {
  if (m_pressed) EndPress();
}

void CMenuButton::EndPress() {
  ReleasePress();
  ShowFrame(0);
}

// Scale key button

bool CScaleKeyButton::Create(CSkinPanel* owner) {
  m_frame = 0;
  return CreateControlWindow(owner, WS_CHILD | WS_VISIBLE);
}

void CScaleKeyButton::PassToOwner(UINT message, CPoint point) {
  if (m_owner == nullptr) return;
  // The panel expects its own coordinates: a click at (5, 7) on a key placed at (100, 20) is
  // posted as (105, 27).
  m_owner->PostMessage(message, MK_LBUTTON, MAKELPARAM(point.x + m_x, point.y + m_y));
}

void CScaleKeyButton::OnLButtonDown(UINT, CPoint point) { PassToOwner(WM_LBUTTONDOWN, point); }
void CScaleKeyButton::OnLButtonUp(UINT, CPoint point) { PassToOwner(WM_LBUTTONUP, point); }

// Value 1 sounds the key and captures the mouse; any other value is written too and gives the
// capture back if this key holds it.
void CScaleKeyButton::SetValue(int value) {
  m_frame = value;
  SetParamValue(value);
  Invalidate();
  if (value == 1) {
    SetCapture();
    SetFocus();
  } else if (GetCapture() == this) {
    ReleaseCapture();
  }
}

void CScaleKeyButton::SetParamValue(int value) {
  CSynthModel* model = Model();
  if (model == nullptr) return;
  const int part = m_owner != nullptr ? m_owner->GetPart() : 0;
  const ParamId id =
      MakeParamId(kGroupEditorCommand, EditorCommand::PreviewNote, static_cast<uint32_t>(part), ParamKeyOf(m_id));
  model->SetParam(id, value, kNotifyAll);
}

// Key-follow button

CKeyFollowButton::~CKeyFollowButton() {
  // The window goes first, while the object is still a CKeyFollowButton, so that this class's
  // OnDestroy runs. Listen(false) then does nothing if the listener was already removed.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  Listen(false);
}

void CKeyFollowButton::SetKeyRange(int low, int high) {
  // Bounds may come in either order: (120, 30) becomes 30..108.
  m_lowKey = std::clamp(std::min(low, high), kLowestKey, kHighestKey);
  m_highKey = std::clamp(std::max(low, high), kLowestKey, kHighestKey);
}

void CKeyFollowButton::Listen(bool on) {
  CSynthModel* model = Model();
  // m_listening keeps registration and removal paired, so repeated calls do not register the
  // button twice.
  if (model == nullptr || on == m_listening) return;
  if (on)
    model->AddListener(this);
  else
    model->RemoveListener(this);
  m_listening = on;
}

int CKeyFollowButton::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinButton::OnCreate(createStruct) == -1) return -1;
  m_frame = 0;
  m_on = false;
  return 0;
}

void CKeyFollowButton::OnDestroy() {
  CSkinButton::OnDestroy();
  Listen(false);
}

void CKeyFollowButton::OnLButtonDown(UINT, CPoint) {
  Press();
  ShowFrame(m_stateCount > 0 ? (m_frame + 1) % m_stateCount : 0);
}

void CKeyFollowButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  const int count = m_stateCount > 0 ? m_stateCount : 1;
  if (Contains(point)) {
    // Press and release each advance one frame: with 4 frames, off is 0, pressed 1, on 2, pressed
    // again 3, then back to 0. A release outside steps back instead, and adding count keeps that
    // from going negative.
    m_frame = (m_frame + 1) % count;
    m_on = !m_on;
    Listen(m_on);
  } else {
    m_frame = (m_frame - 1 + count) % count;
  }
  Invalidate();
  ReleasePress();
}

// On the thread that played the note: the panel's part is the user-interface
// thread's, so which part the note is for is decided there.
void CKeyFollowButton::OnPartNoteOn(int32_t part, int32_t key, int32_t) {
  if (key < kLowestKey || key > kHighestKey) return;
  PostMessage(WM_EDITOR_NOTIFY, static_cast<WPARAM>(key), static_cast<LPARAM>(part));
}

LRESULT CKeyFollowButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_EDITOR_NOTIFY) return CSkinButton::WindowProc(message, wParam, lParam);
  if (m_owner != nullptr && static_cast<int>(lParam) == m_owner->GetPart()) {
    // A key the selector cannot show would leave the panel editing a key it does not show.
    m_owner->SetSubIndex(std::clamp(static_cast<int>(wParam), m_lowKey, m_highKey));
    m_owner->OnSubIndexChanged();
  }
  return 0;
}
