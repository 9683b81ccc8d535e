/*
 * Checks the grid that lays out text cells and the tone list that shows a bank's programs in 3
 * columns of 12. A cell's index is its program number, so clicks, names and the highlight all use
 * the same numbering. The list posts the tone picked to its panel, and the tests read the request
 * from there. Expected names come from the model, so they do not depend on the library's contents.
 */
#include "editor/controls/ToneList.h"

#include <gtest/gtest.h>

#include "tests/editor/controls/ToneControlFixture.h"

namespace {

TEST(TextGridTest, CellsRunDownEachColumnThenAcross) {
  CTextGrid grid;
  grid.SetGeometry(138, 15, RGB(1, 2, 3), RGB(4, 5, 6), 2);
  grid.SetSize(12, 3);
  struct Case {
    int index;
    CRect rect;
  };
  // Index 35 is column 2, row 11, so its left is 2 * 138 = 276 and its top 11 * 15 = 165.
  const Case cases[] = {
      {0, {0, 0, 138, 15}},
      {11, {0, 165, 138, 180}},
      {12, {138, 0, 276, 15}},
      {35, {276, 165, 414, 180}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.CellRect(c.index), c.rect) << c.index;
    // The bottom edge belongs to the next cell, so the lowest point inside is bottom - 1.
    EXPECT_EQ(grid.HitTest(CPoint(c.rect.left + 3, c.rect.bottom - 1)), c.index) << c.index;
  }
  EXPECT_EQ(grid.HitTest(CPoint(414, 10)), -1);
  EXPECT_TRUE(grid.SetCell("last", 35));
  EXPECT_FALSE(grid.SetCell("none", 36));
  EXPECT_FALSE(grid.SetCell("none", -1));
  EXPECT_EQ(grid.Cell(35), "last");
}

class ToneListTest : public ToneControlFixture {
 protected:
  CToneList* OpenList() { return Open<CToneList>(1201, MakeParamId(kGroupEditorCommand, 30), 1); }
  std::string ProgramName(uint32_t bankWord, int program) {
    char name[64] = {};
    model.GetProgramName(bankWord, static_cast<uint32_t>(program), name, sizeof name);
    return name;
  }
};

TEST_F(ToneListTest, ShowsTheBanksNamesAndFramesThePartsToneOnlyInItsBank) {
  CToneList* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(CSize(list->Width(), list->Height()), CSize(414, 180));
  // The rhythm bank holds only a few sets: dashes for the rest.
  list->SetBank(0, 6);
  int named = 0;
  for (int p = 0; p < 36; ++p) {
    const std::string name = ProgramName(6, p);
    EXPECT_EQ(list->Cell(p), name.empty() ? "- - -" : name) << p;
    named += name.empty() ? 0 : 1;
  }
  EXPECT_GT(named, 0);
  EXPECT_LT(named, 36);
  list->SetBank(0, 9);  // no such bank
  for (int p = 0; p < 36; ++p) EXPECT_EQ(list->Cell(p), "- - -") << p;

  // These set the part's bank to 2 and its program to 13. The list still shows bank 9, so no cell
  // is framed until it is switched to bank 2.
  model.SetParam(MakeParamId(kGroupPart, 3, 1), 2, kNotifyAll);
  model.SetParam(MakeParamId(kGroupPart, 4, 1), 13, kNotifyAll);
  EXPECT_EQ(list->HighlightedCell(), -1) << "the part plays from another bank";
  list->SetBank(0, 2);
  EXPECT_EQ(list->HighlightedCell(), 13);
}

TEST_F(ToneListTest, AClickPicksTheToneAndADoubleClickAlsoCloses) {
  CToneList* list = OpenList();
  ASSERT_NE(list, nullptr);
  list->SetBank(0, 4);
  Click(On(list, 138 + 5, 2 * 15 + 5));  // column 1, row 2: program 14
  host.Pump();
  ASSERT_EQ(panel->posts.size(), 1u);
  EXPECT_EQ(panel->posts[0].message, UINT{WM_SET_PART_TONE});
  EXPECT_EQ(panel->posts[0].w, MakeParamId(kGroupEditorCommand, 30, 1));
  // The bank's two numbers and the program are packed a byte each: 0, 4 and 14 give 0x040E00.
  EXPECT_EQ(panel->posts[0].l, LPARAM{(0 << 24) | (4 << 16) | (14 << 8)});

  panel->posts.clear();
  // Keeps the next click from pairing with the one before it.
  UiClock::Advance(1000);
  Click(On(list, 5, 5));
  Click(On(list, 5, 5));
  host.Pump();
  // The first click posts the tone, and the second posts it again followed by the close command,
  // so the tone is set before the list goes away.
  ASSERT_EQ(panel->posts.size(), 3u);
  EXPECT_EQ(panel->posts[1].message, UINT{WM_SET_PART_TONE});
  EXPECT_EQ(panel->posts[1].l, LPARAM{4 << 16});
  EXPECT_EQ(panel->posts[2].message, UINT{WM_EDITOR_NOTIFY});
  EXPECT_EQ(panel->posts[2].w, MakeParamId(kGroupEditorCommand, 27));
}

}  // namespace
