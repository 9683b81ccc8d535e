/*
 * Shows a fixed text from the string table on a panel. Init loads the text and builds the font
 * from two further table strings, and Draw repaints the panel face before putting the text on it.
 */
#include "editor/controls/StaticLabel.h"

#include <cstdlib>

#include "editor/Layout.h"
#include "editor/controls/ParamText.h"
#include "platform/StringTable.h"

namespace {

// String table ids of the labels' face and height, and their window id
// (not a parameter).
constexpr uint32_t kLabelFace = 46;
constexpr uint32_t kLabelHeight = 58;
constexpr ParamId kLabelWindowId = 65535;

}  // namespace

void CStaticLabel::Init(uint32_t stringId, int left, int top, int right, int bottom, COLORREF colour) {
  m_text = LoadString(stringId);
  // The height is stored as text; atoi gives 0 if it does not start with a number.
  const int height = std::atoi(LoadString(kLabelHeight).c_str());
  m_font.Create(LoadString(kLabelFace).c_str(), height, colour, false, 0, 400);
  m_id = kLabelWindowId;
  m_x = left;
  m_y = top;
  m_width = right - left;
  m_height = bottom - top;
}

bool CStaticLabel::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

void CStaticLabel::Draw(CDC* dc) {
  if (dc == nullptr) return;
  DrawPanelFace(this, dc);
  m_font.DrawText(dc, 0, 0, m_width, m_height, m_text, DT_WORDBREAK | DT_BOTTOM);
}

CSkinControl* MakeStaticLabel(const LayoutRecord& record) {
  auto* label = new CStaticLabel();
  // The record's min and max serve as width and height: x 10 with min 100 gives right 110.
  label->Init(record.id, record.x, record.y, record.x + record.min, record.y + record.max, RGB(0, 0, 0));
  return label;
}
