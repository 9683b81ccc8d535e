/*
 * Converts between a value and the thumb's place on its track, and turns mouse drags into
 * parameter writes. Drawing also stores the thumb's rectangle, which the mouse handlers test
 * against, so a hit refers to the thumb as last drawn. A drag writes the new value through
 * SetParamValue and leaves m_value alone; the thumb follows once the value itself has changed.
 */
#include "editor/controls/SkinSlider.h"

#include <algorithm>
#include <iterator>

#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/StyleTable.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

constexpr SliderStyle kSliderStyles[] = {
    {0, 0, 0, 0, 0, 0, {0, 0}, {0, 0}, false, kBlue},             // 300
    {394, 20, 157, 393, 20, 38, {0, 119}, {0, 0}, true, kBlue},   // 301
    {396, 127, 13, 395, 27, 13, {0, 0}, {100, 0}, false, kBlue},  // 302
};
// Codes index the rows directly, so the table needs a row for each code up to the last fader.
static_assert(std::size(kSliderStyles) == ControlType::HorizontalFader - ControlType::FaderBase + 1);

// floor(a / b + 0.5) in integers, for any signs with b > 0.
int64_t RoundedQuotient(int64_t a, int64_t b) {
  // Doubling both sides keeps the half exact. Division truncates toward zero, so negative values
  // take their own branch to get a floor: 7/2 gives 4 and -7/2 gives -3.
  const int64_t twice = 2 * a + b;
  const int64_t d = 2 * b;
  return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
}

}  // namespace

const SliderStyle* SliderStyleForCode(int code) { return StyleRowForCode(kSliderStyles, ControlType::FaderBase, code); }

CSkinControl* MakeSlider(const LayoutRecord& record) {
  const SliderStyle* style = SliderStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* slider = new CSkinSlider();
  slider->Init(record.id, *style, record.x, record.y, record.min, record.max);
  return slider;
}

void CSliderTrack::Init(const SliderStyle& style) {
  m_track = CSkinCache::GetBitmap(style.trackBitmapId);
  m_thumb = CSkinCache::GetBitmap(style.thumbBitmapId);
  // The loaded bitmap's own size wins; the style's numbers are only the fallback when there is no
  // bitmap.
  m_thumbWidth = m_thumb != nullptr ? m_thumb->Width() : style.thumbWidth;
  m_thumbHeight = m_thumb != nullptr ? m_thumb->Height() : style.thumbHeight;
  m_vertical = style.vertical;
  m_atMin = style.atMin;
  m_atMax = style.atMax;
  m_keyColour = style.keyColour;
}

// Travel is negative where the maximum lies above or left of the minimum. For the vertical style,
// 119 down to 0, value 64 of 0..127 moves -119 * 64 / 127, rounded to -60, and lands at 59. The
// steps divide, so they must be above zero.
int CSliderTrack::ThumbPosition(int value, int min, int steps) const {
  const int64_t travel = AlongAtMax() - AlongAtMin();
  return AlongAtMin() + static_cast<int>(RoundedQuotient(travel * (value - min), steps));
}

int CSliderTrack::ValueAt(int along, int min, int max) const {
  int64_t travel = AlongAtMax() - AlongAtMin();
  int64_t moved = along - AlongAtMin();
  // Both signs are flipped together so that the end tests below work for either direction.
  // Position 59 on the 119 to 0 track has moved 60 of 119, which gives back 64 of 0..127.
  if (travel < 0) travel = -travel, moved = -moved;
  if (moved <= 0 || travel == 0) return min;
  if (moved >= travel) return max;
  return min + static_cast<int>(RoundedQuotient(static_cast<int64_t>(max - min) * moved, travel));
}

void CSliderTrack::Draw(CDC* dc, int along) {
  const CPoint at = m_vertical ? CPoint(m_atMin.x, along) : CPoint(along, m_atMin.y);
  // Stored before the early return, so the thumb can still be hit when there is no track bitmap.
  m_thumbRect = CRect(at.x, at.y, at.x + m_thumbWidth, at.y + m_thumbHeight);
  if (m_track == nullptr) return;
  // Track and thumb are put together off screen and copied in one go, so the bare track never
  // flashes under a moving thumb.
  CBitmap work;
  if (!work.CreateCompatibleBitmap(dc, m_track->Width(), m_track->Height())) return;
  CDC workDc;
  workDc.CreateCompatibleDC(dc);
  CBitmap* old = workDc.SelectObject(&work);
  m_track->Blit(&workDc, 0, 0, 0, 0, m_track->Width(), m_track->Height());
  if (m_thumb != nullptr) m_thumb->BlitTransparent(&workDc, at.x, at.y, 0, 0, m_thumbWidth, m_thumbHeight, m_keyColour);
  dc->BitBlt(0, 0, m_track->Width(), m_track->Height(), &workDc, 0, 0, SRCCOPY);
  // A bitmap must not be deleted while selected into a DC, so the old one goes back before the
  // locals are destroyed.
  workDc.SelectObject(old);
}

void CSkinSlider::Init(ParamId id, const SliderStyle& style, int x, int y, int min, int max) {
  m_id = id;
  m_x = x;
  m_y = y;
  // The range comes first, because the step count is taken from m_min and m_max.
  SetRange(min, max);
  // The same mapping as a drag reads back, so the ends are drawn at the ends.
  m_steps = std::max(1, m_max - m_min);
  m_track.Init(style);
  m_width = m_track.Track() != nullptr ? m_track.Track()->Width() : style.trackWidth;
  m_height = m_track.Track() != nullptr ? m_track.Track()->Height() : style.trackHeight;
}

bool CSkinSlider::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

void CSkinSlider::Draw(CDC* dc) {
  if (dc == nullptr) return;
  m_track.Draw(dc, m_track.ThumbPosition(m_value, m_min, m_steps));
}

void CSkinSlider::SetParamValue(int value) { WriteParam(GetWriteParamId(), value); }

void CSkinSlider::OnLButtonDown(UINT, CPoint point) {
  const CRect& thumb = m_track.ThumbRect();
  if (thumb.PtInRect(point)) {
    // The offset inside the thumb is kept so that it doesn't jump to put its corner under the
    // pointer on the first move.
    m_grabOffset = CPoint(point.x - thumb.left, point.y - thumb.top);
    m_lastThumb = thumb.TopLeft();
    BeginDrag(AxisCursor());
  }
  SetFocus();
}

int CSkinSlider::DraggedValue(UINT flags, CPoint thumbTopLeft) const {
  if ((flags & MK_SHIFT) == 0) return m_track.ValueAt(m_track.Along(thumbTopLeft), m_min, m_max);
  // With Shift one step per move, in the direction the thumb moved.
  int moved = m_track.Along(thumbTopLeft) - m_track.Along(m_lastThumb);
  // On a vertical track y shrinks upward, and moving up must raise the value. The result may lie
  // one outside the range; the caller clamps it.
  if (m_track.IsVertical()) moved = -moved;
  if (moved < 0) return m_value - 1;
  if (moved > 0) return m_value + 1;
  return m_value;
}

void CSkinSlider::OnMouseMove(UINT flags, CPoint point) {
  if (!m_dragging) {
    if (!IsEditorActive()) return;
    SetFocus();
    if (m_track.ThumbRect().PtInRect(point)) ShowCursor(AxisCursor());
    return;
  }
  const CPoint thumb(point.x - m_grabOffset.x, point.y - m_grabOffset.y);
  SetParamValue(Clamp(DraggedValue(flags, thumb)));
  // Updated only after the value is worked out, since a Shift step compares this move with the one
  // before.
  m_lastThumb = thumb;
}

void CSkinSlider::OnLButtonDblClk(UINT, CPoint point) {
  if (m_track.ThumbRect().PtInRect(point)) {
    if (CSynthModel* model = Model()) model->ResetParam(GetWriteParamId(), kNotifyAll);
  }
  SetFocus();
}
