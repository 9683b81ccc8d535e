/*
 * Makes lamps from layout records and draws them as one of two frames, lit once the value reaches
 * a threshold. Creation and Refresh read the model's value, while SetValue takes a pushed one. The
 * two meet in m_on, which must be set before Draw picks the frame.
 */
#include "editor/controls/SkinLamp.h"

#include <iterator>

#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/PanelFace.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/StyleTable.h"
#include "platform/ui/UiClock.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

constexpr LampStyle kLampStyles[] = {
    {0, 0, 0, 0, kBlue},     // 500
    {397, 2, 30, 6, kBlue},  // 501
    {387, 2, 8, 8, kBlue},   // 502
    {386, 2, 8, 8, kBlue},   // 503
    {374, 2, 6, 6, kBlue},   // 504
    {399, 2, 8, 12, kBlue},  // 505
};
// The lookup uses the code less the base as the row index, so a code without its row would shift
// or miss.
static_assert(std::size(kLampStyles) == ControlType::ModifiedLamp - ControlType::LampBase + 1);

}  // namespace

const LampStyle* LampStyleForCode(int code) { return StyleRowForCode(kLampStyles, ControlType::LampBase, code); }

CSkinControl* MakeLamp(const LayoutRecord& record) {
  const LampStyle* style = LampStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  CSkinLamp* lamp = nullptr;
  const bool peak = record.type == ControlType::MasterPeakLamp || record.type == ControlType::PartPeakLamp;
  if (record.type == ControlType::ActivityLamp)
    lamp = new CActivityLamp();
  else if (peak)
    lamp = new CPeakLamp();
  else
    lamp = new CSkinLamp();
  // The record's max serves as the threshold: a lamp has no range of its own.
  lamp->Init(record.id, record.x, record.y, record.max, *style);
  return lamp;
}

void CSkinLamp::Init(ParamId id, int x, int y, int threshold, const LampStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_threshold = threshold;
  m_images = CSkinCache::GetImageList(style.bitmapId, style.frameWidth, style.frameHeight, style.keyColour);
  m_width = style.frameWidth;
  m_height = style.frameHeight;
}

bool CSkinLamp::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CSkinLamp::OnCreate(LPCREATESTRUCT createStruct) {
  if (CSkinControl::OnCreate(createStruct) == -1) return -1;
  m_on = GetParamValue() >= m_threshold;
  return 0;
}

int CSkinLamp::GetParamValue() { return ReadLiveValue(); }

void CSkinLamp::Draw(CDC* dc) {
  DrawFrameOverPanelFace(dc, m_owner, m_x, m_y, m_width, m_height, m_images, m_on ? 1 : 0);
}

void CSkinLamp::DrawNow() {
  // Before the window exists only m_on changes; the first paint then shows it.
  if (GetSafeHwnd() == nullptr) return;
  CClientDC dc(this);
  Draw(&dc);
}

void CSkinLamp::Show(bool on) {
  if (on == m_on) return;
  m_on = on;
  DrawNow();
}

void CSkinLamp::Refresh() {
  m_on = GetParamValue() >= m_threshold;
  DrawNow();
}

void CSkinLamp::SetValue(int value) { Show(value >= m_threshold); }

void CHoldLamp::SetValue(int value) {
  const uint32_t now = timeGetTime();
  if (value >= m_threshold) {
    m_reachedAt = now;
    Show(true);
    return;
  }
  // A lamp that is off stays off, whatever m_reachedAt holds. The unsigned difference stays right
  // when the millisecond clock wraps: 0xFFFFFFF0 to 0x10 is 32 ms. With a hold of 5000, a push
  // 4999 ms later keeps the lamp on and one at 5000 turns it off.
  Show(m_on && now - m_reachedAt < m_holdMs);
}
