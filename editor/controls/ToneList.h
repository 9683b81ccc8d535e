#pragma once
#include "editor/controls/SkinControl.h"
#include "editor/controls/TextGrid.h"

struct LayoutRecord;

// Posted to the owner panel when the user picks a tone from the list: first
// parameter the part in bits 8-15; second the bank select MSB in bits 24-31,
// the LSB in bits 16-23 and the program in bits 8-15.
enum : UINT { WM_SET_PART_TONE = 0x040B };

// A row of the tone list table: grid size, cell size, highlight and font.
struct ToneListStyle {
  int rows;
  int columns;
  int cellWidth;
  int cellHeight;
  COLORREF highlight;
  int highlightWidth;
  int gdiFont;
};

// Null for any code but 1201.
const ToneListStyle* ToneListStyleForCode(int code);

// The 36 tones of one bank; the part's tone is framed when it plays from the
// shown bank. A click picks a tone, a double-click picks it and closes.
class CToneList : public CSkinControl, public CTextGrid {
 public:
  static constexpr int kFirstProgram = 0;
  static constexpr int kLastProgram = 35;

  void Init(ParamId id, int x, int y, const ToneListStyle& style);
  bool Create(CSkinPanel* owner) override;
  void SetBank(uint32_t bankMsb, uint32_t bankLsb);
  void Fill(uint32_t bankMsb, uint32_t bankLsb, int first, int last);
  void Refresh() override;
  void Draw(CDC* dc) override;
  // The cell framed as the part's tone, -1 for none.
  int HighlightedCell() const;

  uint32_t BankMsb() const { return m_bankMsb; }
  uint32_t BankLsb() const { return m_bankLsb; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

 private:
  // Posts the pick of the cell under the point; false when no cell is there.
  bool PostPick(CPoint point);

  uint32_t m_bankMsb = 0;
  uint32_t m_bankLsb = 0;
  int m_first = kFirstProgram;
  int m_last = kLastProgram;
  COLORREF m_highlight = 0;
  int m_highlightWidth = 1;
};

CSkinControl* MakeToneList(const LayoutRecord& record);
