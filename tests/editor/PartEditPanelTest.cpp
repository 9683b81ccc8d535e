/*
 * Drives one part edit panel through part switches, MIDI, mouse presses and lamp updates, and
 * checks that its page, selected key, keyboard and controls follow the part shown. MIDI enters
 * through the part's receive channel, and Settle runs between a message and the checks that depend
 * on it. Notes are counted in the part's channel state while a listener on the model records key
 * changes, so a held key can be checked both where it sounds and where it is drawn.
 */
#include "editor/PartEditPanel.h"

#include <gtest/gtest.h>

#include "editor/PartEditLayout.h"
#include "editor/controls/LevelMeter.h"
#include "editor/controls/SkinButtons.h"
#include "editor/controls/SkinKnob.h"
#include "editor/controls/SkinLamp.h"
#include "editor/controls/SpinValueBox.h"
#include "tests/editor/LibraryPanelFixture.h"

namespace {

// Parts count from zero here, while the failure messages count from one: index 3 is "part 4".
constexpr int kTonePart = 2;
constexpr int kRhythmPart = 9;
constexpr int kOtherRhythmPart = 10;
// Middle C on the keyboard, in the keyboard's coordinates.
constexpr POINT kMiddleC = {164, 30};

class PartEditPanelTest : public LibraryPanelFixture {
 protected:
  // The base fixture comes first because the panel and the parts are built on what it prepares.
  // The listener is added last, after the parts are made.
  void SetUp() override {
    LibraryPanelFixture::SetUp();
    m_panel = std::make_unique<CPartEditPanel>();
    panel = m_panel.get();
    MakeTonePart(kTonePart, 3);
    MakeRhythmPart(kRhythmPart);
    MakeRhythmPart(kOtherRhythmPart);
    model.AddListener(&keys);
  }
  // The panel goes first, while the model and the fixture's other state still exist. The listener
  // is then taken off the model before the base fixture is torn down.
  void TearDown() override {
    m_panel.reset();
    model.RemoveListener(&keys);
    LibraryPanelFixture::TearDown();
  }
  // The -1 asks for no particular key, so the panel chooses: 69 for a tone part, and for a rhythm
  // part 38 or the key last selected there. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  void Open(int part) {
    ASSERT_EQ(panel->Open(host.Root(), &model, part, -1), 1);
    Settle();
  }
  int Notes(int part, int key) { return Part(part).GetChannelState().GetNoteCount(key); }
  // The status must come with its low four bits clear, because the part's receive channel is
  // merged into them: on channel 2, 0x90 becomes 0x92.
  void Midi(int part, uint8_t status, uint8_t a, uint8_t b) {
    const int channel = Params(part).GetReceiveChannel();
    controller->GetChannels()[channel].ParseMessage(static_cast<uint8_t>(status | channel), a, b);
  }

  KeyStateListener keys;
  // Made after the fixture's fresh skin cache, whose pictures its controls hold.
  std::unique_ptr<CPartEditPanel> m_panel;
  // The same object as m_panel, which owns it. Closing the window leaves it valid, so a test can
  // open it again; it dangles once TearDown resets the owner.
  CPartEditPanel* panel = nullptr;
};

TEST_F(PartEditPanelTest, ATonePartGetsTheTonePageAndKeyboardARhythmPartTheRhythmPage) {
  const struct {
    int part, windowId, controls, key;
    bool keyboard;
  } cases[] = {{kTonePart, 2, kToneEditRecordCount, 69, true}, {kRhythmPart, 3, kRhythmEditRecordCount, 38, false}};
  for (const auto& c : cases) {
    Open(c.part);
    EXPECT_EQ(panel->GetWindowId(), c.windowId);
    EXPECT_EQ(static_cast<int>(panel->Controls().size()), c.controls);
    EXPECT_EQ(panel->GetSubIndex(), c.key);
    EXPECT_EQ(PlaceOf(*panel).TopLeft(), CPoint(30, 30));
    EXPECT_EQ(panel->Keyboard().GetSafeHwnd() != nullptr, c.keyboard);
    if (c.keyboard) {
      EXPECT_EQ(PlaceOf(panel->Keyboard()), CRect(31, 383, 31 + 365, 383 + 35));
    }
    // Closed after each case, so that the next one opens a new window instead of switching the
    // page of this one.
    panel->Close();
    Settle();
    EXPECT_FALSE(panel->IsOpen());
  }
}

TEST_F(PartEditPanelTest, EachRhythmPartKeepsItsSelectedKeyAndATonePartAlwaysHas69) {
  Open(kRhythmPart);
  auto* selector = dynamic_cast<CRhythmKeySelector*>(Find(*panel, 0x02000000));
  ASSERT_NE(selector, nullptr);
  selector->SetParamValue(50);
  Settle();
  EXPECT_EQ(selector->GetCurrent(), 50);
  // The second rhythm part still has 38 after 50 was chosen on the first, so the key is kept per
  // part. The tone part in between shows 69 without overwriting the 50.
  const struct {
    int part, key, windowId;
  } steps[] = {{kOtherRhythmPart, 38, 3}, {kRhythmPart, 50, 3}, {kTonePart, 69, 2}, {kRhythmPart, 50, 3}};
  for (const auto& s : steps) {
    panel->SelectPart(s.part);
    Settle();
    EXPECT_EQ(panel->GetPart(), s.part);
    EXPECT_EQ(panel->GetSubIndex(), s.key) << s.part;
    EXPECT_EQ(panel->GetWindowId(), s.windowId) << s.part;
  }
  // The part selector's own arrow swaps the page it sits on.
  Click(Find(*panel, 0x01060000), 50, 18);
  // The arrow steps from part index 9 to 8, which is a tone part, so the page and the key change
  // along with the number.
  EXPECT_EQ(panel->GetPart(), kRhythmPart - 1);
  EXPECT_EQ(panel->GetWindowId(), 2);
  EXPECT_EQ(panel->GetSubIndex(), 69);
  panel->Close();
  Open(kRhythmPart);
  EXPECT_EQ(panel->GetSubIndex(), 50) << "the key outlives the window";
}

TEST_F(PartEditPanelTest, AProgramChangeByMidiSwapsThePageInPlace) {
  Open(kTonePart);
  // Moved away from the 30, 30 where it opens, so that a page swap that put the panel back at its
  // opening place would be noticed.
  panel->SetWindowPos(nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Into a rhythm set and back, each from MIDI while the page is shown.
  const struct {
    uint8_t bankLsb;
    int windowId;
    bool keyboard;
  } steps[] = {{6, 3, false}, {0, 2, true}};
  for (const auto& s : steps) {
    // Controller 32 only selects the bank; the program change that follows makes it take effect,
    // so the two must be sent in this order.
    Midi(kTonePart, 0xB0, 32, s.bankLsb);
    Midi(kTonePart, 0xC0, 0, 0);
    Settle();
    EXPECT_EQ(panel->GetWindowId(), s.windowId);
    EXPECT_EQ(PlaceOf(*panel).Height(), s.windowId == 2 ? 432 : 258) << "the size of the page's face";
    EXPECT_EQ(PlaceOf(*panel).TopLeft(), CPoint(60, 70));
    EXPECT_EQ(panel->Keyboard().GetSafeHwnd() != nullptr, s.keyboard);
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(static_cast<int>(panel->Controls().size()),
              s.windowId == 2 ? kToneEditRecordCount : kRhythmEditRecordCount);
  }
}

TEST_F(PartEditPanelTest, TheKeyboardPlaysThePartAndNoNoteOutlivesTheHold) {
  // Each case ends the hold in its own way, and all must leave one key-down and one key-up in the
  // listener's record.
  const struct {
    const char* how;
    std::function<void()> end;
  } cases[] = {
      {"released on the key", [&] { Press(&panel->Keyboard(), kMiddleC.x, kMiddleC.y, false); }},
      {"released off the window", [&] { Press(host.Root(), 790, 590, false); }},
      {"page rebuilt while held", [&] { panel->SelectPart(kRhythmPart); }},
      {"panel closed while held", [&] { panel->Close(); }},
  };
  for (const auto& c : cases) {
    Open(kTonePart);
    // Forgets what was recorded before the press, so that the exact comparison below covers this
    // hold alone.
    keys.states.clear();
    Press(&panel->Keyboard(), kMiddleC.x, kMiddleC.y, true);
    Settle();
    EXPECT_EQ(Notes(kTonePart, 60), 1) << c.how;
    EXPECT_TRUE(panel->Keyboard().IsKeyPressed(60)) << c.how << ": the part's key state shows";
    c.end();
    // In the last two cases the mouse button is still down and is let go here. In the first two
    // this is a second release, which must not report another key-up.
    Press(host.Root(), 790, 590, false);
    Settle();
    EXPECT_EQ(Notes(kTonePart, 60), 0) << c.how;
    EXPECT_EQ(keys.states, (std::vector<KeyStateListener::State>{{kTonePart, 1, 60}, {kTonePart, 0, 60}})) << c.how;
    // The keyboard can be asked only while a tone page is open: one case ends on the rhythm page
    // and another with the panel closed.
    if (panel->IsOpen() && !panel->IsRhythm()) {
      EXPECT_FALSE(panel->Keyboard().IsKeyPressed(60)) << c.how;
    }
    panel->DestroyIfOpen();
    Settle();
  }
}

TEST_F(PartEditPanelTest, KeysPlayedByMidiShowOnTheKeyboardOfTheirPartOnly) {
  Open(kTonePart);
  Midi(kTonePart, 0x90, 64, 100);
  Midi(3, 0x90, 67, 100);
  Settle();
  EXPECT_TRUE(panel->Keyboard().IsKeyPressed(64));
  EXPECT_FALSE(panel->Keyboard().IsKeyPressed(67)) << "another part's key";
  Midi(kTonePart, 0x80, 64, 0);
  Settle();
  EXPECT_FALSE(panel->Keyboard().IsKeyPressed(64));
  // A key above 127 releases every key.
  panel->Keyboard().SetKey(70, 1);
  // Called directly because a MIDI data byte ends at 127, so no note message could carry 128.
  panel->OnKeyStateChanged(kTonePart, 0, 128, 0);
  Settle();
  EXPECT_FALSE(panel->Keyboard().IsKeyPressed(70));
}

TEST_F(PartEditPanelTest, KeysOutsideTheTonesRangeAreGreyed) {
  // The range is set before the panel opens, and both limits belong to it: 35 is greyed and 36 is
  // not, 96 is enabled and 97 is not.
  Params(kTonePart).SetKeyRangeLower(36);
  Params(kTonePart).SetKeyRangeUpper(96);
  Open(kTonePart);
  const struct {
    int key;
    bool enabled;
  } cases[] = {{21, false}, {35, false}, {36, true}, {60, true}, {96, true}, {97, false}, {108, false}};
  for (const auto& c : cases) EXPECT_EQ(panel->Keyboard().IsKeyEnabled(c.key), c.enabled) << c.key;
}

TEST_F(PartEditPanelTest, ChangesOfTheShownPartShowAtOnceAndOtherPartsAreLeftAlone) {
  Open(kTonePart);
  auto* cutoff = dynamic_cast<CSkinKnob*>(Find(*panel, 0x010B0000, 130));
  auto* volume = dynamic_cast<CSpinValueBox*>(Find(*panel, 0x01070000, 53));
  ASSERT_NE(cutoff, nullptr);
  ASSERT_NE(volume, nullptr);
  Midi(kTonePart, 0xB0, 7, 33);
  model.SetParam(MakeParamId(kGroupPart, 11, kTonePart), -20, kNotifyBroadcastOnly);
  Settle();
  EXPECT_EQ(volume->GetCurrent(), 33);
  EXPECT_EQ(cutoff->GetValue(), -20);
  // The value is stored for part index 3 although this page must ignore it; the last check finds
  // the 40 once that part is shown.
  model.SetParam(MakeParamId(kGroupPart, 11, 3), 40, kNotifyAll);
  Settle();
  EXPECT_EQ(cutoff->GetValue(), -20) << "part 4's cutoff is not this page's";
  // The part selector's request to show a part is followed from any part's identifier.
  panel->OnParameterChanged(static_cast<int32_t>(MakeParamId(kGroupPart, 6, 3)));
  Settle();
  EXPECT_EQ(panel->GetPart(), 3);
  // Reads the knob found before the switch, so this relies on the page keeping its controls when
  // one tone part replaces another.
  EXPECT_EQ(cutoff->GetValue(), 40);
}

TEST_F(PartEditPanelTest, TheKeyFollowButtonSelectsOnlyKeysTheSelectorShows) {
  Open(kRhythmPart);
  auto* follow = dynamic_cast<CKeyFollowButton*>(Find(*panel, 0x02070000));
  auto* selector = dynamic_cast<CRhythmKeySelector*>(Find(*panel, 0x02000000));
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(selector, nullptr);
  Click(follow, 5, 5);
  ASSERT_TRUE(follow->IsOn());
  // A key inside the selector's range is taken as played, while one outside goes to the nearest
  // end: 100 selects the highest key and 22 the lowest.
  const struct { int played, selected; } cases[] = {{45, 45}, {100, kRhythmEditHighKey}, {22, kRhythmEditLowKey}};
  for (const auto& c : cases) {
    Midi(kRhythmPart, 0x90, static_cast<uint8_t>(c.played), 100);
    Settle();
    EXPECT_EQ(panel->GetSubIndex(), c.selected) << c.played;
    EXPECT_EQ(selector->GetCurrent(), c.selected) << c.played << ": the page edits the key it shows";
  }
}

TEST_F(PartEditPanelTest, TheTickLightsTheShownPartsMeterAndActivityLamp) {
  Open(kTonePart);
  auto* meter = dynamic_cast<CLevelMeter*>(Find(*panel, 0x0A040000, 80));
  auto* activity = dynamic_cast<CSkinLamp*>(Find(*panel, 0x0A080000));
  ASSERT_NE(meter, nullptr);
  ASSERT_NE(activity, nullptr);
  ASSERT_TRUE(panel->ShowsLamps());
  // Bit n of the mask stands for part index n. With part 2 shown, 1 << 3 leaves the lamp dark and
  // 1 << 2 lights it, while the level reaches the meter in either case.
  panel->UpdateLamps(300, 1u << 3);
  EXPECT_EQ(meter->GetShown(), 300);
  EXPECT_FALSE(activity->IsOn()) << "part 4's activity";
  panel->UpdateLamps(300, 1u << kTonePart);
  EXPECT_TRUE(activity->IsOn());
}

}  // namespace
