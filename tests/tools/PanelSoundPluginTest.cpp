// What a musician hears change when a knob of a panel is turned with the
// mouse: the editor open on a headless screen inside a running instance on
// the small data set, a note rendered before and after the turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/PluginEditor.h"
#include "editor/controls/SkinKnob.h"
#include "platform/ui/HeadlessHost.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 256;
constexpr ParamId kCutoff = 0x010B0000;
constexpr ParamId kReverbTime = 0x04090000;

struct Rendered {
  std::vector<float> left;
  // Where the note was let go.
  size_t released = 0;
};

class PanelSoundPluginTest : public plugintest::PluginDataSetTest<PanelSoundPluginTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-panel-sound-XXXXXX";

 protected:
  void SetUp() override {
    PluginDataSetTest::SetUp();
    plugin->setSampleRate(kRate);
    plugin->resume();
    editor = static_cast<CPluginEditor*>(plugin->getEditor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->OpenIn(&host));
    host.Pump();
  }
  void TearDown() override {
    if (editor != nullptr) editor->close();
    PluginDataSetTest::TearDown();
  }
  void Render(Rendered& out, int frames) {
    for (int done = 0; done < frames; done += kBlock) {
      plugintest::HostOutputs block(kBlock);
      plugin->processReplacing(nullptr, block.outputs, kBlock);
      out.left.insert(out.left.end(), block.channels[0].begin(), block.channels[0].end());
    }
  }
  // Middle C on part 1 for half a second, then two seconds of what follows.
  Rendered PlayNote() {
    Rendered out;
    Send({plugintest::Msg(0x90, 60, 100)});
    Render(out, kRate / 2);
    out.released = out.left.size();
    Send({plugintest::Msg(0x80, 60, 0)});
    Render(out, 2 * kRate);
    return out;
  }
  static double Energy(const std::vector<float>& x, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to && i < x.size(); ++i) e += static_cast<double>(x[i]) * x[i];
    return e;
  }
  // How much of the held note's energy lies in its fast changes: falls as the filter closes.
  static double Brightness(const Rendered& r) {
    double diff = 0;
    for (size_t i = 1; i < r.released; ++i) {
      const double d = static_cast<double>(r.left[i]) - r.left[i - 1];
      diff += d * d;
    }
    return diff / std::max(Energy(r.left, 0, r.released), 1e-12);
  }
  // Drags a knob of a panel by dy pixels (up is positive) with the mouse.
  void TurnKnob(CSkinPanel& panel, ParamId id, int dy) {
    CSkinControl* knob = nullptr;
    for (CSkinControl* control : panel.Controls()) {
      if (control->GetStoredParamId() == id && dynamic_cast<CSkinKnob*>(control) != nullptr) knob = control;
    }
    ASSERT_NE(knob, nullptr);
    CPoint p(14, 14);
    knob->ClientToScreen(&p);
    host.MouseMove(p.x, p.y);
    host.MouseButton(p.x, p.y, 0, true);
    host.MouseMove(p.x, p.y - dy);
    host.MouseButton(p.x, p.y - dy, 0, false);
    host.Pump();
  }
  CEditorMainWnd& Main() { return editor->GetMainWnd(); }
  CSynthModel& Model() { return plugin->GetModel(); }

  CHeadlessHost host{700, 566};
  CPluginEditor* editor = nullptr;
};

TEST_F(PanelSoundPluginTest, TheFilterCutoffKnobOfThePartEditPanelDarkensTheNote) {
  // "Violin Warm Section": a tone whose first partial is low-passed.
  Send({plugintest::Msg(0xB0, 0, 0), plugintest::Msg(0xB0, 32, 0), plugintest::Msg(0xC0, 0)});
  Main().ExecuteCommand(7, 0, 69);
  host.Pump();
  ASSERT_TRUE(Main().GetPartEditPanel().IsOpen());
  const Rendered before = PlayNote();
  TurnKnob(Main().GetPartEditPanel(), kCutoff, -200);
  EXPECT_EQ(Model().GetParam(kCutoff), -63) << "the drag reached the part";
  const Rendered after = PlayNote();
  ASSERT_GT(Energy(before.left, 0, before.released), 0.0);
  ASSERT_GT(Energy(after.left, 0, after.released), 0.0);
  EXPECT_LT(Brightness(after), 0.7 * Brightness(before));
}

TEST_F(PanelSoundPluginTest, TheReverbTimeKnobOfTheReverbPanelLengthensTheTail) {
  Main().ExecuteCommand(20, 0, 0);
  host.Pump();
  ASSERT_TRUE(Main().GetReverbPanel().IsOpen());
  const int time = Model().GetParam(kReverbTime);
  const Rendered before = PlayNote();
  TurnKnob(Main().GetReverbPanel(), kReverbTime, 300);
  EXPECT_EQ(Model().GetParam(kReverbTime), 127) << "from " << time;
  const Rendered after = PlayNote();
  // Well after the note's own release, only the reverb is left.
  const size_t tail = before.released + kRate;
  ASSERT_GT(Energy(before.left, 0, before.released), 0.0);
  EXPECT_GT(Energy(after.left, tail, after.left.size()), 4.0 * Energy(before.left, tail, before.left.size()));
}

}  // namespace
