/*
 * Checks a panel whose pages are switched by tabs, the host panel that embeds it, and the group
 * that lets one panel take all input. The pages come from a table of layouts, and going to another
 * tab throws the old controls away and builds new ones inside the same panel. A counter of builds
 * and the number of controls reveal which page was built and whether it was built again. The last
 * test opens plain table panels inside an owner and follows which windows are enabled.
 */
#include "editor/TabbedPanel.h"

#include <gtest/gtest.h>

#include "editor/PanelHost.h"
#include "editor/WindowGroup.h"
#include "editor/controls/SkinControl.h"
#include "tests/editor/PanelFixture.h"

namespace {

const LayoutRecord kFirstPage[] = {{401, 10, 30, System(10), 0, 0, 0}};
const LayoutRecord kSecondPage[] = {{401, 10, 30, System(10), 0, 0, 0}, {402, 60, 30, System(10), 0, 0, 0}};
// The pages hold one, two and no controls, so the size of Controls() alone tells which one is
// showing. The last page also covers a null record pointer with a count of zero.
const LayoutHeader kPages[] = {{200, 486, kFirstPage, 1}, {201, 485, kSecondPage, 2}, {202, 483, nullptr, 0}};
// Right and bottom edges are exclusive: x 102 already belongs to the second tab, and y 15 lies
// below all three.
const RECT kTabs[] = {{0, 0, 102, 15}, {102, 0, 204, 15}, {204, 0, 306, 15}};

class CPagedPanel : public CTabbedPanel {
 public:
  // Counts each build and leaves the work to BuildControls. Opening the first page counts as one.
  bool CreateControls(const LayoutHeader* header) override {
    ++builds;
    return BuildControls(header);
  }
  int builds = 0;
};

// A host that embeds a paged panel configured by a page-set record.
class CHostPanel : public CPanelHost {
 public:
  // The layout is built in the constructor's body, when the member paged already exists and
  // GetPagedPanel resolves to this class. The page-set record needs both.
  explicit CHostPanel(const LayoutHeader* layout) { BuildControls(layout); }
  void OnChildCreated(int id) override { created.push_back(id); }
  void OnChildDestroyed(int id) override { destroyed.push_back(id); }
  CTabbedPanel* GetPagedPanel() override { return &paged; }
  bool Open(CWnd* parent, CSynthModel* model) { return Create(parent, model, 0, 0); }
  CPagedPanel paged;
  std::vector<int> created, destroyed;
};

class TabbedPanelTest : public PanelFixture {};

TEST_F(TabbedPanelTest, APageSetRecordConfiguresThePagedPanel) {
  // Code 1302 stands for a set of pages and makes no control. Its place, 40, 60, becomes the paged
  // panel's remembered position.
  const LayoutRecord records[] = {{1302, 40, 60, 0, 0, 0, 0}, {401, 0, 0, System(10), 0, 0, 0}};
  const LayoutHeader layout{9, 484, records, 2};
  CHostPanel main(&layout);
  EXPECT_EQ(main.Controls().size(), 1u) << "the page set is not a control";
  EXPECT_EQ(main.paged.GetPageCount(), 3);
  EXPECT_EQ(main.paged.GetRememberedPosition(), CPoint(40, 60));
  EXPECT_EQ(main.paged.GetPageLayout(0)->panelId, 200);
  EXPECT_EQ(main.paged.GetPageLayout(2)->bitmapId, 483u);
  EXPECT_EQ(main.paged.GetPageLayout(3), nullptr);
  EXPECT_EQ(main.paged.GetPageLayout(-1), nullptr);
  EXPECT_EQ(main.paged.HitTab(CPoint(103, 5)), 1);
  EXPECT_EQ(main.paged.HitTab(CPoint(103, 15)), -1);

  // The host follows the panels opened inside it by their ids.
  ASSERT_TRUE(main.Open(host.Root(), &model()));
  ASSERT_TRUE(main.paged.CreatePage(&main, &model(), 1));
  main.paged.Close();
  // Guards the call to back() below, which is undefined on an empty vector.
  ASSERT_FALSE(main.created.empty());
  EXPECT_EQ(main.created.back(), 201);
  EXPECT_EQ(main.destroyed, std::vector<int>({201}));
}

TEST_F(TabbedPanelTest, AnotherTabRebuildsThePageAndTheCurrentOneDoesNot) {
  CTablePanel parent(nullptr);
  const LayoutHeader face{0, 423, nullptr, 0};
  parent.CreateControls(&face);
  ASSERT_TRUE(parent.Open(host.Root(), &model()));
  CTablePanel sibling(&face);
  sibling.SetPosition(300, 300);
  ASSERT_TRUE(sibling.Open(host.Root(), &model()));
  CPagedPanel paged;
  paged.SetPages(3, kTabs, kPages, 50, 40);
  // Taken after the parent and its sibling have opened, so their own subscriptions do not count
  // towards the page's.
  const int base = Subscribers();
  ASSERT_TRUE(paged.CreatePage(&parent, &model(), 0));
  EXPECT_EQ(paged.GetDlgCtrlID(), 200);
  EXPECT_EQ(paged.Controls().size(), 1u);
  EXPECT_EQ(Subscribers(), base + 1);

  struct Step {
    CPoint at;
    bool doubleClick;
    int page;
    int builds;
    size_t controls;
  };
  // Opening page 0 was build 1. The steps then give 2, 2, 3 and 4: the double click adds just one,
  // because its second press lands on the tab that has become current.
  const Step steps[] = {
      {CPoint(150, 5), false, 1, 2, 2},  // another tab
      {CPoint(150, 5), false, 1, 2, 2},  // the current tab: nothing rebuilt
      {CPoint(250, 7), true, 2, 3, 0},   // a double click acts as a press
      {CPoint(20, 5), false, 0, 4, 1},
  };
  for (const Step& s : steps) {
    const CPoint p = On(paged, s.at.x, s.at.y);
    Click(p);
    if (s.doubleClick) Click(p);
    // Moves the clock on so that the next step's click at the same spot is a separate one and not
    // the second half of a double click.
    UiClock::Advance(1000);
    EXPECT_EQ(paged.GetCurrentPage(), s.page) << s.at.x;
    EXPECT_EQ(paged.builds, s.builds) << s.at.x;
    EXPECT_EQ(paged.Controls().size(), s.controls) << s.at.x;
    EXPECT_EQ(Subscribers(), base + 1) << "one subscription per open page";
  }
  CRect r;
  paged.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(50, 40, 50 + 306, 40 + 134)) << "page 200's face";

  // Outside every tab the parent comes to the top.
  sibling.BringWindowToTop();
  // The sibling was raised first, so the parent coming to the top is a real change. The click
  // lands at 150, 140 on the host, clear of the sibling at 300, 300.
  Click(On(paged, 100, 100));
  EXPECT_EQ(paged.builds, 4);
  EXPECT_EQ(host.Root()->Children().back(), &parent);
}

TEST_F(TabbedPanelTest, TheWindowGroupKeepsOnePanelExclusive) {
  const LayoutRecord records[] = {{401, 0, 0, System(10), 0, 0, 0}, {402, 40, 0, System(10), 0, 0, 0}};
  const LayoutHeader layout{0, 423, records, 2};
  CTablePanel owner(&layout);
  const LayoutHeader face{10, 483, nullptr, 0};
  // The panel named closed is never opened, so it stands for one without a window in the refusals
  // below.
  CTablePanel a(&face), b(&face), closed(&face);
  ASSERT_TRUE(owner.Open(host.Root(), &model()));
  ASSERT_TRUE(a.Open(&owner, &model()));
  ASSERT_TRUE(b.Open(&owner, &model()));
  CWindowGroup group(&owner);

  EXPECT_FALSE(group.Add(nullptr));
  EXPECT_FALSE(group.Add(&closed)) << "no window";
  EXPECT_TRUE(group.Add(&a));
  EXPECT_FALSE(group.Add(&a)) << "already a member";
  EXPECT_TRUE(group.Add(&b));
  EXPECT_FALSE(group.BeginExclusive(&closed)) << "not a member";
  EXPECT_FALSE(group.EndExclusive(&a)) << "not exclusive";

  ASSERT_TRUE(group.BeginExclusive(&b));
  EXPECT_FALSE(group.BeginExclusive(&a)) << "one at a time";
  // A refused call must leave the state alone: b is still exclusive, as the next checks show.
  EXPECT_FALSE(group.EndExclusive(&a));
  EXPECT_TRUE(b.IsWindowEnabled());
  EXPECT_FALSE(a.IsWindowEnabled());
  // The owner's own controls are disabled too, and not only the other members of the group.
  for (CSkinControl* c : owner.Controls()) EXPECT_FALSE(c->IsWindowEnabled());

  ASSERT_TRUE(group.EndExclusive(&b));
  EXPECT_EQ(group.GetExclusive(), nullptr);
  EXPECT_TRUE(a.IsWindowEnabled());
  for (CSkinControl* c : owner.Controls()) EXPECT_TRUE(c->IsWindowEnabled());

  EXPECT_TRUE(group.Remove(&a));
  EXPECT_FALSE(group.Remove(&a));
  EXPECT_FALSE(CWindowGroup::EnableControls(&closed, false));
  EXPECT_FALSE(CWindowGroup::EnableControls(nullptr, false));
}

}  // namespace
