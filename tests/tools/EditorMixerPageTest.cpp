// The mixer page of an open editor follows what the host's MIDI does to the
// parts, with no reopen: program change, volume and pan.
#include <gtest/gtest.h>

#include <string>

#include "editor/PluginEditor.h"
#include "editor/controls/RangeControl.h"
#include "editor/controls/SkinControl.h"
#include "platform/ui/HeadlessHost.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

using plugintest::Msg;

class EditorMixerPageTest : public plugintest::PluginDataSetTest<EditorMixerPageTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-mixer-page-XXXXXX";

 protected:
  // The base set-up runs first because it provides the plug-in that the editor is taken from.
  void SetUp() override {
    PluginDataSetTest::SetUp();
    editor = static_cast<CPluginEditor*>(plugin->getEditor());
    ASSERT_TRUE(editor->OpenIn(&host));
    host.Pump();
  }
  void TearDown() override {
    // The editor closes while both the plug-in and the headless window it was opened in still
    // exist.
    editor->close();
    PluginDataSetTest::TearDown();
  }
  // The messages, one host call, then the user-interface thread's turn.
  void Play(const std::vector<uint32_t>& packed) {
    // The order matters: Send hands over the messages, processReplacing gives the plug-in a block
    // to act on them, and only then does Pump let the controls catch up.
    Send(packed);
    plugintest::HostOutputs out(512);
    plugin->processReplacing(nullptr, out.outputs, 512);
    host.Pump();
  }
  // Finds a control by parameter id and left edge together, or returns null, so moving a control
  // in the layout breaks the lookup.
  CSkinControl* Control(ParamId id, int x) {
    for (CSkinControl* control : editor->GetMainWnd().Controls()) {
      if (control->GetStoredParamId() == id && control->X() == x) return control;
    }
    return nullptr;
  }

  CHeadlessHost host{700, 566};
  CPluginEditor* editor = nullptr;
};

TEST_F(EditorMixerPageTest, ProgramVolumeAndPanFromMidiShowAtOnce) {
  CSkinControl* name = Control(0x01000200, 70);
  auto* fader = dynamic_cast<CRangeControl*>(Control(0x01070200, 287));
  auto* pan = dynamic_cast<CRangeControl*>(Control(0x01080200, 426));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(fader, nullptr);
  ASSERT_NE(pan, nullptr);
  const std::string before = name->GetWindowText();
  EXPECT_FALSE(before.empty());
  const int32_t program = plugin->GetModel().GetParam(0x01040200);
  // Picks a program that surely differs from the current one: 0 becomes 1, anything else becomes
  // 0. Status nibble 2 matches the 02 byte in the parameter ids above.
  Play({Msg(0xC2, program == 0 ? 1 : 0), Msg(0xB2, 7, 21), Msg(0xB2, 10, 100)});
  EXPECT_NE(plugin->GetModel().GetParam(0x01040200), program);
  EXPECT_NE(name->GetWindowText(), before);
  EXPECT_EQ(fader->GetValue(), 21);
  // The pan control counts from the centre, so MIDI 100 shows as 36.
  EXPECT_EQ(pan->GetValue(), 100 - 64);
  host.SavePng(std::string(BELVANTINE_BINARY_DIR) + "/editor-main-page-with-data.png");
}

}  // namespace
