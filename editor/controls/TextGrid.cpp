/*
 * Keeps a table of texts and draws it with optional background and lines. SetGeometry, SetSize and
 * SetFont prepare the grid, after which SetCell fills it. Drawing and hit testing both go through
 * CellRect, so what is seen and what is clicked agree.
 */
#include "editor/controls/TextGrid.h"

#include "platform/ui/GdiObjects.h"

namespace {

constexpr int kTextIndentX = 5;
constexpr int kTextIndentY = 1;

}  // namespace

void CTextGrid::SetGeometry(int cellWidth, int cellHeight, COLORREF background, COLORREF lineColour, int lineWidth) {
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  m_background = background;
  m_lineColour = lineColour;
  m_lineWidth = lineWidth;
}

void CTextGrid::SetSize(int rows, int columns) {
  m_rows = rows < 0 ? 0 : rows;
  m_columns = columns < 0 ? 0 : columns;
  // Resizing discards the existing texts, so the cells have to be filled again afterwards.
  m_cells.assign(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns), std::string());
}

bool CTextGrid::SetFont(bool bitmapFont, int fontCode) {
  m_useBitmapFont = bitmapFont;
  return bitmapFont ? m_bitmapFont.InitFromCode(fontCode) : m_font.CreateFromCode(fontCode);
}

bool CTextGrid::SetCell(const std::string& text, int index) {
  if (index < 0 || index >= CellCount()) return false;
  m_cells[static_cast<size_t>(index)] = text;
  return true;
}

const std::string& CTextGrid::Cell(int index) const {
  // A static string, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  if (index < 0 || index >= CellCount()) return kNone;
  return m_cells[static_cast<size_t>(index)];
}

CRect CTextGrid::CellRect(int index) const {
  if (m_rows <= 0) return CRect(0, 0, 0, 0);
  // With 12 rows and cells of 138 by 15, index 13 is column 1, row 1: the rectangle (138, 15, 276,
  // 30).
  const int column = index / m_rows;
  const int row = index % m_rows;
  return CRect(column * m_cellWidth, row * m_cellHeight, (column + 1) * m_cellWidth, (row + 1) * m_cellHeight);
}

int CTextGrid::HitTest(CPoint point) const {
  for (int i = 0; i < CellCount(); ++i) {
    // PtInRect leaves out the right and bottom edges, so a point on a shared border belongs to one
    // cell only.
    if (CellRect(i).PtInRect(point)) return i;
  }
  return -1;
}

void CTextGrid::Draw(CDC* dc, bool fillBackground, bool drawLines) {
  const int width = m_columns * m_cellWidth;
  const int height = m_rows * m_cellHeight;
  if (fillBackground) dc->FillSolidRect(CRect(0, 0, width, height), m_background);
  if (drawLines) {
    CPen pen(PS_SOLID, m_lineWidth, m_lineColour);
    CPen* old = dc->SelectObject(&pen);
    // Running up to and including m_rows draws the closing line at the bottom; the columns do the
    // same at the right.
    for (int r = 0; r <= m_rows; ++r) {
      dc->MoveTo(0, r * m_cellHeight);
      dc->LineTo(width, r * m_cellHeight);
    }
    for (int c = 0; c <= m_columns; ++c) {
      dc->MoveTo(c * m_cellWidth, 0);
      dc->LineTo(c * m_cellWidth, height);
    }
    // The old pen goes back before the local pen is destroyed at the end of this block.
    dc->SelectObject(old);
  }
  for (int i = 0; i < CellCount(); ++i) {
    CRect rect = CellRect(i);
    rect.OffsetRect(kTextIndentX, kTextIndentY);
    DrawCellText(dc, rect, m_cells[static_cast<size_t>(i)]);
  }
}

void CTextGrid::DrawCellText(CDC* dc, const CRect& rect, const std::string& text) {
  if (m_useBitmapFont) {
    m_bitmapFont.DrawText(dc, rect, text);
    return;
  }
  m_font.DrawText(dc, rect.left, rect.top, rect.right, rect.bottom, text, DT_VCENTER | DT_END_ELLIPSIS);
}
