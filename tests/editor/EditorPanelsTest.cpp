// The playing and shaping panels inside the main window: opened from their
// buttons and commands, drawn where their layout tables put every control,
// and fed by the main window's tick.
#include <gtest/gtest.h>

#include <string>

#include "editor/ChorusLayout.h"
#include "editor/EditorMainWnd.h"
#include "editor/PartEditLayout.h"
#include "editor/ReverbLayout.h"
#include "editor/ToneBrowserLayout.h"
#include "editor/controls/EffectPresetButton.h"
#include "editor/controls/LevelMeter.h"
#include "engine/SynthEngine.h"
#include "tests/editor/LibraryPanelFixture.h"

namespace {

// The two parts the fixture sets up, counted from zero: one plays a tone and the other a rhythm
// set, so command 7 can be tried on both kinds.
constexpr int kTonePart = 2;
constexpr int kRhythmPart = 9;
// Record type of the tone list, which has no entry in the panel's Controls(); ExpectLayout
// compares its record with a window passed in separately.
constexpr int32_t kToneListCode = 1201;

// m_window owns the main window, and window is a borrowed alias that is valid from SetUp until
// TearDown resets the owner.
class EditorPanelsTest : public LibraryPanelFixture {
 protected:
  void SetUp() override {
    LibraryPanelFixture::SetUp();
    // The parts get their kinds before the window exists, so it is built on a model that already
    // holds a tone part and a rhythm part.
    MakeTonePart(kTonePart, 1);
    MakeRhythmPart(kRhythmPart);
    m_window = std::make_unique<CEditorMainWnd>();
    window = m_window.get();
    ASSERT_TRUE(window->Create(host.Root(), &model, 0, 0));
    Settle();
  }
  void TearDown() override {
    // The window goes first, while the host and the model are still up; the base TearDown then
    // pumps the host and frees the skin cache.
    m_window.reset();
    LibraryPanelFixture::TearDown();
  }
  // Runs a command straight on the window, without its button, then settles so that whatever the
  // command left waiting is handled before the caller checks.
  void Command(uint32_t command, uint32_t part = 0) {
    window->ExecuteCommand(command, part, 0);
    Settle();
  }
  // Every record's control in table order, where its record puts it and
  // with a size of its own; the tone list stands for its record beside the list.
  void ExpectLayout(const CSkinPanel& panel, const LayoutHeader& layout, const CWnd* toneList = nullptr) {
    EXPECT_EQ(panel.GetWindowId(), layout.panelId);
    const auto& controls = panel.Controls();
    // n walks the controls while i walks the records. They drift apart by one after a tone list
    // record, which uses up no control: with the list at record 3, record 4 is compared with
    // controls[3].
    size_t n = 0;
    for (int32_t i = 0; i < layout.recordCount; ++i) {
      const LayoutRecord& record = layout.records[i];
      const CWnd* shown = nullptr;
      if (record.type == kToneListCode) {
        shown = toneList;
      } else {
        // A failed ASSERT leaves just this helper. It keeps controls[n] in range below, while the
        // calling test carries on after the call.
        ASSERT_LT(n, controls.size()) << layout.panelId << " record " << i;
        EXPECT_EQ(controls[n]->GetStoredParamId(), record.id) << layout.panelId << " record " << i;
        shown = controls[n++];
      }
      ASSERT_NE(shown, nullptr) << layout.panelId << " record " << i;
      const CRect place = PlaceOf(*shown);
      EXPECT_EQ(place.TopLeft(), CPoint(record.x, record.y)) << layout.panelId << " record " << i;
      EXPECT_GT(place.Width(), 0) << layout.panelId << " record " << i << " type " << record.type;
      EXPECT_GT(place.Height(), 0) << layout.panelId << " record " << i << " type " << record.type;
      EXPECT_TRUE(shown->IsWindowVisible()) << layout.panelId << " record " << i;
      // Inside the panel's face, so nothing is cut off.
      EXPECT_LE(place.right, panel.GetWidth()) << layout.panelId << " record " << i;
      EXPECT_LE(place.bottom, panel.GetHeight()) << layout.panelId << " record " << i;
    }
    // Catches controls beyond those in the table, which the loop above would not notice.
    EXPECT_EQ(n, controls.size()) << layout.panelId;
  }
  void Screenshot(const std::string& name) {
    host.SavePng(std::string(BELVANTINE_BINARY_DIR) + "/editor-" + name + ".png");
  }

  std::unique_ptr<CEditorMainWnd> m_window;
  CEditorMainWnd* window = nullptr;
};

TEST_F(EditorPanelsTest, EachPanelOpensFromItsButtonOnTheMixerPage) {
  CSkinControl* partEdit = Find(*window, MakeParamId(kGroupEditorCommand, 7, kTonePart, 69));
  CSkinControl* browse = Find(*window, MakeParamId(kGroupEditorCommand, 17, kTonePart));
  ASSERT_NE(partEdit, nullptr);
  ASSERT_NE(browse, nullptr);
  CEffectMiniPanel& mini = window->GetEffectMiniPanel();
  const struct {
    const char* what;
    // The presses are lambdas so that the effect buttons are looked up at the moment of the click,
    // not while the table is being built.
    std::function<void()> press;
    CSkinPanel* panel;
  } cases[] = {
      {"part edit", [&] { Click(partEdit, 5, 5); }, &window->GetPartEditPanel()},
      {"tone browser", [&] { Click(browse, 5, 5); }, &window->GetToneBrowserPanel()},
      {"chorus", [&] { Click(Find(mini, 0x08150000), 5, 5); }, &window->GetChorusPanel()},
      {"reverb",
       [&] {
         // The tab has to be switched before the lookup below, which searches the mini panel as it
         // stands after this click.
         Click(&mini, 100, 10);  // the reverb tab
         Click(Find(window->GetEffectMiniPanel(), 0x08140000), 5, 5);
       },
       &window->GetReverbPanel()},
  };
  for (const auto& c : cases) {
    c.press();
    ASSERT_TRUE(c.panel->IsOpen()) << c.what;
    EXPECT_EQ(c.panel->GetParentWindow(), window) << c.what;
    // A second press only brings it to the top.
    c.press();
    // Counts how often the panel occurs among the children: a second press that added it again
    // would give 2, one that closed it 0.
    int windows = 0;
    for (CWnd* child : window->Children()) windows += child == c.panel ? 1 : 0;
    EXPECT_EQ(windows, 1) << c.what;
    EXPECT_EQ(window->Children().back(), c.panel) << c.what << " on top";
    // Out of the way of the next button.
    c.panel->DestroyIfOpen();
    Settle();
  }
  // The main window's end closes them all.
  for (uint32_t command : {7u, 17u, 20u, 21u}) Command(command, kTonePart);
  EXPECT_EQ(window->GetPartEditPanel().GetPart(), kTonePart);
  EXPECT_EQ(window->GetToneBrowserPanel().GetPart(), kTonePart);
  // This ends the window but not the object, which m_window holds until TearDown, so the panels
  // can still be asked whether they are open.
  window->DestroyWindow();
  for (const auto& c : cases) EXPECT_FALSE(c.panel->IsOpen()) << c.what;
}

TEST_F(EditorPanelsTest, EveryPageIsDrawnWithEachControlWhereItsRecordPutsIt) {
  host.SetActive(true);
  CPartEditPanel& partEdit = window->GetPartEditPanel();
  CToneBrowserPanel& browser = window->GetToneBrowserPanel();
  CChorusPanel& chorus = window->GetChorusPanel();
  // The part edit and chorus panels each stand in two rows with different layouts. The part given
  // with command 7 picks the tone or the rhythm page; the parameter written just before command 21
  // picks chorus (1) or delay (2).
  const struct {
    const char* name;
    std::function<void()> open;
    CSkinPanel* panel;
    const LayoutHeader* layout;
    const CWnd* toneList;
  } pages[] = {
      {"tone-edit", [&] { Command(7, kTonePart); }, &partEdit, &kToneEditLayout, nullptr},
      {"rhythm-edit", [&] { Command(7, kRhythmPart); }, &partEdit, &kRhythmEditLayout, nullptr},
      {"tone-browser", [&] { Command(17, kTonePart); }, &browser, &kToneBrowserLayout, &browser.GetToneList()},
      {"reverb", [&] { Command(20); }, &window->GetReverbPanel(), &kReverbLayout, nullptr},
      {"chorus",
       [&] {
         model.SetParam(0x05030000, 1, kNotifyAll);
         Command(21);
       },
       &chorus, &kChorusPageLayout, nullptr},
      {"delay",
       [&] {
         model.SetParam(0x05030000, 2, kNotifyAll);
         Command(21);
       },
       &chorus, &kDelayPageLayout, nullptr},
  };
  for (const auto& p : pages) {
    p.open();
    ASSERT_TRUE(p.panel->IsOpen()) << p.name;
    ExpectLayout(*p.panel, *p.layout, p.toneList);
    // The rhythm page uses the same panel object but is left out here. The rectangle is left, top,
    // right, bottom, so the keyboard is 365 wide and 35 high.
    if (p.panel == &partEdit && !partEdit.IsRhythm()) {
      EXPECT_EQ(PlaceOf(partEdit.Keyboard()), CRect(31, 383, 396, 418)) << "the keyboard below the knobs";
    }
    Screenshot(p.name);
    // Closing makes the next row open its panel afresh, which matters where two rows share one
    // panel object.
    p.panel->DestroyIfOpen();
    Settle();
  }
}

TEST_F(EditorPanelsTest, TheTickLightsThePartEditPanelsMeterAndTheMiniPanelPicksPresets) {
  Command(7, kTonePart);
  // The 80 is the left edge that Find must match besides the identifier. The cast gives null for a
  // missing control and for one of another class, so one check covers both.
  auto* meter = dynamic_cast<CLevelMeter*>(Find(window->GetPartEditPanel(), 0x0A040000, 80));
  ASSERT_NE(meter, nullptr);
  // The level is written where the engine keeps it, so the tick sent below is what has to carry it
  // to the meter.
  engine->GetLevelMeters().part[kTonePart].store(1.0f);
  window->SendMessage(WM_EDITOR_NOTIFY, NOTIFY_TICK, 0);
  EXPECT_GT(meter->GetShown(), 0);
  EXPECT_NE(dynamic_cast<CEffectPresetButton*>(Find(window->GetEffectMiniPanel(), 0x05140000)), nullptr);
}

}  // namespace
