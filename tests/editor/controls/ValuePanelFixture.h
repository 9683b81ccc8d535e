#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "common/ParamCatalogue.h"
#include "platform/MessageBox.h"
#include "platform/ui/Menu.h"
#include "tests/editor/PanelFixture.h"

// A panel that keeps what its part and key selectors ask of it.
class CValuePanel : public CTablePanel {
 public:
  explicit CValuePanel(const LayoutHeader* layout) : CTablePanel(layout) {}
  void SelectPart(int part) override {
    selected.push_back(part);
    SetPart(part);
  }
  void OnSubIndexChanged() override { subChanges.push_back(GetSubIndex()); }
  std::vector<int> selected;
  std::vector<int> subChanges;
};

// One control on a panel, with modal menus and dialogs answered by scripted
// steps (one per idle round) and message boxes recorded.
class ValuePanelFixture : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    SetMessageBoxHandler(&RecordBox, &boxes);
  }
  void TearDown() override {
    host.SetIdleHook(nullptr);
    SetMessageBoxHandler(nullptr, nullptr);
    PanelFixture::TearDown();
  }
  template <typename Control>
  Control* Open(const LayoutRecord& record, int part = 0, int sub = -1) {
    m_record = record;
    m_layout = {3, 423, &m_record, 1};
    panel = std::make_unique<CValuePanel>(&m_layout);
    panel->SetPart(part);
    panel->SetSubIndex(sub);
    EXPECT_TRUE(panel->Open(host.Root(), &model()));
    host.Pump();
    EXPECT_EQ(panel->Controls().size(), 1u);
    return panel->Controls().empty() ? nullptr : dynamic_cast<Control*>(panel->Controls()[0]);
  }
  void Settle() {
    UiClock::Advance(1000);
    host.Pump();
  }
  void Press(CWnd* w, CPoint at, bool down) {
    const CPoint p = On(w, at.x, at.y);
    host.MouseMove(p.x, p.y);
    host.MouseButton(p.x, p.y, 0, down);
  }
  // Steps run in order, one per idle round of whatever modal loop is running.
  void Script(std::vector<std::function<void(CHeadlessHost&)>> steps) {
    m_steps = std::move(steps);
    m_step = 0;
    host.SetIdleHook([this](CHeadlessHost& h) {
      if (m_step < m_steps.size()) m_steps[m_step++](h);
    });
  }
  // A step that clicks an item of the showing menu; with a submenu position,
  // an item of that submenu (opened by hovering first).
  static std::function<void(CHeadlessHost&)> HoverItem(int position) {
    return [position](CHeadlessHost& h) {
      CRect r;
      ASSERT_TRUE(GetMenuItemRect(nullptr, GetShowingMenu(), static_cast<UINT>(position), &r));
      h.MouseMove(r.left + 3, r.top + 3);
    };
  }
  static std::function<void(CHeadlessHost&)> ClickItem(int position, int submenu = -1) {
    return [position, submenu](CHeadlessHost& h) {
      HMENU menu = GetShowingMenu();
      if (submenu >= 0) menu = CMenu::FromHandle(menu)->GetSubMenu(submenu)->GetSafeHmenu();
      CRect r;
      ASSERT_TRUE(GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r));
      h.MouseMove(r.left + 3, r.top + 3);
      h.MouseButton(r.left + 3, r.top + 3, 0, true);
      h.MouseButton(r.left + 3, r.top + 3, 0, false);
    };
  }
  // Steps that replace the text of the focused edit and press a key.
  static std::function<void(CHeadlessHost&)> Type(const std::string& text) {
    return [text](CHeadlessHost& h) {
      for (int i = 0; i < 8; ++i) h.Char('\b');
      for (char c : text) h.Char(static_cast<unsigned char>(c));
    };
  }
  static std::function<void(CHeadlessHost&)> Key(UINT key) {
    return [key](CHeadlessHost& h) { h.Key(key, true); };
  }
  std::string ModelText(ParamId id) {
    char text[64] = {};
    model().GetParamText(id, text, sizeof(text));
    return text;
  }

  std::unique_ptr<CValuePanel> panel;
  std::vector<std::string> boxes;

 private:
  static int RecordBox(void* context, const char* text, const char*, uint32_t) {
    static_cast<std::vector<std::string>*>(context)->push_back(text);
    return IDOK;
  }
  LayoutRecord m_record{};
  LayoutHeader m_layout{};
  std::vector<std::function<void(CHeadlessHost&)>> m_steps;
  size_t m_step = 0;
};

constexpr ParamId kPartPan = MakeParamId(kGroupPart, PartParam::Pan);
