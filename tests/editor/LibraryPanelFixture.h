#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ParamCatalogue.h"
#include "editor/SkinPanel.h"
#include "editor/controls/SkinCache.h"
#include "editor/controls/SkinControl.h"
#include "platform/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiClock.h"
#include "tests/controller/LibraryModelFixture.h"

// Hears the key states and parameter changes the model broadcasts.
struct KeyStateListener : IMidiListener {
  struct State {
    int part, on, key;
    bool operator==(const State&) const = default;
  };
  void OnKeyStateChanged(int32_t part, int32_t on, int32_t key, int32_t) override { states.push_back({part, on, key}); }
  std::vector<State> states;
};

// A library of named tones and rhythm sets behind a headless screen, with
// modal menus, dialogs and boxes answered by scripted steps, one per idle round.
class LibraryPanelFixture : public LibraryModelFixture {
 protected:
  // One answer to a modal loop; false while what it answers is not showing yet.
  using Step = std::function<bool(CHeadlessHost&)>;

  void SetUp() override {
    LibraryModelFixture::SetUp();
    UiClock::UseManual(true);
    CSkinCache::FreeAll();
    SetMessageBoxHandler(&RecordBox, this);
    host.Pump();
  }
  void TearDown() override {
    host.SetIdleHook(nullptr);
    host.Pump();
    UiClock::UseManual(false);
    CSkinCache::FreeAll();
    LibraryModelFixture::TearDown();
  }

  // Pumps with the clock moved on, so that no two clicks make a double click.
  void Settle() {
    UiClock::Advance(1000);
    host.Pump();
  }
  static CPoint On(const CWnd* window, int x, int y) {
    CPoint p(x, y);
    window->ClientToScreen(&p);
    return p;
  }
  void Press(const CWnd* window, int x, int y, bool down, WPARAM keys = 0) {
    const CPoint p = On(window, x, y);
    host.MouseMove(p.x, p.y, keys);
    host.MouseButton(p.x, p.y, 0, down, keys);
  }
  void Click(const CWnd* window, int x, int y) {
    Press(window, x, y, true);
    Press(window, x, y, false);
    Settle();
  }
  void RightClick(const CWnd* window, int x, int y) {
    const CPoint p = On(window, x, y);
    host.MouseButton(p.x, p.y, 1, true);
    host.MouseButton(p.x, p.y, 1, false);
    Settle();
  }
  // Drags from a point of a window by (dx, dy) and lets go.
  void Drag(const CWnd* window, int x, int y, int dx, int dy) {
    Press(window, x, y, true);
    const CPoint p = On(window, x + dx, y + dy);
    host.MouseMove(p.x, p.y);
    host.MouseButton(p.x, p.y, 0, false);
    Settle();
  }

  // The steps that answer the next modal loops. A step waits for what it
  // answers (a menu showing, an edit of a dialog in focus), since the idle
  // rounds of plain pumps run the script too.
  void Script(std::vector<Step> steps) {
    m_steps = std::move(steps);
    m_step = 0;
    host.SetIdleHook([this](CHeadlessHost& h) {
      if (m_step < m_steps.size() && m_steps[m_step](h)) ++m_step;
    });
  }
  static bool EditHasFocus() { return dynamic_cast<CEdit*>(CWnd::GetFocus()) != nullptr; }
  // Clicks the item at a position of the menu showing now.
  static Step ClickItem(int position) {
    return [position](CHeadlessHost& h) {
      if (GetShowingMenu() == nullptr) return false;
      CRect r;
      EXPECT_TRUE(GetMenuItemRect(nullptr, GetShowingMenu(), static_cast<UINT>(position), &r));
      h.MouseMove(r.left + 3, r.top + 3);
      h.MouseButton(r.left + 3, r.top + 3, 0, true);
      h.MouseButton(r.left + 3, r.top + 3, 0, false);
      return true;
    };
  }
  // Keeps the texts and check marks of the menu showing now.
  Step ReadMenu() {
    return [this](CHeadlessHost&) {
      CMenu* menu = CMenu::FromHandle(GetShowingMenu());
      if (menu == nullptr) return false;
      menuItems.clear();
      menuChecked.clear();
      for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        std::string text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        menuItems.push_back(menu->GetMenuItemID(i) == 0 ? "-" : text);
        if (menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) menuChecked.push_back(i);
      }
      return true;
    };
  }
  // Replaces the text of the dialog's edit.
  static Step Type(const std::string& text) {
    return [text](CHeadlessHost& h) {
      if (!EditHasFocus()) return false;
      for (int i = 0; i < 24; ++i) h.Char('\b');
      for (char c : text) h.Char(static_cast<unsigned char>(c));
      return true;
    };
  }
  // Presses a key in the dialog.
  static Step Key(UINT key) {
    return [key](CHeadlessHost& h) {
      if (!EditHasFocus()) return false;
      h.Key(key, true);
      return true;
    };
  }
  // Keeps the text of the dialog's edit.
  static Step ReadEdit(std::string* text) {
    return [text](CHeadlessHost&) {
      if (!EditHasFocus()) return false;
      *text = CWnd::GetFocus()->GetWindowText();
      return true;
    };
  }

  // The first control with this stored identifier (and this left edge, when given).
  static CSkinControl* Find(const CSkinPanel& panel, ParamId id, int x = -1) {
    for (CSkinControl* control : panel.Controls()) {
      if (control->GetStoredParamId() == id && (x < 0 || control->X() == x)) return control;
    }
    return nullptr;
  }
  // Where a window lies in its parent's client area.
  static CRect PlaceOf(const CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    if (window.GetParent() != nullptr) window.GetParent()->ScreenToClient(&rect);
    return rect;
  }
  // A part that plays a rhythm set from now on.
  void MakeRhythmPart(int part) {
    const auto p = static_cast<uint32_t>(part);
    model.SetParam(MakeParamId(kGroupPart, PartParam::BankSelectLsb, p), 6, kNotifyAll);
    model.SetParam(MakeParamId(kGroupPart, PartParam::Program, p), 0, kNotifyAll);
  }
  void MakeTonePart(int part, int program = 0) {
    const auto p = static_cast<uint32_t>(part);
    model.SetParam(MakeParamId(kGroupPart, PartParam::BankSelectLsb, p), 0, kNotifyAll);
    model.SetParam(MakeParamId(kGroupPart, PartParam::Program, p), program, kNotifyAll);
  }

  static int RecordBox(void* context, const char* text, const char*, uint32_t) {
    auto* self = static_cast<LibraryPanelFixture*>(context);
    self->boxes.push_back(text);
    return self->boxAnswer;
  }

  CHeadlessHost host{800, 600};
  std::vector<std::string> boxes;
  int boxAnswer = IDOK;
  std::vector<std::string> menuItems;
  std::vector<int> menuChecked;

 private:
  std::vector<Step> m_steps;
  size_t m_step = 0;
};
