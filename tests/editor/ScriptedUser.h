#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiClock.h"

// A person at the headless screen: clicks and keys now, or as steps that run
// one per round of whatever menu or dialog is showing. The
// manual clock moves on after each click, so two clicks never make a double one.
class ScriptedUser {
 public:
  explicit ScriptedUser(CHeadlessHost& host) : m_host(host) {
    m_host.SetIdleHook([this](CHeadlessHost& h) {
      // Steps are for menus and dialogs; other rounds of the loop wait.
      if (GetShowingMenu() == nullptr && !HasDialog(h.Root())) return;
      if (m_step < m_steps.size()) {
        m_steps[m_step++]();
        return;
      }
      // Out of steps with a menu or dialog still showing: say so, and end it.
      ADD_FAILURE() << "a menu or dialog the script did not expect";
      h.Key(VK_ESCAPE, true);
    });
  }
  ~ScriptedUser() { m_host.SetIdleHook(nullptr); }
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  void Then(std::function<void()> step) { m_steps.push_back(std::move(step)); }
  bool Done() const { return m_step == m_steps.size(); }

  void ClickAt(CPoint screen, int button = 0) {
    m_host.MouseButton(screen.x, screen.y, button, true);
    m_host.MouseButton(screen.x, screen.y, button, false);
    UiClock::Advance(1000);
    m_host.Pump();
  }
  // A point of a window's client area.
  void Click(CWnd* window, int x = 3, int y = 3, int button = 0) {
    ASSERT_NE(window, nullptr);
    CPoint p(x, y);
    window->ClientToScreen(&p);
    ClickAt(p, button);
  }
  void Press(CWnd* window, bool down, int x = 3, int y = 3) {
    ASSERT_NE(window, nullptr);
    CPoint p(x, y);
    window->ClientToScreen(&p);
    m_host.MouseButton(p.x, p.y, 0, down);
    UiClock::Advance(1000);
    m_host.Pump();
  }

  // Steps on the menu showing now: hover an item (to open its submenu), or
  // click one, of the top menu or of its submenu at `submenu`.
  void ThenHoverMenuItem(int position) {
    Then([this, position] {
      CRect r;
      ASSERT_TRUE(GetMenuItemRect(nullptr, GetShowingMenu(), static_cast<UINT>(position), &r));
      m_host.MouseMove(r.left + 3, r.top + 3);
    });
  }
  void ThenClickMenuItem(int position, int submenu = -1) {
    Then([this, position, submenu] {
      HMENU menu = GetShowingMenu();
      ASSERT_NE(menu, nullptr) << "no menu showing";
      if (submenu >= 0) menu = CMenu::FromHandle(menu)->GetSubMenu(submenu)->GetSafeHmenu();
      CRect r;
      ASSERT_TRUE(GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r));
      m_host.MouseMove(r.left + 3, r.top + 3);
      m_host.MouseButton(r.left + 3, r.top + 3, 0, true);
      m_host.MouseButton(r.left + 3, r.top + 3, 0, false);
    });
  }

  static bool HasDialog(CWnd* root) {
    for (CWnd* child : root->Children()) {
      if (dynamic_cast<CDialog*>(child) != nullptr) return true;
    }
    return false;
  }
  // The file dialog showing now, if any.
  static CFileDialog* ShowingFileDialog(CWnd* root) {
    for (CWnd* child : root->Children()) {
      if (auto* dialog = dynamic_cast<CFileDialog*>(child)) return dialog;
    }
    return nullptr;
  }
  // A step: types a path into the showing file dialog and confirms it ("" cancels).
  void ThenChooseFile(const std::string& path) {
    Then([this, path] {
      CFileDialog* dialog = ShowingFileDialog(m_host.Root());
      ASSERT_NE(dialog, nullptr) << "no file dialog for " << path;
      if (path.empty()) {
        m_host.Key(VK_ESCAPE, true);
        return;
      }
      dialog->GetDlgItem(CFileDialog::kNameEdit)->SetFocus();
      for (int i = 0; i < 64; ++i) m_host.Char(VK_BACK);
      for (char c : path) m_host.Char(static_cast<unsigned char>(c));
      m_host.Key(VK_RETURN, true);
    });
  }

 private:
  CHeadlessHost& m_host;
  std::vector<std::function<void()>> m_steps;
  size_t m_step = 0;
};

// Message boxes, recorded and answered in turn (then by their default button).
class BoxRecorder {
 public:
  struct Box {
    std::string text;
    std::string caption;
    uint32_t style;
  };
  BoxRecorder() { m_previous = SetMessageBoxHandler(&Record, this, &m_previousContext); }
  ~BoxRecorder() { SetMessageBoxHandler(m_previous, m_previousContext); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<Box> boxes;
  std::vector<int> answers;

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Box& b : boxes) texts.push_back(b.text);
    return texts;
  }
  void Clear() {
    boxes.clear();
    answers.clear();
  }

 private:
  static int Record(void* context, const char* text, const char* caption, uint32_t style) {
    auto* self = static_cast<BoxRecorder*>(context);
    self->boxes.push_back({text, caption, style});
    const size_t turn = self->boxes.size() - 1;
    return turn < self->answers.size() ? self->answers[turn] : DefaultMessageBoxAnswer(style);
  }
  MessageBoxHandler m_previous = nullptr;
  void* m_previousContext = nullptr;
};
