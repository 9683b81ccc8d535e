/*
 * Draws a text beside a small button face and opens a menu when either is pressed. The base class
 * takes its text and value from the model, and its own PopupMenu does nothing. The temperament
 * variant keeps a temperament and a key itself and builds its text from them. Its menu choice
 * comes back through OnCommand, which decodes the id, tells the model and refreshes the text.
 * MakePopupTextButton picks the class by layout code and runs Init, which sets the rectangles and
 * font that painting and hit testing need.
 */
#include "editor/controls/PopupTextButton.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/ParamText.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinImageList.h"
#include "platform/ui/Menu.h"

namespace {

constexpr int kFaceBitmap = 391;
constexpr int kFaceFrameWidth = 17;
constexpr int kFaceFrameHeight = 14;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kFontCode = 6;

constexpr PopupTextStyle kPopupTextStyles[] = {
    {0, 0, 0, 0, 0, 0, 0, 0},          // 1400
    {85, 0, 79, 11, 2, 2, 103, 14},    // 1401
    {100, 0, 92, 11, 4, 2, 117, 14},   // 1402
    {114, 0, 108, 11, 4, 2, 131, 14},  // 1403
};
// Rows are found by the code's distance from PopupTextBase, so the table must grow together with
// the codes up to TemplateNameButton.
static_assert(std::size(kPopupTextStyles) == ControlType::TemplateNameButton - ControlType::PopupTextBase + 1);

constexpr const char* kTemperamentNames[] = {"Equal",    "Werckmeister", "Kirnberger", "Vallotti",
                                             "Meantone", "Pythagorean",  "Just Major", "Just Minor"};
constexpr const char* kKeySuffixes[] = {" - C",  " - C#", " - D",  " - Eb", " - E",  " - F",
                                        " - F#", " - G",  " - G#", " - A",  " - Bb", " - B"};

}  // namespace

const PopupTextStyle* PopupTextStyleForCode(int code) {
  const int row = code - ControlType::PopupTextBase;
  if (row < 0 || row >= static_cast<int>(sizeof(kPopupTextStyles) / sizeof(kPopupTextStyles[0]))) return nullptr;
  return &kPopupTextStyles[row];
}

void CPopupTextButton::Init(ParamId id, int x, int y, int min, int max, const PopupTextStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_min = min;
  // Keeps m_min <= m_max, which std::clamp needs in GetParamValue and SetParamValue.
  m_max = std::max(min, max);
  m_width = style.width;
  m_height = style.height;
  m_face = CSkinCache::GetImageList(kFaceBitmap, kFaceFrameWidth, kFaceFrameHeight, kBlue);
  // The face's size is fixed and only its place comes from the row: style 1401 gives columns 85 to
  // 101 and rows 0 to 13.
  m_faceRect = CRect(style.faceX, style.faceY, style.faceX + kFaceFrameWidth, style.faceY + kFaceFrameHeight);
  m_textRect = CRect(style.textX, style.textY, style.textX + style.textWidth, style.textY + style.textHeight);
  m_font.CreateFromCode(kFontCode);
}

bool CPopupTextButton::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CPopupTextButton::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  SetWindowText(GetText());
  m_current = GetParamValue();
  return 0;
}

void CPopupTextButton::Refresh() {
  m_current = GetParamValue();
  SetWindowText(GetText());
  Invalidate(0);
}

void CPopupTextButton::Draw(CDC* dc) {
  DrawPanelFace(this, dc);
  if (m_face != nullptr) m_face->Draw(dc, m_faceRect.left, m_faceRect.top, m_pressed ? 1 : 0);
  m_font.DrawText(dc, m_textRect.left, m_textRect.top, m_textRect.right, m_textRect.bottom, GetWindowText(),
                  DT_SINGLELINE | DT_BOTTOM | DT_LEFT);
}

void CPopupTextButton::OnLButtonDown(UINT, CPoint point) {
  // Only a press on the face shows it pushed in and takes the capture; a press on the text just
  // opens the menu.
  if (m_faceRect.PtInRect(point)) {
    m_pressed = true;
    SetCapture();
    SetFocus();
    Invalidate(0);
  }
  // Converts the point in place, so the hit test above, which needs client coordinates, has to
  // come first.
  ClientToScreen(&point);
  PopupMenu(point.x, point.y);
  // The menu runs modally and may swallow the button release. If OnLButtonUp did arrive meanwhile,
  // m_pressed is already false; otherwise the press is undone here, or the face would stay pushed
  // in.
  if (!m_pressed) return;
  // The menu may have taken the capture over, so it is released only if this window still holds
  // it.
  if (GetCapture() == this) ReleaseCapture();
  m_pressed = false;
  Invalidate(0);
}

void CPopupTextButton::OnLButtonUp(UINT, CPoint) {
  if (!m_pressed) return;
  m_pressed = false;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(0);
}

int CPopupTextButton::GetParamValue() { return std::clamp(ReadLiveValue(), m_min, m_max); }

void CPopupTextButton::SetParamValue(int value) {
  if (CSynthModel* model = Model()) model->SetParam(GetWriteParamId(), std::clamp(value, m_min, m_max), kNotifyAll);
}

std::string CPopupTextButton::GetText() { return ReadParamText(Model(), GetWriteParamId()); }

int CTemperamentButton::OnCreate(LPCREATESTRUCT createStruct) {
  // Skips the popup base's OnCreate, which would ask for a text and a value. With -1 in both
  // fields the button stays blank until SetValue or a menu choice names a temperament.
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  m_temperament = m_key = m_current = -1;
  SetWindowText("");
  return 0;
}

void CTemperamentButton::SetValue(int temperament) {
  // The key is left as it was: after a choice of Meantone - D, a pushed 2 shows Kirnberger - D.
  m_temperament = temperament;
  Refresh();
}

void CTemperamentButton::Refresh() {
  SetWindowText(m_temperament >= 0 ? GetText() : std::string());
  Invalidate(0);
}

std::string CTemperamentButton::GetText() {
  if (m_temperament < 0 || m_temperament >= kTemperamentCount) return std::string();
  // Equal, and a temperament whose key is not known, shows the bare name; 4 with key 3 gives
  // Meantone - Eb.
  if (m_temperament == 0 || m_key < 0 || m_key >= kKeyCount) return kTemperamentNames[m_temperament];
  return std::string(kTemperamentNames[m_temperament]) + kKeySuffixes[m_key];
}

void CTemperamentButton::PopupMenu(int x, int y) {
  CMenu menu;
  if (!menu.LoadMenu(kTemperamentMenu)) return;
  // Tracking needs a popup, not the menu bar that was loaded, hence the first submenu. This window
  // is its owner and so receives the choice as a command.
  CMenu* temperaments = menu.GetSubMenu(0);
  if (temperaments != nullptr) temperaments->TrackPopupMenu(TPM_LEFTALIGN, x, y, this);
}

BOOL CTemperamentButton::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Ids run in hundreds per temperament with the key added: 33138 is 303 past the first, so
  // temperament 3 and key 3, Vallotti - Eb. The offset needs its own sign test below, since -5 /
  // 100 is 0 and -5 % 100 is -5, which pass both upper limits.
  const int offset = static_cast<int>(LOWORD(wParam)) - static_cast<int>(kFirstCommand);
  const int temperament = offset / 100;
  const int key = offset % 100;
  // Only the temperament menu's ids: the controller assignment menu shares this window.
  if (HIWORD(wParam) != 0 || offset < 0 || temperament >= kTemperamentCount || key >= kKeyCount) {
    return CPopupTextButton::OnCommand(wParam, lParam);
  }
  if (CSynthModel* model = Model()) {
    model->SetTemperament(m_owner != nullptr ? m_owner->GetPart() : 0, temperament, key, kNotifyAll);
  }
  // The choice is shown even without a model to take it.
  m_temperament = temperament;
  m_key = key;
  Refresh();
  return 1;
}

CSkinControl* MakePopupTextButton(const LayoutRecord& record) {
  const PopupTextStyle* style = PopupTextStyleForCode(record.type);
  // Turns away unknown codes and the empty row 1400, whose width is 0.
  if (style == nullptr || style->width == 0) return nullptr;
  const bool temperament = record.type == ControlType::TemperamentButton;
  CPopupTextButton* button = temperament ? new CTemperamentButton() : new CPopupTextButton();
  button->Init(record.id, record.x, record.y, record.min, record.max, *style);
  return button;
}
