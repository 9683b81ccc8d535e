/*
 * Shows parameter texts and numbers over the panel's face. MakeTextControl chooses the class and
 * style row by layout code, and Init prepares the font, size and text rectangle that Draw uses
 * later. The window text is the store between the two halves: UpdateText and ShowNumber write it,
 * and Draw reads it back. The value variant also keeps a clamped number as the starting point for
 * its entry dialog, and the count variant shows pushed numbers and never asks the model for a
 * text.
 */
#include "editor/controls/ParamText.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/dialogs/EnterValueDlg.h"

namespace {

constexpr size_t kTextSize = 256;

constexpr TextStyle kTextStyles[] = {
    {false, 0, 0, 0},     // 800
    {false, 5, 22, 13},   // 801
    {false, 5, 22, 13},   // 802
    {true, 601, 14, 6},   // 803
    {true, 602, 16, 7},   // 804
    {false, 1, 24, 9},    // 805
    {false, 7, 129, 12},  // 806
};
// The row is the code's distance from TextBase, so each code up to NameText needs its row, in
// order.
static_assert(std::size(kTextStyles) == ControlType::NameText - ControlType::TextBase + 1);

}  // namespace

const TextStyle* TextStyleForCode(int code) {
  const int row = code - ControlType::TextBase;
  if (row < 0 || row >= static_cast<int>(sizeof(kTextStyles) / sizeof(kTextStyles[0]))) return nullptr;
  return &kTextStyles[row];
}

// Only the GDI font uses this format; Draw does not hand it to the bitmap font.
UINT TextFormatForCode(int code) {
  switch (code) {
    case ControlType::PushedValueText:
    case ControlType::CountDisplay: return DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    case ControlType::ParamValueText: return DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    case ControlType::NameText: return DT_SINGLELINE | DT_VCENTER;
    default: return 0;
  }
}

std::string ReadParamText(CSynthModel* model, ParamId id) {
  if (model == nullptr) return std::string();
  char text[kTextSize] = {};
  // A result below 1 counts as no text, whatever the buffer holds.
  if (model->GetParamText(id, text, sizeof(text)) < 1) return std::string();
  return text;
}

void DrawPanelFace(CSkinControl* control, CDC* dc) {
  CSkinPanel* owner = control->GetOwner();
  CSkinBitmap* face = owner != nullptr ? owner->GetBackground() : nullptr;
  if (face == nullptr) return;
  // The control's place on the panel is the source rectangle, while the target starts at (0, 0) of
  // the control's own context. Drawing the face first also wipes out the previous text.
  face->Blit(dc, 0, 0, control->X(), control->Y(), control->X() + control->Width(), control->Y() + control->Height());
}

void CParamText::Init(ParamId id, int x, int y, const TextStyle& style, UINT format) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_width = style.width;
  m_height = style.height;
  m_useBitmapFont = style.bitmapFont;
  if (m_useBitmapFont)
    m_bitmapFont.InitFromCode(style.fontCode);
  else
    m_font.CreateFromCode(style.fontCode);
  m_textRect = CRect(0, 0, m_width, m_height);
  m_format = format;
}

bool CParamText::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CParamText::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  UpdateText();
  return 0;
}

bool CParamText::UpdateText() {
  const std::string text = ReadParamText(Model(), GetWriteParamId());
  // The old text stays, and Refresh then skips the repaint too.
  if (text.empty()) return false;
  SetWindowText(text);
  return true;
}

void CParamText::Refresh() {
  if (UpdateText()) Invalidate(0);
}

void CParamText::ShowNumber(int value) {
  char text[16];
  // Pads to three places, so 7 becomes two spaces and a 7, while 1000 simply takes four. The
  // buffer holds any 32-bit int with its sign.
  std::snprintf(text, sizeof(text), "%3d", value);
  SetWindowText(text);
  Invalidate(0);
}

void CParamText::Draw(CDC* dc) {
  DrawPanelFace(this, dc);
  const std::string text = GetWindowText();
  if (m_useBitmapFont)
    m_bitmapFont.DrawText(dc, m_textRect, text);
  else
    m_font.DrawText(dc, m_textRect.left, m_textRect.top, m_textRect.right, m_textRect.bottom, text, m_format);
}

void CParamValueText::SetRange(int min, int max) {
  m_min = min;
  // A maximum below the minimum is raised to it (10 and 5 give 10..10), because std::clamp in
  // ReadValue needs an ordered range.
  m_max = std::max(min, max);
}

int CParamValueText::OnCreate(LPCREATESTRUCT createStruct) {
  ReadValue();
  return CParamText::OnCreate(createStruct);
}

void CParamValueText::ReadValue() { m_value = std::clamp(ReadLiveValue(), m_min, m_max); }

// The number is read again even when the model has no text and the shown one stays.
void CParamValueText::Refresh() {
  ReadValue();
  CParamText::Refresh();
}

void CParamValueText::OnLButtonDblClk(UINT, CPoint) {
  CSynthModel* model = Model();
  if (model == nullptr) return;
  // The dialog works on a copy, so a cancelled entry leaves m_value alone. After OK the value goes
  // to the model only; m_value changes when ReadValue next runs.
  int value = m_value;
  CEnterValueDlg dialog(this);
  dialog.Setup(&value, m_min, m_max);
  if (dialog.DoModal() == IDOK) model->SetParam(GetWriteParamId(), value, kNotifyAll);
}

int CCountDisplay::OnCreate(LPCREATESTRUCT createStruct) {
  // Calls the base of CParamText directly, so no parameter text is fetched. Creating the display
  // also restarts the model's peak count.
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  ResetCount();
  return 0;
}

void CCountDisplay::OnLButtonDblClk(UINT, CPoint) { ResetCount(); }

void CCountDisplay::ResetCount() {
  if (CSynthModel* model = Model()) model->ResetPeakVoiceCount();
  ShowNumber(0);
}

CSkinControl* MakeTextControl(const LayoutRecord& record) {
  const TextStyle* style = TextStyleForCode(record.type);
  // The empty row 800 has width 0 and is refused here like an unknown code.
  if (style == nullptr || style->width == 0) return nullptr;
  const UINT format = TextFormatForCode(record.type);
  CParamText* text = nullptr;
  switch (record.type) {
    case ControlType::PushedValueText: text = new CPushedValueText(); break;
    case ControlType::CountDisplay: text = new CCountDisplay(); break;
    case ControlType::ParamValueText: {
      auto* valueText = new CParamValueText();
      valueText->SetRange(record.min, record.max);
      text = valueText;
      break;
    }
    // Codes without a class of their own, NameText among them, show the model's text and nothing
    // more.
    default: text = new CParamText(); break;
  }
  text->Init(record.id, record.x, record.y, *style, format);
  return text;
}
