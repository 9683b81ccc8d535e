/*
 * Puts one control on a panel in a headless window, with a library model behind it, and records
 * what the control asks of its surroundings. Open builds the record, the layout and the panel and
 * returns the control, CFakeMenuSource stands in for the tone menus, and COneControlPanel keeps
 * posted messages. Dialogs run modal loops, so a test queues steps with Then, Type or Press and
 * has RunStepsWhenIdle feed them in.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ParamCatalogue.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/MenuSource.h"
#include "editor/controls/SkinCache.h"
#include "platform/MessageBox.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiClock.h"
#include "tests/controller/LibraryModelFixture.h"

// A tone menu that answers at once with the command set for it.
class CFakeMenuSource : public CMenuSource {
 public:
  struct Call {
    CSkinControl* control;
    int x, y, part;
  };
  void PopupToneMenu(CSkinControl* control, int x, int y, int part) override {
    toneCalls.push_back({control, x, y, part});
    // SendMessage returns only after the control has handled the command, so its effect is in
    // place when this call ends. A choice of 0 sends nothing, like a menu closed without a pick.
    if (choice != 0) control->SendMessage(WM_COMMAND, choice, 0);
  }
  bool PopupUserToneMenu(CSkinControl* control, int x, int y, int part) override {
    userCalls.push_back({control, x, y, part});
    if (choice != 0) control->SendMessage(WM_COMMAND, choice, 0);
    return choice != 0;
  }
  UINT choice = 0;
  std::vector<Call> toneCalls;
  std::vector<Call> userCalls;
};

// A panel of one control, showing a part, that keeps what is posted to it.
class COneControlPanel : public CSkinPanel {
 public:
  struct Post {
    UINT message;
    WPARAM w;
    LPARAM l;
  };
  explicit COneControlPanel(const LayoutHeader* layout) { BuildControls(layout); }
  bool CreateControls(const LayoutHeader* header) override { return BuildControls(header); }
  void ShowPart(int part) { SetPart(part); }
  std::vector<Post> posts;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // Messages are noted before the base class handles them. WM_EDITOR_NOTIFY is kept out here and
    // let in below only for editor commands, so other notifications do not fill posts.
    if (message >= WM_USER && message != WM_EDITOR_NOTIFY) posts.push_back({message, w, l});
    if (message == WM_EDITOR_NOTIFY && ParamGroupOf(static_cast<ParamId>(w)) == kGroupEditorCommand) {
      posts.push_back({message, w, l});
    }
    return CSkinPanel::WindowProc(message, w, l);
  }
};

// A library of named tones ("P000".. in every preset bank), a headless
// screen and one control of a layout code on a panel.
class ToneControlFixture : public LibraryModelFixture {
 protected:
  void SetUp() override {
    LibraryModelFixture::SetUp();
    UiClock::UseManual(true);
    CSkinCache::FreeAll();
    SetMessageBoxHandler(&RecordBox, this);
  }
  void TearDown() override {
    // The hook captures this fixture, so it goes first. The panel goes while the host and the
    // model are still there, and the bitmaps are freed after the panel is gone.
    host.SetIdleHook(nullptr);
    panel.reset();
    host.Pump();
    UiClock::UseManual(false);
    CSkinCache::FreeAll();
    LibraryModelFixture::TearDown();
  }
  template <typename Control>
  Control* Open(int32_t code, ParamId id, int part = 0) {
    // The record and layout are members because the layout points at the record and the panel is
    // given a pointer to the layout.
    m_record = {code, 20, 30, id, 0, 0, 0};
    m_layout = {3, 423, &m_record, 1};
    panel = std::make_unique<COneControlPanel>(&m_layout);
    // Part and menu source are set before Create, so they are there when the window is made.
    panel->ShowPart(part);
    panel->SetMenuSource(&menu);
    EXPECT_TRUE(panel->Create(host.Root(), &model, 0, 0));
    host.Pump();
    // Null means that no control was built or that the code gave another class than the one asked
    // for.
    return panel->Controls().empty() ? nullptr : dynamic_cast<Control*>(panel->Controls()[0]);
  }
  static CPoint On(const CWnd* window, int x, int y) {
    CPoint p(x, y);
    window->ClientToScreen(&p);
    return p;
  }
  void Click(CPoint p) {
    host.MouseButton(p.x, p.y, 0, true);
    host.MouseButton(p.x, p.y, 0, false);
  }
  // Steps the modal loops of dialogs and boxes run, one per round.
  void Then(std::function<void()> step) { m_steps.push_back(std::move(step)); }
  void RunStepsWhenIdle() {
    host.SetIdleHook([this](CHeadlessHost&) {
      // The index moves on before the step runs, so a step that opens another modal loop is not
      // run again by it.
      if (m_step < m_steps.size()) m_steps[m_step++]();
    });
  }
  void Type(const std::string& text) {
    Then([this, text] {
      for (char c : text) host.Char(static_cast<unsigned char>(c));
    });
  }
  void Press(UINT key) {
    Then([this, key] { host.Key(key, true); });
  }
  int32_t PartParam(int part, uint32_t number) { return model.GetPartParam(static_cast<uint32_t>(part), number); }
  std::string PartToneName(int part) {
    char name[64] = {};
    model.GetParamText(MakeParamId(kGroupPart, PartParam::Name, static_cast<uint32_t>(part)), name, sizeof name);
    return name;
  }

  static int RecordBox(void* context, const char* text, const char*, uint32_t) {
    auto* self = static_cast<ToneControlFixture*>(context);
    self->boxes.push_back(text);
    return self->boxAnswer;
  }

  CHeadlessHost host{800, 600};
  CFakeMenuSource menu;
  std::unique_ptr<COneControlPanel> panel;
  std::vector<std::string> boxes;
  int boxAnswer = IDOK;

 private:
  LayoutRecord m_record{};
  LayoutHeader m_layout{};
  std::vector<std::function<void()>> m_steps;
  size_t m_step = 0;
};
