// The editor object as the plug-in holds it, opened in the headless back end.
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <memory>

#include "controller/SynthController.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiContext.h"
#include "plugin/SynthPlugin.h"
#include "tests/support/PluginHarness.h"

namespace {

class PluginEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin = std::make_unique<CSynthPlugin>(&plugintest::QuietHost, 1);
    ASSERT_FALSE(plugin->InitFailed());
  }
  CPluginEditor& Editor() { return *static_cast<CPluginEditor*>(plugin->getEditor()); }
  int Listeners() { return plugin->GetController().GetListenerRegistry().GetCount(); }

  std::unique_ptr<CSynthPlugin> plugin;
  // Destroyed before the plug-in, as members go in reverse order, so a test closes the editor or
  // deletes the plug-in before it ends.
  CHeadlessHost host{700, 566};
};

TEST_F(PluginEditorTest, OpenAndCloseTwoHundredTimesLeaveNothingBehind) {
  // Taken before the first open, so listeners the plug-in keeps without a window are not counted
  // as leaks.
  const int listeners = Listeners();
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(Editor().OpenIn(&host)) << i;
    // The refused second open must leave the first window intact, since the close below has to end
    // it.
    EXPECT_FALSE(Editor().OpenIn(&host)) << "one window at a time";
    host.Pump(1);
    Editor().close();
    ASSERT_FALSE(Editor().IsOpen());
  }
  EXPECT_EQ(Listeners(), listeners);
  EXPECT_EQ(CEditorMainWnd::OpenWindowCount(), 0);
  EXPECT_FALSE(Editor().GetMainWnd().HasTickThread());
}

TEST_F(PluginEditorTest, AnInstanceDeletedWithItsEditorOpenClosesItFirst) {
  ASSERT_TRUE(Editor().OpenIn(&host));
  host.Pump();
  // Deletes the instance while its window is open; the pump afterwards would run anything the
  // editor had left pending.
  plugin.reset();
  EXPECT_EQ(CEditorMainWnd::OpenWindowCount(), 0);
  host.Pump();
}

}  // namespace
