#pragma once
#include <string>
#include <vector>

#include "editor/controls/SkinFonts.h"
#include "platform/ui/Dc.h"

// Texts in a grid of equal cells, filled column by column: cell i is in
// column i / rows, row i % rows.
class CTextGrid {
 public:
  void SetGeometry(int cellWidth, int cellHeight, COLORREF background, COLORREF lineColour, int lineWidth);
  // All cells empty.
  void SetSize(int rows, int columns);
  // A bitmap font code or a GDI font code.
  bool SetFont(bool bitmapFont, int fontCode);
  // False for an index outside the grid.
  bool SetCell(const std::string& text, int index);
  const std::string& Cell(int index) const;
  CRect CellRect(int index) const;
  // The cell under a point, -1 for none.
  int HitTest(CPoint point) const;
  void Draw(CDC* dc, bool fillBackground, bool drawLines);

  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  int CellCount() const { return m_rows * m_columns; }

 private:
  void DrawCellText(CDC* dc, const CRect& rect, const std::string& text);

  int m_rows = 0;
  int m_columns = 0;
  std::vector<std::string> m_cells;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  COLORREF m_background = 0;
  COLORREF m_lineColour = 0;
  int m_lineWidth = 1;
  bool m_useBitmapFont = false;
  CSkinFont m_font;
  CBitmapFont m_bitmapFont;
};
