/*
 * Shows a parameter as one frame of a knob filmstrip and changes it by vertical dragging. MakeKnob
 * looks up the style for a layout record and sets up the knob with the record's range. During a
 * drag each mouse move computes a value from the point and value saved at button-down and writes
 * it under the live id. Double-clicking resets the parameter through the model.
 */
#include "editor/controls/SkinKnob.h"

#include <algorithm>
#include <iterator>

#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/controls/PanelFace.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinImageList.h"
#include "editor/controls/StyleTable.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
// Knobs with a small range move one step per this many pixels of drag, others per two.
constexpr int kSmallRange = 10;
constexpr int kPixelsPerStepSmall = 10;
constexpr int kPixelsPerStep = 2;

constexpr KnobStyle kKnobStyles[] = {
    {0, 0, 0, 0, kBlue},       // 100
    {378, 64, 28, 28, kBlue},  // 101
    {379, 64, 28, 28, kBlue},  // 102
};
static_assert(std::size(kKnobStyles) == ControlType::BlueKnob - ControlType::KnobBase + 1);

}  // namespace

const KnobStyle* KnobStyleForCode(int code) { return StyleRowForCode(kKnobStyles, ControlType::KnobBase, code); }

CSkinControl* MakeKnob(const LayoutRecord& record) {
  const KnobStyle* style = KnobStyleForCode(record.type);
  // A code without a style yields no knob, so callers must expect null; otherwise the new object
  // is theirs.
  if (style == nullptr) return nullptr;
  auto* knob = new CSkinKnob();
  knob->Init(record.id, record.x, record.y, record.min, record.max, *style);
  return knob;
}

void CSkinKnob::Init(ParamId id, int x, int y, int min, int max, const KnobStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_frameCount = style.frameCount;
  m_images = CSkinCache::GetImageList(style.bitmapId, style.frameWidth, style.frameHeight, style.keyColour);
  m_width = style.frameWidth;
  m_height = style.frameHeight;
  SetRange(min, max);
  // Comes after the frame count and SetRange, because FrameForValue uses both.
  m_frame = FrameForValue(m_value);
}

bool CSkinKnob::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CSkinKnob::FrameForValue(int value) const {
  if (value <= m_min) return 0;
  // The two end tests also cover an empty range, so the division below never sees 0. The maximum
  // gives the frame count, one past the last index, which CSkinImageList::Draw clamps to the last
  // frame.
  if (value >= m_max) return m_frameCount;
  const int range = m_max - m_min;
  // Value 64 in 0..127 with 64 frames gives 4096 / 127 = 32. The product is formed in 64 bits so
  // that wide ranges do not overflow.
  const int frame = static_cast<int>(static_cast<int64_t>(m_frameCount) * (value - m_min) / range);
  return std::clamp(frame, 0, std::max(0, m_frameCount - 1));
}

void CSkinKnob::Draw(CDC* dc) { DrawFrameOverPanelFace(dc, m_owner, m_x, m_y, m_width, m_height, m_images, m_frame); }

void CSkinKnob::SetParamValue(int value) { WriteParam(GetLiveParamId(), value); }

void CSkinKnob::OnLButtonDown(UINT, CPoint point) {
  m_dragStart = point;
  m_dragStartValue = m_value;
  BeginDrag(IDC_SIZENS);
  SetFocus();
}

void CSkinKnob::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) {
    // An inactive editor must not pull the focus to itself just because the pointer passes over.
    if (!IsEditorActive()) return;
    ShowCursor(IDC_SIZENS);
    // Hovering takes the focus, so that the wheel reaches the knob.
    SetFocus();
    return;
  }
  const int pixelsPerStep = m_max - m_min >= kSmallRange ? kPixelsPerStep : kPixelsPerStepSmall;
  // Screen y grows downward, so moving up raises the value: 20 pixels up from 64 in 0..127 gives
  // 74. Measuring from the start of the drag keeps the pixels lost in the division from adding up
  // over many moves.
  const int delta = (m_dragStart.y - point.y) / pixelsPerStep;
  SetParamValue(Clamp(m_dragStartValue + delta));
}

void CSkinKnob::OnLButtonDblClk(UINT, CPoint) {
  if (CSynthModel* model = Model()) model->ResetParam(GetLiveParamId(), kNotifyAll);
  SetFocus();
}
