// Every page of the editor on the small data set, drawn on the headless back
// end into build/screenshots/, where scripts/screenshots.sh takes the gallery
// in docs/screenshots/ from.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "editor/PluginEditor.h"
#include "editor/controls/SkinControl.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/UiContext.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

class EditorGalleryTest : public plugintest::PluginDataSetTest<EditorGalleryTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-gallery-XXXXXX";

 protected:
  void SetUp() override {
    PluginDataSetTest::SetUp();
    folder = std::string(BELVANTINE_BINARY_DIR) + "/screenshots";
    mkdir(folder.c_str(), 0755);
    editor = static_cast<CPluginEditor*>(plugin->getEditor());
    ASSERT_TRUE(editor->OpenIn(&host));
    host.Pump();
  }
  void TearDown() override {
    editor->close();
    PluginDataSetTest::TearDown();
  }
  CEditorMainWnd& Main() { return editor->GetMainWnd(); }
  void Shoot(const std::string& name) {
    host.Pump();
    EXPECT_TRUE(host.SavePng(folder + "/" + name + ".png")) << name;
  }
  // Opens a panel with its command, shoots it, and closes it again.
  void ShootPanel(const std::string& name, uint32_t command, uint32_t part, CSkinPanel& panel,
                  const std::function<void()>& before = nullptr) {
    Main().ExecuteCommand(command, part, part == 9 ? 38 : 69);
    host.Pump();
    ASSERT_TRUE(panel.IsOpen()) << name;
    if (before) before();
    Shoot(name);
    panel.Close();
    host.Pump();
  }
  void ClickOn(CWnd& window, int x, int y) {
    CPoint p(x, y);
    window.ClientToScreen(&p);
    host.MouseButton(p.x, p.y, 0, true);
    host.MouseButton(p.x, p.y, 0, false);
    host.Pump();
  }

  CHeadlessHost host{700, 566};
  CPluginEditor* editor = nullptr;
  std::string folder;
};

TEST_F(EditorGalleryTest, EveryPageIsDrawnForTheGallery) {
  Shoot("01-mixer");
  ShootPanel("02-part-edit-tone", 7, 0, Main().GetPartEditPanel());
  ShootPanel("03-part-edit-rhythm", 7, 9, Main().GetPartEditPanel());
  ShootPanel("04-tone-browser", 17, 2, Main().GetToneBrowserPanel());
  ShootPanel("05-chorus", 21, 0, Main().GetChorusPanel());
  ASSERT_EQ(plugin->GetModel().SetParam(MakeParamId(kGroupChorus, 3), 2, kNotifyAll), 1);
  ShootPanel("06-delay", 21, 0, Main().GetChorusPanel());
  ShootPanel("07-reverb", 20, 0, Main().GetReverbPanel());
  ShootPanel("08-output-assign", 19, 0, Main().GetOutputAssignPanel());
  ShootPanel("09-scale-tune", 10, 0, Main().GetScaleTunePanel());
  ShootPanel("10-templates", 18, 0, Main().GetTemplatePanel());
  CTabbedPanel& pages = Main().GetSettingsPanel().Pages();
  ShootPanel("11-settings-tuning", 5, 0, Main().GetSettingsPanel());
  ShootPanel("12-settings-files", 5, 0, Main().GetSettingsPanel(), [&] { ClickOn(pages, 150, 7); });
  ShootPanel("13-settings-options", 5, 0, Main().GetSettingsPanel(), [&] { ClickOn(pages, 250, 7); });
  ShootPanel("14-about", 8, 0, Main().GetAboutPanel());
}

TEST_F(EditorGalleryTest, TheToneMenuIsDrawnForTheGallery) {
  // The menu waits for the user in a loop of its own: shot from inside it, then dismissed.
  bool shot = false;
  int menuRounds = 0;
  host.SetIdleHook([&](CHeadlessHost& h) {
    // The menu's first round reads input before it paints: shot at its third.
    if (!CUiContext::IsDispatching() || shot || ++menuRounds < 3) return;
    shot = true;
    EXPECT_TRUE(h.SavePng(folder + "/15-tone-menu.png"));
    h.Key(VK_ESCAPE, true);
    h.Key(VK_ESCAPE, true);
  });
  host.MouseButton(120, 18, 0, true);
  host.MouseButton(120, 18, 0, false);
  // The first group opens under the pointer.
  host.MouseMove(150, 28);
  for (int i = 0; i < 40 && !shot; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    host.Pump();
  }
  host.SetIdleHook(nullptr);
  EXPECT_TRUE(shot);
}

TEST_F(EditorGalleryTest, AQuestionIsDrawnForTheGallery) {
  // The template's SET asks in the editor's window: shot while the question waits, then cancelled.
  Main().ExecuteCommand(18, 0, 0);
  host.Pump();
  CTemplatePanel& templates = Main().GetTemplatePanel();
  ASSERT_TRUE(templates.IsOpen());
  templates.SelectTemplate(9);
  host.Pump();
  CSkinControl* set = nullptr;
  for (CSkinControl* control : templates.Controls()) {
    if (control->GetStoredParamId() == MakeParamId(kGroupEditorCommand, 29)) set = control;
  }
  ASSERT_NE(set, nullptr);
  bool shot = false;
  int rounds = 0;
  host.SetIdleHook([&](CHeadlessHost& h) {
    if (shot || ++rounds < 2) return;
    shot = true;
    h.Pump(1);
    EXPECT_TRUE(h.SavePng(folder + "/16-question.png"));
    h.Key(VK_ESCAPE, true);
  });
  ClickOn(*set, 5, 5);
  host.SetIdleHook(nullptr);
  EXPECT_TRUE(shot);
  EXPECT_TRUE(templates.IsOpen()) << "cancelled: the panel stays";
}

}  // namespace
