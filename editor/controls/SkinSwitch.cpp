/*
 * Shows a value as a frame of a filmstrip and turns a click on one of its areas into a new value.
 * A click only sends the value on: to the model for a plain switch, to the panel for a local one.
 * The shown m_value changes later, through Refresh or SetValue respectively. Switches without
 * areas pass the click to their panel.
 */
#include "editor/controls/SkinSwitch.h"

#include <algorithm>
#include <iterator>

#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/SkinPanel.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

constexpr RECT kPresetUserHotspots[] = {{0, 0, 51, 11}, {63, 0, 102, 11}};
// Neighbouring areas share an edge, but PtInRect leaves out the right and bottom sides, so x = 60
// belongs to the second tab alone.
constexpr RECT kBankTabHotspots[] = {{0, 0, 60, 15},    {60, 0, 120, 15},  {120, 0, 180, 15}, {180, 0, 239, 15},
                                     {239, 0, 298, 15}, {298, 0, 357, 15}, {357, 0, 414, 15}};
constexpr RECT kReverbTypeHotspots[] = {{0, 0, 59, 11}, {59, 0, 116, 11}, {116, 0, 168, 11}};
constexpr RECT kChorusDelayHotspots[] = {{0, 0, 66, 11}, {66, 0, 122, 11}};
constexpr RECT kFilterTypeHotspots[] = {{0, 0, 38, 10}, {0, 10, 38, 20}, {0, 20, 38, 30}};
constexpr RECT kOutputPairHotspots[] = {{0, 0, 10, 11}, {12, 0, 22, 11}, {24, 0, 34, 11}, {36, 0, 46, 11}};

// Four positions of 16 by 16 and no click areas, so such a switch only displays its value.
constexpr SwitchStyle Small(int bitmapId) { return {bitmapId, 4, 16, 16, nullptr, kBlue, false}; }

constexpr SwitchStyle kSwitchStyles[] = {
    {0, 0, 0, 0, nullptr, kBlue, false},  // 900
    // The tone group switches of parts 1 to 16.
    Small(415),
    Small(408),
    Small(409),
    Small(410),
    Small(411),
    Small(412),
    Small(413),
    Small(414),
    Small(400),
    Small(401),
    Small(402),
    Small(403),
    Small(404),
    Small(405),
    Small(406),
    Small(407),
    {420, 2, 102, 11, kPresetUserHotspots, kBlue, true},
    {416, 7, 414, 15, kBankTabHotspots, kBlue, false},
    {474, 3, 168, 11, kReverbTypeHotspots, kBlue, false},
    {476, 2, 122, 11, kChorusDelayHotspots, kBlue, false},
    {475, 3, 38, 30, kFilterTypeHotspots, kBlue, false},
    {482, 4, 46, 11, kOutputPairHotspots, kBlue, true},
    {512, 14, 365, 185, nullptr, kBlue, false},
};
static_assert(std::size(kSwitchStyles) == ControlType::TemplatePictures - ControlType::SwitchBase + 1,
              "one row per switch code");

}  // namespace

const SwitchStyle* SwitchStyleForCode(int code) {
  // Codes below the base give a negative row, which the signed comparison below rejects.
  const int row = code - ControlType::SwitchBase;
  if (row < 0 || row >= static_cast<int>(sizeof(kSwitchStyles) / sizeof(kSwitchStyles[0]))) return nullptr;
  return &kSwitchStyles[row];
}

void CSkinSwitch::Init(ParamId id, int x, int y, int min, int max, const SwitchStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_min = min;
  m_max = max;
  m_hotspots = style.hotspots;
  m_positionCount = style.positionCount;
  m_keyColour = style.keyColour;
  m_transparent = style.transparent;
  m_filmstrip = CSkinCache::GetFilmstrip(style.bitmapId, style.positionCount);
  m_width = style.width;
  m_height = style.height;
}

bool CSkinSwitch::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CSkinSwitch::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  m_value = GetParamValue();
  return 0;
}

int CSkinSwitch::GetParamValue() {
  // Without a model the switch rests at its minimum. The upper bound is raised to at least m_min
  // because std::clamp needs ordered bounds: a range of 3..1 acts as 3..3.
  return std::clamp(Model() != nullptr ? ReadLiveValue() : m_min, m_min, std::max(m_min, m_max));
}

void CSkinSwitch::Refresh() {
  const int value = GetParamValue();
  // A refresh that brings the same value costs no repaint.
  if (value == m_value) return;
  m_value = value;
  Invalidate(0);
}

void CSkinSwitch::Draw(CDC* dc) {
  if (m_filmstrip == nullptr) return;
  // The layout's range may be wider than the strip; never draw past its last frame.
  const int frame = std::clamp(m_value - m_min, 0, m_filmstrip->FrameCount() - 1);
  if (m_transparent)
    m_filmstrip->DrawFrameTransparent(dc, frame, m_keyColour, 0, 0);
  else
    m_filmstrip->DrawFrame(dc, frame, 0, 0, SRCCOPY);
}

void CSkinSwitch::OnLButtonDown(UINT flags, CPoint point) {
  if (m_hotspots == nullptr) {
    // Posted, not sent, so this handler has returned before the panel deals with the click.
    if (m_owner != nullptr) m_owner->PostMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
    return;
  }
  // The area array must hold an entry for each position, as the count is the only bound here. The
  // index is the offset from the minimum: with the filter areas, a click at y = 15 hits index 1
  // and writes m_min + 1. A click in a gap between areas changes nothing.
  for (int i = 0; i < m_positionCount; ++i) {
    if (CRect(m_hotspots[i]).PtInRect(point)) {
      SetParamValue(m_min + i);
      return;
    }
  }
}

void CSkinSwitch::SetParamValue(int value) {
  // Without a model the choice is dropped. The value goes out under the write identifier, while
  // GetParamValue reads the live one.
  if (CSynthModel* model = Model()) model->SetParam(GetWriteParamId(), value, kNotifyAll);
}

// The panel decides what is shown, so the value is taken without clamping; Draw limits the frame.
void CLocalSwitch::SetValue(int value) {
  m_value = value;
  Invalidate();
}

void CLocalSwitch::SetParamValue(int value) {
  // The message carries the identifier and the chosen value. m_value stays as it was until the
  // panel calls SetValue.
  if (m_owner != nullptr) m_owner->PostMessage(WM_EDITOR_NOTIFY, m_id, value);
}
