/*
 * Lists the tones of one bank in a text grid and frames the cell of the tone the owner panel's
 * part is playing. Fill reads the names from the model into the cells and remembers the bank and
 * first program; drawing and picking both use these to translate between cells and programs. A
 * pick changes nothing here: it is posted to the owner panel, and the frame is worked out afresh
 * from the model at each Draw.
 */
#include "editor/controls/ToneList.h"

#include "common/ParamCatalogue.h"
#include "controller/model/SynthModel.h"
#include "editor/ControlType.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/PanelFace.h"
#include "platform/ui/GdiObjects.h"

namespace {

constexpr COLORREF kGridBackground = RGB(200, 200, 200);
constexpr COLORREF kGridLines = RGB(200, 180, 100);
constexpr int kGridLineWidth = 2;
constexpr ParamId kKeepToneAndClose = MakeParamId(kGroupEditorCommand, EditorCommand::KeepTone);
constexpr size_t kNameBufferSize = 64;
constexpr const char* kNoTone = "- - -";

constexpr ToneListStyle kToneListStyle = {12, 3, 138, 15, RGB(250, 100, 50), 2, 7};

}  // namespace

const ToneListStyle* ToneListStyleForCode(int code) {
  return code == ControlType::ToneList ? &kToneListStyle : nullptr;
}

CSkinControl* MakeToneList(const LayoutRecord& record) {
  const ToneListStyle* style = ToneListStyleForCode(record.type);
  if (style == nullptr) return nullptr;
  auto* list = new CToneList();
  list->Init(record.id, record.x, record.y, *style);
  return list;
}

void CToneList::Init(ParamId id, int x, int y, const ToneListStyle& style) {
  m_id = id;
  m_x = x;
  m_y = y;
  m_width = style.columns * style.cellWidth;
  m_height = style.rows * style.cellHeight;
  m_highlight = style.highlight;
  m_highlightWidth = style.highlightWidth;
  SetGeometry(style.cellWidth, style.cellHeight, kGridBackground, kGridLines, kGridLineWidth);
  SetSize(style.rows, style.columns);
  CTextGrid::SetFont(false, style.gdiFont);
}

bool CToneList::Create(CSkinPanel* owner) { return CreateControlWindow(owner); }

int CToneList::OnCreate(LPCREATESTRUCT createStruct) {
  const int result = CSkinControl::OnCreate(createStruct);
  Refresh();
  return result;
}

void CToneList::SetBank(uint32_t bankMsb, uint32_t bankLsb) {
  Fill(bankMsb, bankLsb, kFirstProgram, kLastProgram);
  Invalidate(0);
}

// Cell 0 holds program first, whatever its number. Without a model, or for a program with no name,
// the cell shows the placeholder, so no text of the previous bank stays behind.
void CToneList::Fill(uint32_t bankMsb, uint32_t bankLsb, int first, int last) {
  m_bankMsb = bankMsb;
  m_bankLsb = bankLsb;
  m_first = first;
  m_last = last;
  // Packs the two 7-bit bank numbers into one word: MSB 1 and LSB 2 give 1 * 128 + 2 = 130.
  const uint32_t bankWord = (bankMsb & 127) * 128 + (bankLsb & 127);
  CSynthModel* model = Model();
  for (int program = first; program <= last; ++program) {
    char name[kNameBufferSize] = {};
    const bool named = model != nullptr && program >= 0 &&
                       model->GetProgramName(bankWord, static_cast<uint32_t>(program), name, sizeof(name)) > 0;
    // SetCell refuses an index outside the grid, so a range longer than the grid ends the loop
    // here.
    if (!SetCell(named ? name : kNoTone, program - first)) return;
  }
}

void CToneList::Refresh() { Invalidate(0); }

// Both bank numbers must match the shown bank before the program counts. With m_first 0, program
// 14 gives cell 14, which is column 1, row 2 in a grid of 12 rows; program 40 lies past the 36
// cells and gives -1.
int CToneList::HighlightedCell() const {
  CSynthModel* model = Model();
  if (model == nullptr || m_owner == nullptr || m_owner->GetPart() < 0) return -1;
  const auto part = static_cast<uint32_t>(m_owner->GetPart());
  if (static_cast<uint32_t>(model->GetPartParam(part, PartParam::BankSelectMsb)) != m_bankMsb) return -1;
  if (static_cast<uint32_t>(model->GetPartParam(part, PartParam::BankSelectLsb)) != m_bankLsb) return -1;
  const int cell = model->GetPartParam(part, PartParam::Program) - m_first;
  return cell >= 0 && cell < CellCount() ? cell : -1;
}

void CToneList::Draw(CDC* dc) {
  // The grid is drawn without a background of its own, so copying the panel face first is what
  // wipes the old frame and texts.
  CopyPanelFace(dc, m_owner, m_x, m_y, m_width, m_height);
  CTextGrid::Draw(dc, false, false);
  const int cell = HighlightedCell();
  if (cell < 0) return;
  CRect frame = CellRect(cell);
  // A wide pen is centred on the rectangle's edge. Moving the edge in by half the width, 1 for a
  // 2-pixel pen, keeps the frame inside its cell.
  const int inset = m_highlightWidth / 2;
  frame.DeflateRect(inset, inset);
  CPen pen(PS_SOLID, m_highlightWidth, m_highlight);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(frame);
  dc->SelectObject(oldPen);
}

bool CToneList::PostPick(CPoint point) {
  const int cell = HitTest(point);
  if (cell < 0 || m_owner == nullptr) return false;
  const uint32_t part = m_owner->GetPart() >= 0 ? static_cast<uint32_t>(m_owner->GetPart()) : ParamPartOf(m_id);
  // Keeps the upper half of the control's identifier and puts the part in bits 8-15. Bank 1/2 with
  // program 5 then makes the tone word 0x01020500.
  const WPARAM target = (m_id & 0xFFFF0000u) | ((part & 0xFF) << 8);
  const uint32_t program = static_cast<uint32_t>(m_first + cell) & 0xFF;
  const LPARAM tone = static_cast<LPARAM>(((m_bankMsb & 0xFF) << 24) | ((m_bankLsb & 0xFF) << 16) | (program << 8));
  m_owner->PostMessage(WM_SET_PART_TONE, target, tone);
  return true;
}

void CToneList::OnLButtonDown(UINT, CPoint point) { PostPick(point); }

void CToneList::OnLButtonDblClk(UINT, CPoint point) {
  PostPick(point);
  // Posted after the pick, so the panel receives the tone before the request to close.
  if (m_owner != nullptr) m_owner->PostMessage(WM_EDITOR_NOTIFY, kKeepToneAndClose, 0);
}
