/*
 * Builds and draws a panel whose text colour is picked from the brightness of its own face.
 * Building the controls first settles the colour, then creates the font and the labels with it;
 * drawing adds two names read from the registry. From creation until it is destroyed the window
 * takes the mouse capture, so button presses arrive at the panel, which hands them on to the
 * control under the pointer.
 */
#include "editor/AboutPanel.h"

#include <cstdlib>

#include "controller/model/SynthModel.h"
#include "editor/AboutLayout.h"
#include "editor/ControlFactory.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinControl.h"
#include "editor/controls/StaticLabel.h"
#include "platform/Registry.h"
#include "platform/StringTable.h"

namespace {

constexpr COLORREF kLightText = RGB(0xF2, 0xF2, 0xF2);
constexpr COLORREF kDarkText = RGB(0x22, 0x1E, 0x5D);
constexpr uint32_t kFontFaceString = 46;
constexpr uint32_t kFontHeightString = 58;
constexpr int kFontWeight = 400;
constexpr size_t kMaxNameLength = 255;
// These two rectangles, each 250 by 15, are used both to measure the face and to draw the names,
// so moving one keeps the colour choice in step with the text.
constexpr RECT kSeriesRect = {30, 60, 280, 75};
constexpr RECT kProductRect = {30, 75, 280, 90};

// The mean brightness (0..255) of a face over the rectangles its texts take.
int MeanBrightness(const CSkinBitmap& face, const RECT* areas, size_t count) {
  long long sum = 0;
  long long pixels = 0;
  for (size_t i = 0; i < count; ++i) {
    for (int y = areas[i].top; y < areas[i].bottom; ++y) {
      for (int x = areas[i].left; x < areas[i].right; ++x) {
        // Right and bottom are exclusive, as in any Windows rectangle. The weights add up to 1000,
        // so a pixel stays within 0..255: kDarkText itself would give 38 and kLightText 242.
        const COLORREF c = face.Surface().GetPixel(x, y);
        // Rec. 601 weights, the eye's sense of brightness.
        sum += (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
        ++pixels;
      }
    }
  }
  return pixels > 0 ? static_cast<int>(sum / pixels) : 0;
}

// Light text on a dark face, dark text on a light one: the skin may change.
COLORREF ReadableTextColour(const CSkinBitmap* face, const LayoutHeader& layout) {
  if (face == nullptr) return kLightText;
  // The names are drawn by Draw and have no layout record, so their areas are added by hand. A
  // label's min and max are its width and height: one at 30, 100 with 250 and 30 covers 30, 100 to
  // 280, 130.
  std::vector<RECT> areas = {kSeriesRect, kProductRect};
  for (int32_t i = 0; i < layout.recordCount; ++i) {
    const LayoutRecord& r = layout.records[i];
    if (r.type == ControlType::StaticLabel) areas.push_back(RECT{r.x, r.y, r.x + r.min, r.y + r.max});
  }
  return MeanBrightness(*face, areas.data(), areas.size()) >= 128 ? kDarkText : kLightText;
}

std::string RegistryText(const CRegistryKey& key, const char* name) {
  std::string value;
  if (!key.QueryString(name, value)) return std::string();
  return value.substr(0, kMaxNameLength);
}

}  // namespace

CAboutPanel::CAboutPanel() {
  m_posX = 130;
  m_posY = 130;
  m_movable = true;
  CreateControls(&kAboutLayout);
}

// While this is still the whole panel, so that its own WM_DESTROY runs.
CAboutPanel::~CAboutPanel() { DestroyIfOpen(); }

bool CAboutPanel::CreateControls(const LayoutHeader* header) {
  // The colour must be settled before the font and the labels are made, since both take it at
  // creation. A null header keeps the colour the member already has.
  if (header != nullptr)
    m_textColour = ReadableTextColour(CSkinCache::GetBitmap(static_cast<int>(header->bitmapId)), *header);
  const int height = std::atoi(LoadString(kFontHeightString).c_str());
  m_font.Create(LoadString(kFontFaceString).c_str(), height, m_textColour, false, 0, kFontWeight);
  return BuildControls(header);
}

CSkinControl* CAboutPanel::MakeControl(const LayoutRecord& record) {
  if (record.type == ControlType::CloseButton) return MakeLayoutControl(record);
  if (record.type != ControlType::StaticLabel) return nullptr;
  // Made here and not by the factory, whose maker takes just the record and so has no way to
  // receive the panel's text colour.
  auto* label = new CStaticLabel();
  label->Init(record.id, record.x, record.y, record.x + record.min, record.y + record.max, m_textColour);
  return label;
}

bool CAboutPanel::Open(CWnd* parent, CSynthModel* model) {
  if (IsOpen()) return false;
  if (!Create(parent, model, m_posX, m_posY)) return false;
  BringWindowToTop();
  return true;
}

int CAboutPanel::OnCreate(LPCREATESTRUCT createStruct) {
  // Returning -1 makes Windows give up the window, so focus and capture are taken only after the
  // base has succeeded.
  if (CSkinPanel::OnCreate(createStruct) == -1) return -1;
  SetFocus();
  SetCapture();
  return 0;
}

void CAboutPanel::OnDestroy() {
  CSkinPanel::OnDestroy();
  // Another window may have taken the capture since, and that one must keep it.
  if (GetCapture() == this) ReleaseCapture();
}

void CAboutPanel::Draw(CDC* dc) {
  CSkinPanel::Draw(dc);
  CRegistryKey key;
  // Without a model or its registry key the names are left out and the rest of the panel still
  // shows.
  if (m_model == nullptr || !key.Open(m_model->GetRegistryKey())) return;
  const UINT format = DT_WORDBREAK | DT_BOTTOM;
  m_font.DrawText(dc, kSeriesRect.left, kSeriesRect.top, kSeriesRect.right, kSeriesRect.bottom,
                  RegistryText(key, "SeriesName"), format);
  m_font.DrawText(dc, kProductRect.left, kProductRect.top, kProductRect.right, kProductRect.bottom,
                  RegistryText(key, "ProductName"), format);
}

void CAboutPanel::OnLButtonDown(UINT flags, CPoint point) {
  // The panel holds the mouse: a click reaches a control only through it. Sent
  // rather than posted, so that the control has taken the mouse before the
  // button comes up again.
  for (CSkinControl* control : m_controls) {
    const CRect rect(control->X(), control->Y(), control->X() + control->Width(), control->Y() + control->Height());
    if (!rect.PtInRect(point) || control->GetSafeHwnd() == nullptr) continue;
    // The control expects coordinates from its own corner: a click at 420, 20 on a control at 413,
    // 14 is sent as 7, 6.
    control->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x - control->X(), point.y - control->Y()));
  }
}
