#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"
#include "editor/Layout.h"
#include "editor/SkinPanel.h"
#include "editor/controls/SkinCache.h"
#include "platform/Registry.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiClock.h"
#include "tests/controller/ModelFixture.h"

// A panel built by the common factory from whatever table it is given.
class CTablePanel : public CSkinPanel {
 public:
  explicit CTablePanel(const LayoutHeader* layout, bool movable = false) {
    m_movable = movable;
    CreateControls(layout);
  }
  bool CreateControls(const LayoutHeader* header) override { return BuildControls(header); }
  void SetPosition(int x, int y) { m_posX = x, m_posY = y; }
  bool Open(CWnd* parent, CSynthModel* model) { return Create(parent, model, m_posX, m_posY); }
};

// A headless screen with a model behind it: an instance as the plug-in links
// it, without sound data, and a registry in memory.
class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/belv-panel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    UseRegistry("");
    ASSERT_TRUE(instance.Open());
    UiClock::UseManual(true);
    CSkinCache::FreeAll();
    host.Pump();
  }
  void TearDown() override {
    host.Pump();
    UiClock::UseManual(false);
    CSkinCache::FreeAll();
    ClearRegistryOverride();
    std::system(("rm -rf '" + folder + "'").c_str());
  }
  void UseRegistry(const std::string& values) {
    SetRegistryOverride(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\r\n" +
            values,
        folder);
  }
  CSynthModel& model() { return instance.model; }
  int Subscribers() { return instance.controller.GetListenerRegistry().GetCount(); }
  // A click at a point in the screen's coordinates.
  void Click(CPoint p) {
    host.MouseButton(p.x, p.y, 0, true);
    host.MouseButton(p.x, p.y, 0, false);
  }
  // The screen point of a point in a window's client area.
  static CPoint On(const CWnd& window, int x, int y) {
    CPoint p(x, y);
    window.ClientToScreen(&p);
    return p;
  }
  static CPoint On(const CWnd* window, int x, int y) { return On(*window, x, y); }

  std::string folder;
  ModelInstance instance;
  CHeadlessHost host{800, 600};
};

constexpr ParamId System(uint32_t n) { return MakeParamId(kGroupSystem, n); }
