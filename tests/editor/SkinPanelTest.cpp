/*
 * Builds skinned panels from layout tables, opens them on the fixture's host and checks the
 * windows, pixels, refreshes and subscriptions that follow. A test wraps an array of records in a
 * header and hands it to a panel, which makes its controls at once but gives them windows only in
 * Open. The counting control and counting panel below turn refreshes into numbers that can be
 * compared. Change notifications are posted, so host.Pump() has to run between a change and the
 * check of its effect. Headers and records are locals declared before the panels that point at
 * them, so they outlive those panels.
 */
#include "editor/SkinPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinButton.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinKnob.h"
#include "editor/controls/SkinSwitch.h"
#include "tests/editor/PanelFixture.h"

namespace {

constexpr int kFace = 483;  // 306 x 134
constexpr int32_t kCountingCode = 7001;

// A control that counts its refreshes.
class CCountingControl : public CSkinControl {
 public:
  // The id copied here is what a notification is matched against, so records with equal ids are
  // refreshed together. The size is fixed at 8 x 8, because this control has no picture to take
  // one from.
  explicit CCountingControl(const LayoutRecord& r) {
    m_id = r.id;
    m_x = r.x;
    m_y = r.y;
    m_width = m_height = 8;
  }
  bool Create(CSkinPanel* owner) override { return CreateControlWindow(owner); }
  // Refresh only counts and Draw is empty, so the number reflects calls made by the panel and not
  // repaints of the window.
  void Refresh() override { ++refreshes; }
  void Draw(CDC*) override {}
  int refreshes = 0;
};

class CCountingPanel : public CTablePanel {
 public:
  // Built here, not in the base, so that the counting controls are made.
  explicit CCountingPanel(const LayoutHeader* layout) : CTablePanel(nullptr) { CreateControls(layout); }
  // While a base constructor runs, virtual calls resolve to the base's own version. This override
  // is therefore reached only because the derived constructor calls CreateControls itself, after
  // passing nullptr to the base.
  CSkinControl* MakeControl(const LayoutRecord& r) override {
    if (r.type == kCountingCode) return new CCountingControl(r);
    return CTablePanel::MakeControl(r);
  }
  // The cast is unchecked: the index must belong to a control made from a kCountingCode record. It
  // counts controls and not records, and the two differ once a record has been skipped.
  int Refreshes(size_t index) const { return static_cast<CCountingControl*>(Controls()[index])->refreshes; }
};

class SkinPanelTest : public PanelFixture {};

TEST_F(SkinPanelTest, ControlsComeInTableOrderAtTheirPlacesOnThePaintedFace) {
  // The unknown code sits second on purpose. Skipping it must not end the loop or leave a hole:
  // the knob of record 2 becomes control 1, and the last record becomes control 3.
  const LayoutRecord records[] = {
      {921, 200, 40, System(7), 0, 0, 2}, {9999, 0, 0, 0, 0, 0, 0},  // no such code: skipped
      {101, 5, 5, System(0), 0, 0, 127},  {401, 10, 20, System(10), 0, 0, 0}, {917, 30, 100, System(6), 0, 0, 1},
  };
  // The first 5 is the panel's id, which GetDlgCtrlID returns once the window exists. The last 5
  // is the number of records, including the one that will be skipped.
  const LayoutHeader layout{5, kFace, records, 5};
  CTablePanel panel(&layout);
  ASSERT_EQ(panel.Controls().size(), 4u);
  EXPECT_NE(dynamic_cast<CSkinSwitch*>(panel.Controls()[0]), nullptr);
  EXPECT_NE(dynamic_cast<CSkinKnob*>(panel.Controls()[1]), nullptr);
  EXPECT_NE(dynamic_cast<CSkinButton*>(panel.Controls()[2]), nullptr);
  EXPECT_NE(dynamic_cast<CSkinSwitch*>(panel.Controls()[3]), nullptr);
  EXPECT_EQ(panel.GetWidth(), 306);
  EXPECT_EQ(panel.GetHeight(), 134);

  // The position is stored before the window exists, and Open uses it. It shifts the screen place
  // of each control: the first, at 200, 40 in the panel, is expected from 240, 70 to 278, 100.
  panel.SetPosition(40, 30);
  ASSERT_TRUE(panel.Open(host.Root(), &model()));
  EXPECT_EQ(panel.GetDlgCtrlID(), 5);
  struct Place {
    int x, y, width, height;
  };
  // The widths and heights appear nowhere in the records. They follow from the control's code, so
  // a change of a style or its picture shows up here.
  const Place places[] = {{200, 40, 38, 30}, {5, 5, 28, 28}, {10, 20, 34, 14}, {30, 100, 102, 11}};
  ASSERT_EQ(panel.Children().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(panel.Children()[i], panel.Controls()[i]) << "windows are made in table order";
    CRect r;
    panel.Controls()[i]->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(40 + places[i].x, 30 + places[i].y, 40 + places[i].x + places[i].width,
                       30 + places[i].y + places[i].height))
        << i;
  }
  host.Pump();
  const CSurface& face = panel.GetBackground()->Surface();
  // The three points avoid the four controls, so the host must show the bare face there. The last
  // one, 305, 133, is the bottom right pixel of the 306 x 134 picture.
  for (CPoint p : {CPoint(0, 0), CPoint(150, 10), CPoint(305, 133)}) {
    EXPECT_EQ(host.Surface().GetPixel(40 + p.x, 30 + p.y), face.GetPixel(p.x, p.y)) << p.x << "," << p.y;
  }
}

TEST_F(SkinPanelTest, AChangeRefreshesTheControlsBoundToItOnTheNextPump) {
  // Controls 0 and 2 share one id, so a single change has to reach both, while control 1 is bound
  // to another.
  const LayoutRecord records[] = {
      {kCountingCode, 0, 0, System(0), 0, 0, 0},
      {kCountingCode, 10, 0, System(3), 0, 0, 0},
      {kCountingCode, 20, 0, System(0), 0, 0, 0},
  };
  const LayoutHeader layout{1, kFace, records, 3};
  CCountingPanel panel(&layout);
  ASSERT_TRUE(panel.Open(host.Root(), &model()));
  struct Case {
    const char* what;
    WPARAM first;
    LPARAM second;
    int expected[3];
  };
  // A parameter's id can come in the first argument, or in the second behind NOTIFY_PARAM_CHANGED.
  // The fourth case differs from control 0 only in the last argument of MakeParamId, so the match
  // has to use the whole id.
  const Case cases[] = {
      {"own form", System(0), 0, {1, 0, 1}},
      {"filtered form", NOTIFY_PARAM_CHANGED, static_cast<LPARAM>(System(3)), {0, 1, 0}},
      {"nobody's", System(1), 0, {0, 0, 0}},
      {"same group, other part", MakeParamId(kGroupSystem, 0, 1), 0, {0, 0, 0}},
      {"everything", kParamEverythingChanged, 0, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    // The counters run on from case to case, so each case is judged by the difference from values
    // taken just before its post.
    const int before[3] = {panel.Refreshes(0), panel.Refreshes(1), panel.Refreshes(2)};
    panel.PostMessage(WM_EDITOR_NOTIFY, c.first, c.second);
    host.Pump();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(panel.Refreshes(i) - before[i], c.expected[i]) << c.what << " " << i;
  }

  // The model's broadcast only posts; the refresh waits for the pump.
  const int before = panel.Refreshes(1);
  model().SetParam(System(3), 40, kNotifyAll);
  EXPECT_EQ(panel.Refreshes(1), before);
  host.Pump();
  EXPECT_EQ(panel.Refreshes(1), before + 1);
}

TEST_F(SkinPanelTest, ThePanelListensOnlyWhileItsWindowExists) {
  const LayoutRecord records[] = {{kCountingCode, 0, 0, System(3), 0, 0, 0}};
  const LayoutHeader layout{1, kFace, records, 1};
  // The count is taken before the panel is made, so the checks hold whatever else is already
  // subscribed to the model.
  const int base = Subscribers();
  {
    CCountingPanel panel(&layout);
    EXPECT_EQ(Subscribers(), base);
    ASSERT_TRUE(panel.Open(host.Root(), &model()));
    EXPECT_EQ(Subscribers(), base + 1);
    panel.Close();
    EXPECT_EQ(Subscribers(), base);
    EXPECT_EQ(panel.Controls().size(), 1u) << "the controls outlive the window";
    // This change falls while the panel is closed. The count of 0 after reopening also shows that
    // Open itself calls Refresh on no control.
    model().SetParam(System(3), 41, kNotifyAll);
    ASSERT_TRUE(panel.Open(host.Root(), &model()));
    host.Pump();
    EXPECT_EQ(panel.Refreshes(0), 0) << "no post reached the closed panel";
    EXPECT_EQ(panel.Controls()[0]->GetSafeHwnd() != nullptr, true);
  }
  EXPECT_EQ(Subscribers(), base) << "destroying an open panel unsubscribes it";
  // A broadcast after the panel's destruction would use a dead object if the subscription were
  // still there.
  model().SetParam(System(3), 42, kNotifyAll);
  host.Pump();
}

TEST_F(SkinPanelTest, AMovablePanelDragsByAnyPointAndReopensWhereItWasLeft) {
  const LayoutRecord records[] = {{401, 100, 50, System(10), 0, 0, 0}};
  const LayoutHeader layout{4, kFace, records, 1};
  for (bool movable : {true, false}) {
    CTablePanel panel(&layout, movable);
    panel.SetPosition(20, 20);
    ASSERT_TRUE(panel.Open(host.Root(), &model()));
    for (CPoint grab : {CPoint(5, 5), CPoint(300, 120)}) {
      // The starting place is read anew for each grab, because the first drag has already moved a
      // movable panel.
      CRect before;
      panel.GetWindowRect(&before);
      const CPoint from = On(panel, grab.x, grab.y);
      host.MouseButton(from.x, from.y, 0, true);
      host.MouseMove(from.x + 30, from.y + 7);
      host.MouseButton(from.x + 30, from.y + 7, 0, false);
      UiClock::Advance(1000);
      CRect after;
      panel.GetWindowRect(&after);
      EXPECT_EQ(after.left - before.left, movable ? 30 : 0) << movable;
      EXPECT_EQ(after.top - before.top, movable ? 7 : 0) << movable;
    }
    panel.Close();
    ASSERT_TRUE(panel.Create(host.Root(), &model(), panel.GetRememberedPosition().x, panel.GetRememberedPosition().y));
    CRect reopened;
    panel.GetWindowRect(&reopened);
    // Two drags of 30, 7 from 20, 20 add up to 80, 34. The remembered position must survive Close,
    // since Create is given it explicitly here.
    EXPECT_EQ(reopened.TopLeft(), movable ? CPoint(80, 34) : CPoint(20, 20)) << movable;
  }
}

TEST_F(SkinPanelTest, PressingAPanelRaisesItAboveItsSiblings) {
  const LayoutHeader layout{1, kFace, nullptr, 0};
  CTablePanel lower(&layout, true), upper(&layout, false);
  lower.SetPosition(0, 0);
  upper.SetPosition(100, 50);
  ASSERT_TRUE(lower.Open(host.Root(), &model()));
  ASSERT_TRUE(upper.Open(host.Root(), &model()));
  // The last child of the root is the topmost one, so the panel opened second starts on top. The
  // press at 20, 20 misses it, as it begins at 100, 50.
  ASSERT_EQ(host.Root()->Children().back(), &upper);
  const CPoint p = On(lower, 20, 20);
  host.MouseButton(p.x, p.y, 0, true);
  host.MouseButton(p.x, p.y, 0, false);
  EXPECT_EQ(host.Root()->Children().back(), &lower);
  // A non-movable panel is raised as well when its frame is pressed.
  upper.SendMessage(WM_NCLBUTTONDOWN, HTCLIENT, 0);
  EXPECT_EQ(host.Root()->Children().back(), &upper);
}

// A control whose click empties its own panel, as a part selector does when
// the page it sits on is rebuilt for another part.
class CSelfRemovingControl : public CCountingControl {
 public:
  CSelfRemovingControl(const LayoutRecord& r, bool* deleted, bool* aliveAfter)
      : CCountingControl(r), m_deleted(deleted), m_aliveAfter(aliveAfter) {}
  // The destructor writes through a pointer to the test's local, so the flags have to outlive the
  // control.
  ~CSelfRemovingControl() override { *m_deleted = true; }
  void OnLButtonDown(UINT, CPoint) override {
    // Both pointers are copied to locals first. If DestroyControls deleted this object at once,
    // reading the members afterwards would touch freed memory, and the test could not report the
    // failure cleanly.
    bool* deleted = m_deleted;
    bool* aliveAfter = m_aliveAfter;
    GetOwner()->DestroyControls();
    // Still this control's handler: the object must outlive it.
    *aliveAfter = !*deleted;
  }

 private:
  bool* m_deleted;
  bool* m_aliveAfter;
};

TEST_F(SkinPanelTest, AControlThatEmptiesItsPanelFromItsOwnHandlerIsDeletedAfterTheHandler) {
  const LayoutRecord records[] = {{kCountingCode, 10, 10, System(0), 0, 0, 0}};
  const LayoutHeader layout{5, kFace, records, 1};
  CTablePanel panel(nullptr);
  panel.CreateControls(&layout);
  bool deleted = false, aliveAfter = false;
  auto* control = new CSelfRemovingControl(records[0], &deleted, &aliveAfter);
  // Removes whatever the table produced, so the control added next is the panel's only one. The
  // test never deletes that control; the panel does.
  panel.DestroyControls();
  panel.AddControl(control);
  ASSERT_TRUE(panel.Open(host.Root(), &model()));
  Click(On(control, 2, 2));
  EXPECT_TRUE(aliveAfter);
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(panel.Controls().empty());
  // The handler ran to its end on a live object (ASan would report it otherwise).
  panel.DestroyWindow();
}

TEST_F(SkinPanelTest, KeyColouredPartsOfButtonsAndSwitchesShowTheFaceUnderThem) {
  std::vector<LayoutRecord> records;
  // Runs parallel to records: entry i is the picture of the control made from record i.
  std::vector<int> bitmaps;
  int x = 2, y = 2;
  for (int32_t code : {401, 402, 403, 404, 405, 406, 408, 409, 410, 411, 414, 415, 416, 417, 422, 917, 922}) {
    const int width = code < 900 ? ButtonStyleForCode(code)->frameWidth : SwitchStyleForCode(code)->width;
    // Starts a new row before a control would pass x 300 on the 306 wide face. A control 34 wide
    // at x 2 puts the next at 40. Rows are 26 apart, so a code added to the list must be no taller
    // than that, or controls would overlap and hide the face.
    if (x + width > 300) x = 2, y += 26;
    records.push_back({code, x, y, System(10), 0, 0, 1});
    bitmaps.push_back(code < 900 ? ButtonStyleForCode(code)->bitmapId : SwitchStyleForCode(code)->bitmapId);
    x += width + 4;
  }
  // The pointer is taken only now that the vector is complete, because a later push_back could
  // move its storage.
  const LayoutHeader layout{5, kFace, records.data(), static_cast<int32_t>(records.size())};
  CTablePanel panel(&layout);
  // The comparison below uses one index for records, pictures and controls, so a single skipped
  // record would pair the wrong ones.
  ASSERT_EQ(panel.Controls().size(), records.size());
  ASSERT_TRUE(panel.Open(host.Root(), &model()));
  host.Pump();
  CSkinBitmap* face = CSkinCache::GetBitmap(kFace);
  ASSERT_NE(face, nullptr);
  int keyed = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const CSkinControl* control = panel.Controls()[i];
    const CSkinBitmap* art = CSkinCache::GetBitmap(bitmaps[i]);
    ASSERT_NE(art, nullptr);
    // Every control here shows its first frame, at the left of its bitmap.
    for (int cy = 0; cy < control->Height(); ++cy) {
      for (int cx = 0; cx < control->Width(); ++cx) {
        // Pure blue is the key colour. Pixels of another colour belong to the control's own
        // picture and are not compared. The panel was opened without SetPosition, and the host is
        // read at the control's own coordinates with no offset added.
        if (art->Surface().GetPixel(cx, cy) != RGB(0, 0, 255)) continue;
        ++keyed;
        ASSERT_EQ(host.Surface().GetPixel(control->X() + cx, control->Y() + cy),
                  face->Surface().GetPixel(control->X() + cx, control->Y() + cy))
            << "code " << records[i].type << " at " << cx << "," << cy;
      }
    }
  }
  // Without this count the test would pass even if no pixel had been compared.
  EXPECT_GT(keyed, 0) << "no control's picture has a key-coloured part";
}

}  // namespace
