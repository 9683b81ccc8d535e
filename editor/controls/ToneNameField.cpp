/*
 * Shows the name of a part's tone and lets the user change the tone or its name. A single click
 * opens the tone menu after a delay, a double-click opens the rename dialog, and the wheel steps
 * through the tones. The menu's choice comes back through OnCommand, which unpacks it into bank
 * and program. Changes are written to the model with notification, and the field rereads its name
 * in Refresh.
 */
#include "editor/controls/ToneNameField.h"

#include <iterator>

#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/MenuSource.h"
#include "editor/controls/PanelFace.h"
#include "editor/dialogs/EnterNameDlg.h"

namespace {

constexpr int kMaxNameLength = 20;
constexpr size_t kNameBufferSize = 64;

constexpr ToneNameStyle kToneNameStyles[] = {
    {0, 0, {0, 0, 0, 0}, 0},     // 700
    {0, 2, {0, 0, 123, 13}, 0},  // 701
};
// Ties the table's length to the range of type codes, so a row added or dropped without its code
// fails to compile.
static_assert(std::size(kToneNameStyles) == ControlType::ToneNameField - ControlType::ToneNameBase + 1);

}  // namespace

const ToneNameStyle* ToneNameStyleForCode(int code) {
  if (code != ControlType::ToneNameBase + 1) return nullptr;
  return &kToneNameStyles[code - ControlType::ToneNameBase];
}

CSkinControl* MakeToneNameField(const LayoutRecord& record) {
  const ToneNameStyle* style = ToneNameStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* field = new CToneNameField();
  field->Init(record.id, record.x, record.y, *style);
  return field;
}

void CToneNameField::Init(ParamId id, int x, int y, const ToneNameStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_textRect = CRect(style.text);
  m_width = m_textRect.Width();
  m_height = m_textRect.Height();
  // A style with nonzero flags cannot be renamed by double-click; the same flag is also handed to
  // the font below.
  m_renameEnabled = style.flags == 0;
  // If the style names no bitmap font or it fails to load, the GDI font is set up instead.
  m_useBitmapFont = style.bitmapFont != 0 && m_bitmapFont.InitFromCode(style.bitmapFont);
  if (m_useBitmapFont) return;
  const GdiFontStyle* gdi = GdiFontForCode(style.gdiFont);
  if (gdi == nullptr || gdi->face == nullptr) return;
  m_font.Create(gdi->face, gdi->height, gdi->colour, style.flags != 0, gdi->width, gdi->weight);
}

bool CToneNameField::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CToneNameField::OnCreate(LPCREATESTRUCT createStruct) {
  const int result = CSkinControl::OnCreate(createStruct);
  ReadName();
  return result;
}

void CToneNameField::ReadName() {
  CSynthModel* model = Model();
  if (model == nullptr) return;
  // A negative result leaves the old text standing.
  char name[kNameBufferSize] = {};
  // An empty name is shown as empty: the field never shows a name the part no longer has.
  if (model->GetParamText(GetLiveParamId(), name, sizeof(name)) >= 0) SetWindowText(name);
}

void CToneNameField::Refresh() {
  ReadName();
  Invalidate(0);
}

void CToneNameField::Draw(CDC* dc) {
  CopyPanelFace(dc, m_owner, m_x, m_y, m_width, m_height);
  const std::string text = GetWindowText();
  if (m_useBitmapFont) {
    m_bitmapFont.DrawText(dc, m_textRect, text);
    return;
  }
  m_font.DrawText(dc, m_textRect.left, m_textRect.top, m_textRect.right, m_textRect.bottom, text,
                  DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS | DT_LEFT);
}

// The panel's current part wins; the part inside the control's own identifier serves only when
// there is no owner or its part is negative.
uint32_t CToneNameField::TargetPart() const {
  if (m_owner != nullptr && m_owner->GetPart() >= 0) return static_cast<uint32_t>(m_owner->GetPart());
  return ParamPartOf(m_id);
}

void CToneNameField::SetPartParam(uint32_t number, int32_t value) {
  if (CSynthModel* model = Model()) model->SetParam(MakeParamId(kGroupPart, number, TargetPart()), value, kNotifyAll);
}

void CToneNameField::OnLButtonDown(UINT, CPoint point) {
  // Kept in screen coordinates, since the popup opens later from the timer and needs the place of
  // the click, not of the mouse at that moment.
  ClientToScreen(&point);
  m_clickPoint = point;
  SetFocus();
  // The menu waits until a second click can no longer come.
  SetTimer(static_cast<UINT_PTR>(m_id), GetDoubleClickTime());
}

void CToneNameField::OnTimer(UINT_PTR id) {
  if (id != static_cast<UINT_PTR>(m_id)) return;
  // A window timer repeats until it is killed, so without this the menu would open again and
  // again.
  KillTimer(id);
  CMenuSource* source = m_owner != nullptr ? m_owner->GetMenuSource() : nullptr;
  if (source == nullptr) return;
  source->PopupToneMenu(this, m_clickPoint.x, m_clickPoint.y, static_cast<int>(TargetPart()));
}

void CToneNameField::OnLButtonDblClk(UINT, CPoint) {
  // The first click of the pair has already started the timer. It is stopped before the rename
  // test, so a double-click never brings up the menu, even where renaming is off.
  KillTimer(static_cast<UINT_PTR>(m_id));
  if (!m_renameEnabled) return;
  std::string name = GetWindowText();
  CEnterNameDlg dialog(this);
  dialog.Setup(&name, kMaxNameLength);
  if (dialog.DoModal() != IDOK) return;
  CSynthModel* model = Model();
  if (model == nullptr) return;
  ParamId id = m_id;
  if (m_owner != nullptr && m_owner->GetPart() >= 0) {
    // Replaces only the part in bits 8-15: part 4 puts 0x0400 there and leaves the group and the
    // low byte alone.
    id = (m_id & 0xFFFF00FFu) | ((static_cast<uint32_t>(m_owner->GetPart()) & 0xFF) << 8);
  }
  model->SetParamName(id, name.c_str(), kNotifyAll);
}

BOOL CToneNameField::OnMouseWheel(UINT, short delta, CPoint point) {
  // The wheel goes to the window with the focus, which may not be the one under the mouse; a turn
  // made elsewhere must not change the tone.
  if (CWnd::WindowFromPoint(point) != this) return 0;
  // The direction lies in the parameter number, so the value is 0 and the size of the turn does
  // not count.
  SetPartParam(delta >= 1 ? PartParam::ToneInc : PartParam::ToneDec, 0);
  return 1;
}

void CToneNameField::OnMouseMove(UINT, CPoint) {
  // Takes the focus so that the wheel reaches it, but only while the
  // editor's window is the active one (never from a window behind).
  CWnd* active = CWnd::GetActiveWindow();
  if (active == nullptr) return;
  if (active == GetTopLevelParent() || active->IsChild(this)) SetFocus();
}

BOOL CToneNameField::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Menu commands carry 0 in the high word; anything else is left to the base class.
  if (HIWORD(wParam) != 0) return CSkinControl::OnCommand(wParam, lParam);
  const uint32_t id = LOWORD(wParam);
  const uint32_t high = (id >> 8) & 0xFF;
  // Reverses the packing of CToneMenu::ToneId: 0x1305 gives MSB 1, LSB 3 and program 5. The bank
  // is set before the program, the order MIDI uses for choosing a tone.
  SetPartParam(PartParam::BankSelectMsb, (high & 0xF0) != 0 ? 1 : 0);
  SetPartParam(PartParam::BankSelectLsb, static_cast<int32_t>(high & 0x0F));
  SetPartParam(PartParam::Program, static_cast<int32_t>(id & 0xFF));
  return 1;
}
