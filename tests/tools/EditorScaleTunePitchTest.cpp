// The scale tune panel heard: a plug-in instance on the small data set with
// its editor open on the headless screen; notes rendered before and after a
// temperament and an offset are chosen on the panel, and their pitch compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/PluginEditor.h"
#include "editor/controls/SpinValueBox.h"
#include "platform/ui/HeadlessHost.h"
#include "plugin/SynthPlugin.h"
#include "tests/editor/ScriptedUser.h"
#include "tests/support/PluginDataSetTest.h"

namespace {

using plugintest::Msg;

constexpr int kRate = 44100;
constexpr int kCall = 512;

// The fundamental of a steady note by autocorrelation: the first lag whose
// normalised correlation comes near the best, refined by a parabola.
double Fundamental(const std::vector<float>& x) {
  const int shortest = kRate / 2000, longest = kRate / 60;
  const size_t n = x.size() - static_cast<size_t>(longest) - 2;
  std::vector<double> r(static_cast<size_t>(longest) + 2, 0.0);
  for (int lag = shortest; lag <= longest + 1; ++lag) {
    double sum = 0.0, a = 0.0, b = 0.0;
    for (size_t i = 0; i < n; ++i) {
      sum += static_cast<double>(x[i]) * x[i + lag];
      a += static_cast<double>(x[i]) * x[i];
      b += static_cast<double>(x[i + lag]) * x[i + lag];
    }
    r[lag] = sum / std::sqrt(a * b + 1e-30);
  }
  const double best = *std::max_element(r.begin() + shortest, r.begin() + longest + 1);
  for (int lag = shortest + 1; lag <= longest; ++lag) {
    if (r[lag] < 0.9 * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1]) continue;
    const double shift = 0.5 * (r[lag - 1] - r[lag + 1]) / (r[lag - 1] - 2.0 * r[lag] + r[lag + 1]);
    return kRate / (lag + shift);
  }
  return 0.0;
}

double Cents(double hz, double reference) { return 1200.0 * std::log2(hz / reference); }

class EditorScaleTunePitchTest : public plugintest::PluginDataSetTest<EditorScaleTunePitchTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-scale-pitch-XXXXXX";

 protected:
  void SetUp() override {
    PluginDataSetTest::SetUp();
    if (HasFatalFailure()) return;
    UiClock::UseManual(true);
    m_channels.assign(8, std::vector<float>(kCall));
    for (int c = 0; c < 8; ++c) m_outputs[c] = m_channels[c].data();
  }
  void TearDown() override {
    if (editor() != nullptr) editor()->close();
    UiClock::UseManual(false);
    PluginDataSetTest::TearDown();
  }
  CPluginEditor* editor() { return plugin ? static_cast<CPluginEditor*>(plugin->getEditor()) : nullptr; }

  // Part 1's note, held for 0.6 s: the pitch of its steady middle, then let go and left to die away.
  double PitchOf(int key) {
    Send({Msg(0x90, key, 100)});
    std::vector<float> heard;
    for (int call = 0; call < 52; ++call) {
      plugin->processReplacing(nullptr, m_outputs, kCall);
      for (int i = 0; i < kCall; ++i) heard.push_back(m_channels[0][i] + m_channels[1][i]);
    }
    Send({Msg(0x80, key, 0)});
    for (int call = 0; call < 300; ++call) plugin->processReplacing(nullptr, m_outputs, kCall);
    return Fundamental(std::vector<float>(heard.begin() + kRate / 4, heard.begin() + kRate / 4 + kRate / 4));
  }

  CHeadlessHost host{800, 600};
  ScriptedUser user{host};

 private:
  std::vector<std::vector<float>> m_channels;
  float* m_outputs[8] = {};
};

TEST_F(EditorScaleTunePitchTest, ATemperamentAndANoteOffsetChosenOnThePanelChangeThePitchHeard) {
  const double sharpBefore = PitchOf(61);
  const double eBefore = PitchOf(64);
  ASSERT_GT(sharpBefore, 0.0);
  ASSERT_GT(eBefore, 0.0);

  ASSERT_NE(editor(), nullptr);
  ASSERT_TRUE(editor()->OpenIn(&host));
  CSynthModel& model = plugin->GetModel();
  model.SetParam(MakeParamId(kGroupEditorCommand, 10, 0), 1, kNotifyAll);  // scale tune of part 1
  host.Pump();
  CScaleTunePanel& panel = editor()->GetMainWnd().GetScaleTunePanel();
  ASSERT_TRUE(panel.IsOpen());
  // "Just Minor" (the menu's last item) on C (its submenu's first): C sharp 48 cents up.
  CSkinControl* temperament = nullptr;
  CSpinValueBox* eOffset = nullptr;
  for (CSkinControl* control : panel.Controls()) {
    if (control->GetStoredParamId() == 0x030D0000) temperament = control;
    auto* box = dynamic_cast<CSpinValueBox*>(control);
    if (box != nullptr && control->GetStoredParamId() == 0x03040000) eOffset = box;
  }
  ASSERT_NE(temperament, nullptr);
  ASSERT_NE(eOffset, nullptr);
  user.ThenHoverMenuItem(7);
  user.ThenClickMenuItem(0, 7);
  user.Click(temperament, 20, 5);
  ASSERT_EQ(model.GetParam(0x03010000), 48);
  EXPECT_NEAR(Cents(PitchOf(61), sharpBefore), 48.0, 6.0);

  // E one cent up by the temperament, then 31 steps down on its value box: 30 cents flat.
  const CRect down = eOffset->DecrementRect();
  for (int step = 0; step < 31; ++step) user.Click(eOffset, down.left + 1, down.top + 1);
  ASSERT_EQ(model.GetParam(0x03040000), -30);
  EXPECT_NEAR(Cents(PitchOf(64), eBefore), -30.0, 6.0);
}

}  // namespace
