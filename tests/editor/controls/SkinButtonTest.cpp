/*
 * Presses and releases skin buttons with a simulated mouse and checks the frame they show, the
 * parameter they write and the messages their panel receives. The fixture opens one button on a
 * CListeningPanel, which logs selected messages before the normal panel handling sees them. Press
 * leaves the message queue alone, while Release advances the clock and pumps, so a test can look
 * at the state between the two. The later tests cover buttons that act on the panel itself, notes
 * arriving from another thread and the help button's error texts.
 */
#include "editor/controls/SkinButton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/controls/HelpButton.h"
#include "editor/controls/SkinButtons.h"
#include "platform/MessageBox.h"
#include "tests/editor/PanelFixture.h"

namespace {

constexpr int kFace = 423;  // 490 x 280

// Hears what buttons post to their panel.
class CListeningPanel : public CTablePanel {
 public:
  explicit CListeningPanel(const LayoutHeader* layout) : CTablePanel(layout) {}
  // The part and sub-index whose parameters the panel shows.
  void ShowPart(int part, int sub) { SetPart(part), SetSubIndex(sub); }
  // Only counts; the base class version is not called.
  void OnSubIndexChanged() override { ++subIndexChanges; }
  struct Post {
    UINT message;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Post> posts;
  int subIndexChanges = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_EDITOR_NOTIFY || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
      // Notifications for System(10) are left out of the log, since many tests here change that
      // parameter and would fill it with them. They still go on to the base class.
      if (message != WM_EDITOR_NOTIFY || w != System(10)) posts.push_back({message, w, l});
    }
    return CTablePanel::WindowProc(message, w, l);
  }
};

class SkinButtonTest : public PanelFixture {
 protected:
  // One control of this code at (100, 100), bound to the identifier.
  CSkinButton* Make(int32_t code, ParamId id) {
    m_record = {code, 100, 100, id, 0, 0, 0};
    m_layout = {3, kFace, &m_record, 1};
    // This replaces the panel of an earlier call, so a button pointer or a post log from that call
    // must not be used afterwards.
    m_panel = std::make_unique<CListeningPanel>(&m_layout);
    EXPECT_TRUE(m_panel->Open(host.Root(), &model()));
    host.Pump();
    // The cast is unchecked: pass only codes whose control is a CSkinButton.
    return m_panel->Controls().empty() ? nullptr : static_cast<CSkinButton*>(m_panel->Controls()[0]);
  }
  void Press(CSkinButton* b, int x = 2, int y = 2) {
    const CPoint p = On(b, x, y);
    host.MouseButton(p.x, p.y, 0, true);
  }
  void Release(CSkinButton* b, int x = 2, int y = 2) {
    const CPoint p = On(b, x, y);
    host.MouseButton(p.x, p.y, 0, false);
    // Makes anything timed within the next second due, so that the pump below delivers it together
    // with the posted messages.
    UiClock::Advance(1000);
    host.Pump();
  }
  void ClickOn(CSkinButton* b) { Press(b), Release(b); }
  // A key-follow button on a panel showing part 2, key 40.
  CKeyFollowButton* OpenKeyFollow() {
    // Static because the panel is given a pointer to it and lives on after this function returns.
    static const LayoutHeader face{3, kFace, nullptr, 0};
    m_panel = std::make_unique<CListeningPanel>(&face);
    auto* follow = new CKeyFollowButton();
    follow->Init(MakeParamId(kGroupRhythmKey, 7), 100, 100, *ButtonStyleForCode(417));
    // The layout has no records, so the button is built by hand and added before the panel opens.
    // The test never deletes it.
    m_panel->AddControl(follow);
    m_panel->ShowPart(2, 40);
    return m_panel->Open(host.Root(), &model()) ? follow : nullptr;
  }

  LayoutRecord m_record{};
  LayoutHeader m_layout{};
  std::unique_ptr<CListeningPanel> m_panel;
};

TEST_F(SkinButtonTest, APushButtonSendsOneOnlyForAClickCompletedInsideIt) {
  CSkinButton* b = Make(401, System(10));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CSize(b->Width(), b->Height()), CSize(34, 14));
  model().SetParam(System(10), 0, kNotifyAll);
  Press(b);
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(b->GetFrame(), 1);
  // With the capture held, the release at x = 40, outside the 34 wide button, still reaches it and
  // can cancel the click.
  EXPECT_EQ(CWnd::GetCapture(), b);
  Release(b, 40, 5);
  EXPECT_EQ(model().GetParam(System(10)), 0) << "let go outside";
  EXPECT_EQ(b->GetFrame(), 0);
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  ClickOn(b);
  EXPECT_EQ(model().GetParam(System(10)), 1);
  EXPECT_EQ(b->GetFrame(), 0);
}

TEST_F(SkinButtonTest, ACycleButtonStepsItsStatesAndShowsThemTwoFramesEach) {
  model().SetParam(System(10), 1, kNotifyAll);
  CSkinButton* b = Make(405, System(10));
  ASSERT_NE(b, nullptr);
  // The frame is twice the state, plus one while pressed: state 1 shows frame 2, and frame 3 when
  // held down.
  EXPECT_EQ(b->GetFrame(), 2) << "state 1 released";
  Press(b);
  EXPECT_EQ(b->GetFrame(), 3);
  Release(b, 2, 30);
  EXPECT_EQ(b->GetFrame(), 2) << "let go outside: the picture before";
  EXPECT_EQ(model().GetParam(System(10)), 1);
  for (int expected : {0, 1, 0}) {
    ClickOn(b);
    EXPECT_EQ(model().GetParam(System(10)), expected);
    EXPECT_EQ(b->GetFrame(), expected * 2) << "the change notification redraws it";
  }
}

TEST_F(SkinButtonTest, StepAndFlipButtonsActOnPress) {
  struct Case {
    int32_t code;
    int32_t start;
    int32_t afterPress;
  };
  const Case cases[] = {
      {429, 0, 1}, {429, 1, 0},  // step: next state, wrapping
      {422, 1, 2}, {422, 2, 1},  // flip between 1 and 2
      {422, 0, 0},               // flip at 0: ignored
  };
  for (const Case& c : cases) {
    model().SetParam(System(7), c.start, kNotifyAll);
    const ParamId id = c.code == 429 ? System(10) : System(7);
    if (c.code == 429) model().SetParam(id, c.start, kNotifyAll);
    CSkinButton* b = Make(c.code, id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetFrame(), c.start) << c.code;
    Press(b);
    EXPECT_EQ(model().GetParam(id), c.afterPress) << c.code << " from " << c.start;
    // The value changed on the press, so letting go outside must neither undo it nor leave the
    // capture behind. These buttons show one frame per value, with none for pressed.
    Release(b, 50, 50);
    EXPECT_EQ(b->GetFrame(), c.afterPress) << c.code;
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
  }
}

TEST_F(SkinButtonTest, AMomentaryButtonHoldsOneWhileDownWhereverItIsLetGo) {
  CSkinButton* b = Make(415, System(10));
  ASSERT_NE(b, nullptr);
  m_panel->ShowPart(0, -1);
  Press(b);
  EXPECT_EQ(model().GetParam(System(10)), 1);
  EXPECT_EQ(b->GetFrame(), 1);
  Release(b, 200, 5);
  EXPECT_EQ(model().GetParam(System(10)), 0);
  EXPECT_EQ(b->GetFrame(), 0);

  // A hold that ends without a release (the capture taken, the page rebuilt) still sends 0, once.
  for (bool destroy : {false, true}) {
    Press(b);
    ASSERT_EQ(model().GetParam(System(10)), 1);
    // Destroying comes second in the loop because the button cannot be pressed again without its
    // window.
    if (destroy)
      b->DestroyWindow();
    else
      m_panel->SetCapture();
    EXPECT_EQ(model().GetParam(System(10)), 0) << destroy;
    EXPECT_FALSE(b->IsPressed()) << destroy;
    // In the first round the panel holds the capture; it is given up here so that the next press
    // starts without it.
    ReleaseCapture();
  }

  // With no part shown it writes to its own part, at the tone key.
  const ParamId stored = MakeParamId(kGroupEditorCommand, 3, 4, 0);
  Make(415, stored);
  EXPECT_EQ(m_panel->Controls()[0]->GetWriteParamId(), MakeParamId(kGroupEditorCommand, 3, 4, 69));
}

TEST_F(SkinButtonTest, LiveAndWriteIdentifiersTakeThePanelsPartAndKey) {
  const ParamId stored = MakeParamId(kGroupRhythmKey, 5, 2, 40);
  struct Case {
    int part, sub;
    ParamId live, write;
  };
  // The two identifiers agree when the panel has both a part and a key, or neither. With part 3
  // and no key, the live one reads key 0 but the write one carries 255; with key 60 and no part,
  // the live one stays as stored.
  const Case cases[] = {
      {-1, -1, stored, stored},
      {3, 60, MakeParamId(kGroupRhythmKey, 5, 3, 60), MakeParamId(kGroupRhythmKey, 5, 3, 60)},
      {3, -1, MakeParamId(kGroupRhythmKey, 5, 3, 0), MakeParamId(kGroupRhythmKey, 5, 3, 255)},
      {-1, 60, stored, MakeParamId(kGroupRhythmKey, 5, 255, 60)},
  };
  CSkinButton* b = Make(401, stored);
  ASSERT_NE(b, nullptr);
  // One button serves all cases, which shows that its identifiers follow the panel at the time of
  // asking and are not fixed when it opens.
  for (const Case& c : cases) {
    m_panel->ShowPart(c.part, c.sub);
    EXPECT_EQ(b->GetLiveParamId(), c.live) << c.part << "/" << c.sub;
    EXPECT_EQ(b->GetWriteParamId(), c.write) << c.part << "/" << c.sub;
  }
}

TEST_F(SkinButtonTest, MessageCloseAndScaleKeyButtonsTalkToTheirPanel) {
  // A message button tells the panel it went down and up.
  const ParamId id = MakeParamId(kGroupEditorCommand, 7);
  const LayoutHeader face{3, kFace, nullptr, 0};
  m_panel = std::make_unique<CListeningPanel>(&face);
  m_panel->AddControl(new CMessageButton());
  static_cast<CSkinButton*>(m_panel->Controls()[0])->Init(id, 100, 100, *ButtonStyleForCode(415));
  ASSERT_TRUE(m_panel->Open(host.Root(), &model()));
  CSkinButton* message = static_cast<CSkinButton*>(m_panel->Controls()[0]);
  ClickOn(message);
  // One post for the press and one for the release; the count is asserted first because the
  // entries are indexed below.
  ASSERT_EQ(m_panel->posts.size(), 2u);
  EXPECT_EQ(m_panel->posts[0].w, id);
  EXPECT_EQ(m_panel->posts[0].l, 1);
  EXPECT_EQ(m_panel->posts[1].l, 0);

  // A scale key hands its mouse to the panel in the panel's coordinates.
  CSkinButton* key = Make(419, MakeParamId(kGroupScaleTune, 0, 0, 61));
  ASSERT_NE(key, nullptr);
  Press(key, 5, 9);
  // Press does not pump, and the handed-over click reaches the panel only through the queue. The
  // button sits at (100, 100), so (5, 9) inside it becomes (105, 109).
  host.Pump();
  ASSERT_EQ(m_panel->posts.size(), 1u);
  EXPECT_EQ(m_panel->posts[0].message, UINT{WM_LBUTTONDOWN});
  EXPECT_EQ(CPoint(m_panel->posts[0].l), CPoint(105, 109));
  // Lets the simulated left button go, so that the next part does not start with it held down.
  host.MouseButton(0, 0, 0, false);

  // A close button closes its panel when let go inside.
  CSkinButton* close = Make(414, MakeParamId(kGroupEditorCommand, 0));
  ASSERT_NE(close, nullptr);
  Press(close);
  Release(close, 30, 30);
  EXPECT_NE(m_panel->GetSafeHwnd(), nullptr);
  ClickOn(close);
  // Only the window is gone; m_panel still owns the panel object, so it can be asked.
  EXPECT_EQ(m_panel->GetSafeHwnd(), nullptr);
}

TEST_F(SkinButtonTest, AKeyFollowButtonSelectsTheKeysItsPartPlays) {
  // Counted before the panel opens, so the later figures are differences and do not depend on who
  // else subscribes.
  const int base = Subscribers();
  CKeyFollowButton* follow = OpenKeyFollow();
  ASSERT_NE(follow, nullptr);

  ClickOn(follow);
  EXPECT_TRUE(follow->IsOn());
  EXPECT_EQ(follow->GetFrame(), 2);
  EXPECT_EQ(Subscribers(), base + 2) << "the panel and the button";
  struct Note {
    int part, key;
    int shown;
  };
  // Starting from key 40: part 2 key 60 is taken, part 3 is not the part shown, key 20 is ignored,
  // and key 108 is taken.
  const Note notes[] = {{2, 60, 60}, {3, 70, 60}, {2, 20, 60}, {2, 108, 108}};
  for (const Note& n : notes) {
    const int before = m_panel->GetSubIndex();
    follow->OnPartNoteOn(n.part, n.key, 100);
    EXPECT_EQ(m_panel->GetSubIndex(), before) << "only posted";
    host.Pump();
    EXPECT_EQ(m_panel->GetSubIndex(), n.shown) << n.part << "/" << n.key;
  }
  // Two of the four notes moved the selection, 40 to 60 and 60 to 108; ignored notes must not
  // report a change.
  EXPECT_EQ(m_panel->subIndexChanges, 2);
  ClickOn(follow);
  EXPECT_FALSE(follow->IsOn());
  EXPECT_EQ(follow->GetFrame(), 0);
  EXPECT_EQ(Subscribers(), base + 1);
  // Switched on again so that there is a button subscription for Close to remove.
  ClickOn(follow);
  m_panel->Close();
  EXPECT_EQ(Subscribers(), base) << "closing the panel unsubscribes the button";
}

// Notes come on the MIDI thread while the user switches the panel's part:
// which part a note is for is decided where the part is kept.
TEST_F(SkinButtonTest, ConcurrencyAKeyFollowButtonTakesNotesWhileThePanelSwitchesParts) {
  CKeyFollowButton* follow = OpenKeyFollow();
  ASSERT_NE(follow, nullptr);
  std::atomic<bool> stop{false};
  std::thread midi([&] {
    while (!stop.load()) follow->OnPartNoteOn(2, 64, 100);
  });
  // Nothing is pumped in this loop, so notes posted for part 2 can still be queued when the panel
  // has moved to part 3. They must be judged when they are handled, not when they are posted.
  for (int i = 0; i < 200; ++i) m_panel->ShowPart(i % 2 == 0 ? 3 : 2, 40);
  stop.store(true);
  midi.join();
  m_panel->ShowPart(3, 40);
  host.Pump(64);
  EXPECT_EQ(m_panel->GetSubIndex(), 40) << "notes of part 3 only while the panel shows part 3";
  // A note of the shown part still gets through, so the check above did not pass merely because
  // all notes were dropped.
  follow->OnPartNoteOn(3, 50, 100);
  host.Pump();
  EXPECT_EQ(m_panel->GetSubIndex(), 50);
  m_panel->Close();
}

// Collects message box texts. The handler is a plain function, so the recorder travels in the
// context pointer, and each text is copied into a string that outlives the call.
struct BoxRecorder {
  static int Record(void* context, const char* text, const char*, uint32_t) {
    static_cast<BoxRecorder*>(context)->texts.push_back(text);
    return 1;
  }
  std::vector<std::string> texts;
};

TEST_F(SkinButtonTest, TheHelpButtonSaysWhyTheHelpCannotOpen) {
  BoxRecorder boxes;
  void* previousContext = nullptr;
  const MessageBoxHandler previous = SetMessageBoxHandler(&BoxRecorder::Record, &boxes, &previousContext);
  CSkinButton* help = Make(404, MakeParamId(kGroupEditorCommand, 0));
  ASSERT_NE(help, nullptr);
  ClickOn(help);
  // The first click ran without this entry and reports missing information; now the entry exists
  // but names a file that does not, which gives the second text.
  UseRegistry("\"HelpIndex\"=\"missing.html\"\r\n");
  ClickOn(help);
  // Put back before the checks on the texts, which may leave the test early, because boxes is a
  // local that the handler points to.
  SetMessageBoxHandler(previous, previousContext);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "Cannot open the help.\n\nCannot find the help information.");
  EXPECT_EQ(boxes.texts[1], "Cannot open the help.\n\nThe help file was not found.");
  struct Case {
    int result;
    const char* tail;
  };
  // Results 0 and 8 share the memory text, 5, 26 and 32 print their number, and 12 yields the
  // heading with nothing after it.
  const Case cases[] = {{0, "There was not enough memory to complete the operation."},
                        {8, "There was not enough memory to complete the operation."},
                        {5, "Error code : 5."},
                        {26, "Error code : 26."},
                        {32, "Error code : 32."},
                        {12, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(CHelpButton::FailureText(c.result), std::string("Cannot open the help.\n\n") + c.tail) << c.result;
  }
}

}  // namespace
