/*
 * Shows a level as a bar that jumps up at once and sinks with time. MakeLevelMeter picks a style
 * row by layout code, and Init turns it into size, axis, pixel ends and fall speed. SetValue works
 * out how far the bar has sunk since m_lastUpdate, keeps the result in m_shown and, if that
 * changed, paints through DrawNow. Draw asks LitEdge where the lit part ends and joins an unlit
 * and a lit picture there. Init has to run before the first SetValue, which relies on its range
 * and speed.
 */
#include "editor/controls/LevelMeter.h"

#include <algorithm>
#include <iterator>

#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/PanelFace.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinImageList.h"
#include "editor/controls/StyleTable.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/UiClock.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr float kFullFallMs = 1500.0f;

constexpr MeterStyle kMeterStyles[] = {
    {0, 0, 0, false, 0, 0, kBlue},        // 1100
    {385, 10, 176, true, 174, 5, kBlue},  // 1101
    {389, 118, 4, false, 1, 115, kBlue},  // 1102
};
static_assert(std::size(kMeterStyles) == ControlType::PartMeter - ControlType::MeterBase + 1);

constexpr int kLitFrame = 1;

}  // namespace

const MeterStyle* MeterStyleForCode(int code) { return StyleRowForCode(kMeterStyles, ControlType::MeterBase, code); }

CSkinControl* MakeLevelMeter(const LayoutRecord& record) {
  const MeterStyle* style = MeterStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* meter = new CLevelMeter();
  meter->Init(record.id, record.x, record.y, record.min, record.max, *style);
  return meter;
}

CLevelMeter::CLevelMeter() : m_lastUpdate(timeGetTime()) {}

void CLevelMeter::Init(ParamId id, int x, int y, int min, int max, const MeterStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  // The ends may come in either order; std::clamp in SetValue needs m_min <= m_max.
  m_min = std::min(min, max);
  m_max = std::max(min, max);
  m_shown = m_min;
  m_fallPerMs = static_cast<float>(m_max - m_min) / kFullFallMs;
  m_images = CSkinCache::GetImageList(style.bitmapId, style.width, style.height, style.keyColour);
  m_width = style.width;
  m_height = style.height;
  m_vertical = style.vertical;
  m_pixelAtMin = style.pixelAtMin;
  m_pixelAtMax = style.pixelAtMax;
}

bool CLevelMeter::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

void CLevelMeter::SetValue(int value) {
  const uint32_t now = timeGetTime();
  // A negative value is a reset, not a level: the bar drops to 0 without falling and is repainted
  // even if nothing changed.
  if (value < 0) {
    m_shown = 0;
    m_lit = false;
    DrawNow();
    m_lastUpdate = now;
    return;
  }
  // Never more than the whole range, however long since the last tick.
  const float range = static_cast<float>(m_max - m_min);
  // The unsigned difference stays right when timeGetTime wraps round to 0.
  const float fall = std::min(static_cast<float>(now - m_lastUpdate) * m_fallPerMs, range);
  const int64_t drop = static_cast<int64_t>(fall);
  const int64_t fallen = int64_t{m_shown} - drop;
  const int level = static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(fallen, value), m_min, m_max));
  // While the bar falls, the time of the part of a step not yet shown is
  // kept: dropping it at every tick would stop a meter of a small range
  // (less than a step per tick) from ever falling, and slow the others.
  const bool falling = fallen > value && fall < range && m_fallPerMs > 0.0f;
  // With a range of 127 a 30 ms tick gives a fall of 2.54: the bar drops 2 steps, which took 23
  // ms, and the other 7 ms count towards the next tick.
  m_lastUpdate = falling ? m_lastUpdate + static_cast<uint32_t>(static_cast<float>(drop) / m_fallPerMs) : now;
  if (level == m_shown) return;
  m_shown = level;
  m_lit = true;
  DrawNow();
}

int CLevelMeter::LitEdge() const {
  const int range = m_max - m_min;
  const int partial = range > 0 ? m_pixelAtMin + (m_pixelAtMax - m_pixelAtMin) * m_shown / range : m_pixelAtMin;
  if (m_vertical) {
    // Rows count downwards, so 0 lights the whole bar and m_height none of it. In between, style
    // 1101 with 64 of 0..127 gives 174 - 169 * 64 / 127 = 89, and rows 89 to 175 are lit.
    if (m_shown >= m_max) return 0;
    return m_shown > m_min ? partial : m_height;
  }
  return m_shown < m_max ? partial : m_width;
}

void CLevelMeter::Draw(CDC* dc) {
  if (dc == nullptr || m_width <= 0 || m_height <= 0) return;
  CBitmap shown, lit;
  if (!shown.CreateCompatibleBitmap(dc, m_width, m_height) || !lit.CreateCompatibleBitmap(dc, m_width, m_height))
    return;
  CDC shownDc, litDc;
  shownDc.CreateCompatibleDC(dc);
  litDc.CreateCompatibleDC(dc);
  CBitmap* oldShown = shownDc.SelectObject(&shown);
  CBitmap* oldLit = litDc.SelectObject(&lit);
  // Both pictures start with the panel face, so whatever the lit frame leaves uncovered matches on
  // either side of the edge.
  CopyPanelFace(&shownDc, m_owner, m_x, m_y, m_width, m_height);
  CopyPanelFace(&litDc, m_owner, m_x, m_y, m_width, m_height);
  if (m_images != nullptr) m_images->Draw(&litDc, 0, 0, kLitFrame);
  const int edge = LitEdge();
  if (m_vertical)
    shownDc.BitBlt(0, edge, m_width, m_height - edge, &litDc, 0, edge, SRCCOPY);
  else
    shownDc.BitBlt(0, 0, edge, m_height, &litDc, 0, 0, SRCCOPY);
  dc->BitBlt(0, 0, m_width, m_height, &shownDc, 0, 0, SRCCOPY);
  // GDI cannot delete a bitmap that is still selected into a context, so the old ones go back
  // before the locals are destroyed.
  litDc.SelectObject(oldLit);
  shownDc.SelectObject(oldShown);
}

void CLevelMeter::DrawNow() {
  // Values may arrive before the window exists; they then change only the state.
  if (GetSafeHwnd() == nullptr) return;
  CClientDC dc(this);
  Draw(&dc);
}
