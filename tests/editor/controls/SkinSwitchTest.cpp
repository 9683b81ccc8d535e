/*
 * Puts one switch on a panel, clicks at chosen points and checks what reaches the model, the panel
 * and the screen. An ordinary switch turns the hotspot hit into a parameter value and shows it
 * once the model has passed it back. A local switch posts its choice to the panel instead and
 * waits to be told what to show. CSwitchPanel makes the local kind and records the messages before
 * its base class handles them.
 */
#include "editor/controls/SkinSwitch.h"

#include <gtest/gtest.h>

#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinCache.h"
#include "tests/editor/PanelFixture.h"

namespace {

constexpr int kFace = 423;  // 490 x 280

// Keeps what reaches the panel from its switches.
class CSwitchPanel : public CTablePanel {
 public:
  // Built here, not in the base, so that the local switches are made.
  explicit CSwitchPanel(const LayoutHeader* layout) : CTablePanel(nullptr) { CreateControls(layout); }
  CSkinControl* MakeControl(const LayoutRecord& r) override {
    if (r.type != kLocalCode) return CTablePanel::MakeControl(r);
    auto* local = new CLocalSwitch();
    // The local switch borrows the style of code 917, so it has the same two hotspots.
    local->Init(r.id, r.x, r.y, r.min, r.max, *SwitchStyleForCode(917));
    return local;
  }
  static constexpr int32_t kLocalCode = 8917;
  std::vector<std::pair<WPARAM, LPARAM>> clicks, notes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_LBUTTONDOWN) clicks.push_back({w, l});
    // Only notices for the local switch's id are kept.
    if (message == WM_EDITOR_NOTIFY && w == kLocalId) notes.push_back({w, l});
    return CTablePanel::WindowProc(message, w, l);
  }

 public:
  static constexpr ParamId kLocalId = MakeParamId(kGroupEditorCommand, 9);
};

class SkinSwitchTest : public PanelFixture {
 protected:
  CSkinSwitch* Open(const LayoutRecord& record) {
    // The layout points to the record, and both are members so that they last as long as the panel
    // built from them.
    m_record = record;
    m_layout = {3, kFace, &m_record, 1};
    m_panel = std::make_unique<CSwitchPanel>(&m_layout);
    EXPECT_TRUE(m_panel->Open(host.Root(), &model()));
    host.Pump();
    EXPECT_EQ(m_panel->Controls().size(), 1u);
    // The cast is unchecked, so the record passed in must be one that makes a switch.
    return m_panel->Controls().empty() ? nullptr : static_cast<CSkinSwitch*>(m_panel->Controls()[0]);
  }
  void ClickAt(CSkinSwitch* s, int x, int y) {
    Click(On(s, x, y));
    // Moves the clock on so that the next click is not taken as the second half of a double click.
    UiClock::Advance(1000);
    host.Pump();
  }
  LayoutRecord m_record{};
  LayoutHeader m_layout{};
  std::unique_ptr<CSwitchPanel> m_panel;
};

TEST_F(SkinSwitchTest, AHotspotSetsMinPlusItsIndexAndTheSwitchShowsThatFrame) {
  model().SetParam(System(7), 0, kNotifyAll);
  CSkinSwitch* s = Open({921, 60, 40, System(7), 0, 0, 2});
  EXPECT_EQ(CSize(s->Width(), s->Height()), CSize(38, 30));
  CSkinFilmstrip* strip = CSkinCache::GetFilmstrip(475, 3);
  ASSERT_NE(strip, nullptr);
  // Pixels of the switch on screen that differ from the frame's.
  const auto differences = [&](int frame) {
    int n = 0;
    for (int y = 0; y < s->Height(); ++y) {
      for (int x = 0; x < s->Width(); ++x) {
        const CPoint at = On(s, x, y);
        n += host.Surface().GetPixel(at.x, at.y) != strip->Surface().GetPixel(frame * strip->FrameWidth() + x, y);
      }
    }
    return n;
  };
  struct Case {
    CPoint at;
    int value;
  };
  // The hotspots are numbered from the top: y 0 is index 0, y 10 is 1 and y 25 is 2. Starting from
  // 0, this order makes each click change the value.
  const Case cases[] = {{CPoint(5, 25), 2}, {CPoint(37, 0), 0}, {CPoint(20, 10), 1}};
  for (const Case& c : cases) {
    ClickAt(s, c.at.x, c.at.y);
    EXPECT_EQ(model().GetParam(System(7)), c.value) << c.at.y;
    EXPECT_EQ(s->GetValue(), c.value) << "came back through the refresh";
    EXPECT_EQ(differences(c.value), 0) << c.value;
    // The next frame must look different, or a match with the right one would prove nothing.
    EXPECT_GT(differences((c.value + 1) % 3), 0) << c.value;
  }
}

TEST_F(SkinSwitchTest, BetweenHotspotsNothingHappens) {
  model().SetParam(System(6), 1, kNotifyAll);
  CSkinSwitch* s = Open({917, 10, 10, System(6), 0, 0, 1});
  // The gap runs from x 51 to 62. The clicks at 50 and 63 below test the last pixel of the first
  // hotspot and the first pixel of the second.
  for (int x : {51, 56, 62}) {
    ClickAt(s, x, 5);
    EXPECT_EQ(model().GetParam(System(6)), 1) << x;
  }
  ClickAt(s, 50, 5);
  EXPECT_EQ(model().GetParam(System(6)), 0);
  ClickAt(s, 63, 5);
  EXPECT_EQ(model().GetParam(System(6)), 1);
}

TEST_F(SkinSwitchTest, TheModelsValueIsClampedToTheRecordsRange) {
  model().SetParam(System(0), 100, kNotifyAll);
  CSkinSwitch* s = Open({901, 10, 10, System(0), 0, 20, 23});
  EXPECT_EQ(s->GetValue(), 23);
  model().SetParam(System(0), 21, kNotifyAll);
  host.Pump();
  EXPECT_EQ(s->GetValue(), 21);
  model().SetParam(System(0), 3, kNotifyAll);
  host.Pump();
  EXPECT_EQ(s->GetValue(), 20);
}

TEST_F(SkinSwitchTest, ASwitchWithoutHotspotsHandsItsClickToThePanel) {
  model().SetParam(System(7), 1, kNotifyAll);
  CSkinSwitch* s = Open({901, 100, 50, System(7), 0, 0, 3});
  ClickAt(s, 7, 9);
  EXPECT_EQ(model().GetParam(System(7)), 1);
  ASSERT_EQ(m_panel->clicks.size(), 1u);
  // The switch is at 100, 50, so panel coordinates would have been 107, 59.
  EXPECT_EQ(CPoint(m_panel->clicks[0].second), CPoint(7, 9)) << "in the switch's own coordinates";
}

TEST_F(SkinSwitchTest, ALocalSwitchPostsTheChoiceAndShowsWhatThePanelSets) {
  model().SetParam(System(6), 1, kNotifyAll);
  CSkinSwitch* s = Open({CSwitchPanel::kLocalCode, 10, 10, CSwitchPanel::kLocalId, 0, 0, 1});
  ASSERT_NE(s, nullptr);
  // The model holds 1 for the parameter that code 917 serves elsewhere, but the local switch does
  // not read it and starts at 0.
  EXPECT_EQ(s->GetValue(), 0);
  ClickAt(s, 70, 5);
  ASSERT_EQ(m_panel->notes.size(), 1u);
  EXPECT_EQ(m_panel->notes[0].second, 1);
  EXPECT_EQ(s->GetValue(), 0) << "the panel decides";
  s->SetValue(1);
  EXPECT_EQ(s->GetValue(), 1);
  // A refresh must not put back a value from the model, since the panel alone sets this switch.
  m_panel->RefreshAll();
  EXPECT_EQ(s->GetValue(), 1);
}

}  // namespace
