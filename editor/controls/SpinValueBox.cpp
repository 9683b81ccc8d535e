/*
 * Runs boxes that show a value between two arrows: a plain parameter box, a part selector and a
 * rhythm key selector. The base class handles arrows, drawing and direct entry, and passes each
 * new value to the virtual SetParamValue. That hands it to the model or, for the two selectors, to
 * the owning panel. The shown m_current isn't changed there; creation and Refresh read it back
 * from whichever of them holds it.
 */
#include "editor/controls/SpinValueBox.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/ParamText.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinImageList.h"
#include "editor/dialogs/EnterValueDlg.h"
#include "platform/ui/Menu.h"

namespace {

constexpr size_t kTextSize = 256;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Parts are counted from 0 to 15 in the code and shown as 01 to 16.
constexpr int kSelectablePartCount = 16;

// The small arrows are six high, up at y = 0 and down at y = 6, so they stack without sharing a
// pixel row.
constexpr SelectorArrow SmallUp(int x) { return {430, 2, 7, 6, kBlack, x, 0}; }
constexpr SelectorArrow SmallDown(int x) { return {427, 2, 7, 6, kBlack, x, 6}; }

constexpr SelectorStyle kSelectorStyles[] = {
    {{0, 0, 0, 0, kBlue, 0, 0}, {0, 0, 0, 0, kBlue, 0, 0}, false, 0, 0, 0, 0, 0, 0, 0},  // 1000
    {{398, 2, 14, 13, kBlue, 45, 0}, {375, 2, 14, 13, kBlue, 45, 13}, false, 5, 20, 13, 12, 8, 59, 27},
    {SmallUp(23), SmallDown(23), false, 1, 20, 9, 2, 2, 30, 12},
    {SmallUp(29), SmallDown(29), false, 1, 26, 9, 2, 2, 36, 12},
    {SmallUp(35), SmallDown(35), false, 1, 32, 9, 2, 2, 42, 12},
    {{434, 2, 14, 13, kBlue, 185, 1}, {435, 2, 14, 13, kBlue, 170, 1}, false, 8, 123, 13, 3, 1, 200, 15},
};
// Rows are found by code less base, so the table must run without gaps to the last selector code.
static_assert(std::size(kSelectorStyles) == ControlType::RhythmKeySelector - ControlType::SelectorBase + 1);

// The rhythm key menu's note names, two characters each.
constexpr const char* kNoteNames[] = {"C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "G#", "A ", "Bb", "B "};
constexpr int kKeyItemsPerColumn = 32;
constexpr int kHighestKey = 127;

CRect ArrowRect(const SelectorArrow& arrow) {
  return CRect(arrow.x, arrow.y, arrow.x + arrow.frameWidth, arrow.y + arrow.frameHeight);
}

// Keeps the group and number of the identifier and replaces its part and key. Negative values
// become 0 first; cast to unsigned, -1 would turn into 4294967295.
ParamId WithPartAndKey(ParamId id, int part, int key) {
  return MakeParamId(ParamGroupOf(id), ParamNumberOf(id), static_cast<uint32_t>(std::max(part, 0)),
                     static_cast<uint32_t>(std::max(key, 0)));
}

}  // namespace

const SelectorStyle* SelectorStyleForCode(int code) {
  const int row = code - ControlType::SelectorBase;
  if (row < 0 || row >= static_cast<int>(sizeof(kSelectorStyles) / sizeof(kSelectorStyles[0]))) return nullptr;
  return &kSelectorStyles[row];
}

void CSpinValueBox::Init(ParamId id, int x, int y, int min, int max, const SelectorStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_min = min;
  // Keeps the bounds ordered, which the std::clamp calls on m_min and m_max rely on.
  m_max = std::max(min, max);
  const SelectorArrow& up = style.increment;
  const SelectorArrow& down = style.decrement;
  m_incrementImages = CSkinCache::GetImageList(up.bitmapId, up.frameWidth, up.frameHeight, up.keyColour);
  m_decrementImages = CSkinCache::GetImageList(down.bitmapId, down.frameWidth, down.frameHeight, down.keyColour);
  m_incrementRect = ArrowRect(up);
  m_decrementRect = ArrowRect(down);
  // Only the font chosen here is set up, so Draw must branch on the same flag.
  m_useBitmapFont = style.bitmapFont;
  if (m_useBitmapFont)
    m_bitmapFont.InitFromCode(style.fontCode);
  else
    m_font.CreateFromCode(style.fontCode);
  m_textRect = CRect(style.textX, style.textY, style.textX + style.textWidth, style.textY + style.textHeight);
  m_width = style.width;
  m_height = style.height;
}

bool CSpinValueBox::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CSpinValueBox::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  TakeText();
  m_current = GetParamValue();
  return 0;
}

// The text is kept as the window's text. An empty result leaves the previous text standing.
void CSpinValueBox::TakeText() {
  const std::string text = GetText();
  if (!text.empty()) SetWindowText(text);
}

int CSpinValueBox::GetParamValue() { return std::clamp(ReadLiveValue(), m_min, m_max); }

std::string CSpinValueBox::GetText() { return ReadParamText(Model(), GetWriteParamId()); }

void CSpinValueBox::SetParamValue(int value) {
  // The arrows ask for one more or one less without checking the range; clamping here makes a step
  // past an end ask for the end value again.
  if (CSynthModel* model = Model()) model->SetParam(GetWriteParamId(), std::clamp(value, m_min, m_max), kNotifyAll);
}

void CSpinValueBox::Refresh() {
  const int value = GetParamValue();
  // The text is fetched again only for a changed number, but the box is repainted either way.
  if (value != m_current) {
    m_current = value;
    TakeText();
  }
  Invalidate(0);
}

void CSpinValueBox::Draw(CDC* dc) {
  DrawPanelFace(this, dc);
  if (m_decrementImages != nullptr) {
    m_decrementImages->Draw(dc, m_decrementRect.left, m_decrementRect.top, m_decrementPressed ? 1 : 0);
  }
  if (m_incrementImages != nullptr) {
    m_incrementImages->Draw(dc, m_incrementRect.left, m_incrementRect.top, m_incrementPressed ? 1 : 0);
  }
  const std::string text = ShownText();
  if (m_useBitmapFont)
    m_bitmapFont.DrawText(dc, m_textRect, text);
  else
    m_font.DrawText(dc, m_textRect.left, m_textRect.top, m_textRect.right, m_textRect.bottom, text, TextFormat());
}

void CSpinValueBox::OnLButtonDown(UINT, CPoint point) {
  if (m_decrementRect.PtInRect(point))
    m_decrementPressed = true;
  else if (m_incrementRect.PtInRect(point))
    m_incrementPressed = true;
  else {
    // A press on neither arrow takes no capture and leaves both pressed flags clear, so the
    // matching release is ignored.
    OnTextDown(point);
    return;
  }
  // With the capture the release arrives even when the pointer has left the window, so an arrow
  // can't stay drawn as pressed.
  SetCapture();
  SetFocus();
  Invalidate(0);
}

void CSpinValueBox::OnLButtonUp(UINT, CPoint point) {
  if (!m_decrementPressed && !m_incrementPressed) return;
  // Remembered before the flags are cleared, as the direction is still needed for the step.
  const bool decrement = m_decrementPressed;
  const CRect& arrow = decrement ? m_decrementRect : m_incrementRect;
  m_decrementPressed = m_incrementPressed = false;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(0);
  // The step happens on release and only over the arrow that was pressed; sliding off it first
  // cancels. From 5 the result is 4 or 6.
  if (arrow.PtInRect(point)) SetParamValue(m_current + (decrement ? -1 : 1));
}

void CSpinValueBox::OnLButtonDblClk(UINT flags, CPoint point) {
  // The second of two quick clicks arrives as a double click instead of a press. Treating it as a
  // press lets rapid clicking count every step.
  if (m_decrementRect.PtInRect(point) || m_incrementRect.PtInRect(point)) {
    OnLButtonDown(flags, point);
    return;
  }
  if (Model() == nullptr) return;
  // The dialog works on a local copy, so cancelling leaves the parameter untouched.
  int value = m_current;
  CEnterValueDlg dialog(this);
  dialog.Setup(&value, m_min, m_max);
  if (dialog.DoModal() == IDOK) SetParamValue(value);
}

// Without a panel this is part 0; a part number beyond the selectable ones is shown as the nearest
// end.
int CPartSelector::OwnerPart() const {
  return std::clamp(m_owner != nullptr ? m_owner->GetPart() : 0, 0, kSelectablePartCount - 1);
}

int CPartSelector::OnCreate(LPCREATESTRUCT createStruct) {
  // Calls the control base directly, passing over the spin box's version, which would fill
  // m_current from the model and not from the panel.
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  m_current = OwnerPart();
  return 0;
}

void CPartSelector::Refresh() {
  m_current = OwnerPart();
  Invalidate(0);
}

std::string CPartSelector::ShownText() const {
  char text[16];
  std::snprintf(text, sizeof(text), "%02d", m_current + 1);
  return text;
}

void CPartSelector::SetParamValue(int value) {
  // Nothing is stored here: the panel owns the part and Refresh reads it back.
  if (m_owner != nullptr) m_owner->SelectPart(std::clamp(value, 0, kSelectablePartCount - 1));
}

void CPartSelector::OnTextDown(CPoint point) {
  if (!m_textRect.PtInRect(point)) return;
  CMenu menu;
  if (!menu.LoadMenu(kPartMenu)) return;
  // The loaded resource is a menu bar, and its first submenu is the popup that can be tracked.
  CMenu* parts = menu.GetSubMenu(0);
  if (parts == nullptr) return;
  // The check goes by position, so the menu's entries must stand in part order from part 0.
  parts->CheckMenuItem(static_cast<UINT>(m_current), MF_BYPOSITION | MF_CHECKED);
  // Popup menus are placed in screen coordinates, while the click came in client coordinates.
  ClientToScreen(&point);
  parts->TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
}

BOOL CPartSelector::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // A menu choice has a zero high word. Everything else, and ids outside the sixteen part
  // commands, goes to the base class.
  if (HIWORD(wParam) != 0 || id < kFirstPartCommand || id >= kFirstPartCommand + kSelectablePartCount) {
    return CSpinValueBox::OnCommand(wParam, lParam);
  }
  SetParamValue(static_cast<int>(id - kFirstPartCommand));
  return 1;
}

// Falls back to the lowest key when there is no panel.
int CRhythmKeySelector::OwnerKey() const {
  return std::clamp(m_owner != nullptr ? m_owner->GetSubIndex() : m_min, m_min, m_max);
}

void CRhythmKeySelector::TakeLabel() {
  CSynthModel* model = Model();
  if (model == nullptr) return;
  char text[kTextSize] = {};
  const int part = m_owner != nullptr ? m_owner->GetPart() : 0;
  // The label belongs to m_current, so callers set the key before asking for it.
  model->GetRhythmKeyLabel(WithPartAndKey(m_id, part, m_current), text, sizeof(text));
  SetWindowText(text);
}

int CRhythmKeySelector::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  m_current = OwnerKey();
  TakeLabel();
  return 0;
}

void CRhythmKeySelector::Refresh() {
  // The panel's key decides: while it equals the shown one, neither label nor window is touched.
  if (m_owner == nullptr || m_owner->GetSubIndex() == m_current) return;
  m_current = OwnerKey();
  TakeLabel();
  Invalidate(0);
}

void CRhythmKeySelector::SetParamValue(int value) {
  if (m_owner == nullptr) return;
  // The key is set before the panel is told, so its handler already finds the new one.
  m_owner->SetSubIndex(std::clamp(value, m_min, m_max));
  m_owner->OnSubIndexChanged();
}

void CRhythmKeySelector::OnTextDown(CPoint point) {
  CSynthModel* model = Model();
  if (!m_textRect.PtInRect(point) || model == nullptr) return;
  const int part = m_owner != nullptr ? m_owner->GetPart() : 0;
  CMenu menu;
  menu.CreatePopupMenu();
  for (int key = m_min; key <= m_max; ++key) {
    // The instrument on the key.
    const ParamId keyName = WithPartAndKey(MakeParamId(kGroupRhythmKey, RhythmKeyParam::InstName), part, key);
    const std::string name = ReadParamText(model, keyName);
    char item[kTextSize + 16];
    // The octave is key / 12 - 1: key 60 reads "C 4" and key 0 reads "C -1". The note index needs
    // a key of 0 or more, which MakeSelector ensures. A name too long for the buffer is cut off.
    std::snprintf(item, sizeof(item), "%s%d : %s", kNoteNames[key % 12], key / 12 - 1, name.c_str());
    // Columns are counted from the first key listed, not from key 0: with m_min 27 the first break
    // comes at key 59.
    const UINT flags =
        MF_STRING | ((key - m_min) % kKeyItemsPerColumn == 0 && key != m_min ? UINT{MF_MENUBARBREAK} : 0u);
    // The command id carries the key itself, so OnCommand gets it back by subtracting the base.
    menu.AppendMenu(flags, kFirstKeyCommand + static_cast<UINT>(key), item);
  }
  // Positions start at 0 for m_min, so the shown key sits at m_current - m_min.
  menu.CheckMenuItem(static_cast<UINT>(m_current - m_min), MF_BYPOSITION | MF_CHECKED);
  ClientToScreen(&point);
  menu.TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
  menu.DestroyMenu();
}

BOOL CRhythmKeySelector::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Signed arithmetic makes an id below the base a negative key, which the range test turns away.
  const int key = static_cast<int>(LOWORD(wParam)) - static_cast<int>(kFirstKeyCommand);
  // Only the key menu's own ids: the controller assignment menu shares this window.
  if (HIWORD(wParam) != 0 || key < m_min || key > m_max) return CSpinValueBox::OnCommand(wParam, lParam);
  SetParamValue(key);
  return 1;
}

CSkinControl* MakeSelector(const LayoutRecord& record) {
  const SelectorStyle* style = SelectorStyleForCode(record.type);
  // The empty row of code 1000 has width 0, so it makes no control, just like an unknown code.
  if (style == nullptr || style->width == 0) return nullptr;
  CSpinValueBox* box = nullptr;
  int min = record.min;
  int max = record.max;
  // A part selector ignores the record's range and always covers all sixteen parts.
  if (record.type == ControlType::PartSelector) {
    box = new CPartSelector();
    min = 0;
    max = kSelectablePartCount - 1;
  } else if (record.type == ControlType::RhythmKeySelector) {
    // Keys name notes and menu items: never outside the MIDI key range.
    box = new CRhythmKeySelector();
    min = std::clamp(min, 0, kHighestKey);
    max = std::clamp(max, 0, kHighestKey);
  } else {
    box = new CSpinValueBox();
  }
  // One Init serves the three kinds; the window itself is only made later by Create.
  box->Init(record.id, record.x, record.y, min, max, *style);
  return box;
}
