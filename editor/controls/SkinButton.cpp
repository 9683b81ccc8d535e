/*
 * Builds push buttons from a style table and turns mouse messages into parameter writes. Init
 * copies a table row and takes the shared image list from the cache, Create makes the child
 * window, and Draw paints frame m_frame. A press sets m_pressed and captures the mouse; the
 * release writes 1 through the virtual SetParamValue if it falls inside the button. Derived
 * buttons reuse Press, ReleasePress and ShowFrame and replace single steps.
 */
#include "editor/controls/SkinButton.h"

#include <iterator>

#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinImageList.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

// The position is the key: code 401 gives row 1, which is bitmap 381 with 2 frames of 34 by 14. A
// row inserted or removed in the middle shifts every later code.
constexpr ButtonStyle kButtonStyles[] = {
    {0, 0, 0, 0, kBlue},      // 400
    {381, 2, 34, 14, kBlue},  // 401
    {380, 2, 31, 14, kBlue},  // 402
    {382, 2, 20, 20, kBlue},  // 403
    {383, 2, 12, 12, kBlue},  // 404
    {388, 4, 73, 14, kBlue},  // 405
    {390, 2, 33, 17, kBlue},  // 406
    {391, 2, 17, 14, kBlue},  // 407
    {384, 2, 33, 17, kBlue},  // 408
    {375, 2, 14, 13, kBlue},  // 409
    {398, 2, 14, 13, kBlue},  // 410
    {419, 2, 42, 13, kBlue},  // 411
    {421, 2, 42, 13, kBlue},  // 412
    {417, 2, 42, 13, kBlue},  // 413
    {418, 2, 10, 10, kBlue},  // 414
    {422, 2, 40, 12, kBlue},  // 415
    {426, 2, 32, 12, kBlue},  // 416
    {428, 4, 25, 11, kBlue},  // 417
    {439, 2, 14, 53, kBlue},  // 418
    {436, 2, 30, 82, kBlue},  // 419
    {438, 2, 30, 82, kBlue},  // 420
    {437, 2, 30, 82, kBlue},  // 421
    {429, 3, 33, 10, kBlue},  // 422
    {481, 2, 35, 12, kBlue},  // 423
    {491, 2, 35, 12, kBlue},  // 424
    {488, 2, 35, 12, kBlue},  // 425
    {498, 2, 41, 18, kBlue},  // 426
    {499, 2, 41, 18, kBlue},  // 427
    {500, 2, 46, 18, kBlue},  // 428
    {493, 2, 9, 9, kBlue},    // 429
};
static_assert(std::size(kButtonStyles) == ControlType::CheckBox - ControlType::ButtonBase + 1);

}  // namespace

const ButtonStyle* ButtonStyleForCode(int code) {
  const int row = code - ControlType::ButtonBase;
  if (row < 0 || row >= static_cast<int>(sizeof(kButtonStyles) / sizeof(kButtonStyles[0]))) return nullptr;
  return &kButtonStyles[row];
}

void CSkinButton::Init(ParamId id, int x, int y, const ButtonStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_stateCount = style.frameCount;
  m_keyColour = style.keyColour;
  m_images = CSkinCache::GetImageList(style.bitmapId, style.frameWidth, style.frameHeight, style.keyColour);
  // The cache keeps the frame size of the first request for a bitmap, so the list's own size wins
  // over the row's; the row serves only when there is no list.
  m_width = m_images != nullptr ? m_images->FrameWidth() : style.frameWidth;
  m_height = m_images != nullptr ? m_images->FrameHeight() : style.frameHeight;
}

bool CSkinButton::Create(CSkinPanel* owner) {
  // Before the window: WM_CREATE of the stateful buttons sets the frame.
  m_frame = 0;
  return CreateControlWindow(owner);
}

void CSkinButton::Draw(CDC* dc) {
  if (m_images != nullptr) m_images->Draw(dc, 0, 0, m_frame);
}

void CSkinButton::ShowFrame(int frame, bool erase) {
  m_frame = frame;
  Invalidate(erase ? 1 : 0);
}

void CSkinButton::SetValue(int value) {
  if (value != m_frame) ShowFrame(value, false);
}

void CSkinButton::Refresh() {
  if (m_frame != 0) ShowFrame(0);
}

int CSkinButton::GetParamValue() { return 0; }

void CSkinButton::SetParamValue(int value) {
  if (CSynthModel* model = Model()) model->SetParam(GetWriteParamId(), value, kNotifyAll);
}

// With the mouse captured, the button-up arrives here even when the pointer has left the button.
void CSkinButton::Press() {
  m_pressed = true;
  SetCapture();
  SetFocus();
}

void CSkinButton::ReleasePress() {
  if (GetCapture() == this) ReleaseCapture();
  m_pressed = false;
}

void CSkinButton::OnLButtonDown(UINT, CPoint) {
  ShowFrame(1);
  Press();
}

void CSkinButton::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  if (Contains(point)) SetParamValue(1);
  ShowFrame(0);
  ReleasePress();
}

// Windows sends this in place of the second button-down of a fast pair. The virtual call reaches
// the derived class's press handling, so quick clicks all count.
void CSkinButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }
