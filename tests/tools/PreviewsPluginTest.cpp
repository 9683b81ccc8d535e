// Both previews inside a running plug-in instance with the default data set
// of the data-set builder: a phrase sounds on its part and leaves nothing
// sounding once stopped, and a demo recording reaches the first output pair
// even when no part is routed there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "platform/FileIo.h"
#include "platform/Registry.h"
#include "plugin/SynthPlugin.h"
#include "tests/support/PluginDataSetTest.h"
#include "tools/dataset/DataSetBuilder.h"

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 44100 Hz recording of constant frames.
std::vector<uint8_t> ConstantWav(int16_t left, int16_t right, uint32_t frames) {
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  PutLe(out, 4 + 24 + 8 + frames * 4, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, 2, 2);
  PutLe(out, 44100, 4);
  PutLe(out, 44100 * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, frames * 4, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    PutLe(out, static_cast<uint16_t>(left), 2);
    PutLe(out, static_cast<uint16_t>(right), 2);
  }
  return out;
}

class PreviewsPluginTest : public plugintest::PluginDataSetTest<PreviewsPluginTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-previews-plugin-XXXXXX";

 protected:
  void SetUp() override {
    PluginDataSetTest::SetUp();
    if (HasFatalFailure()) return;
    plugin->GetController().GetMaster().SetVolume(127);
    channels.assign(8, std::vector<float>(512));
  }
  // Host calls of 512 frames; the largest count of busy generator voices seen.
  int Run(int calls) {
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    int most = 0;
    for (int i = 0; i < calls; ++i) {
      plugin->processReplacing(nullptr, outputs, 512);
      most = std::max(most, plugin->GetController().CountActiveGenerators(true));
    }
    return most;
  }
  float Peak(int channel) const {
    float peak = 0.0f;
    for (float v : channels[channel]) peak = std::max(peak, std::fabs(v));
    return peak;
  }

  std::vector<std::vector<float>> channels;
};

TEST_F(PreviewsPluginTest, APhrasePlaysOnItsPartAndStopLeavesNothingSounding) {
  CPart& part = plugin->GetController().GetPart(0);
  ASSERT_TRUE(part.IsTonePart());
  part.GetParams().SetPhraseNumber(1);
  CPhrasePlayer& player = plugin->GetModel().GetPhrasePlayer();
  player.SetPhraseMode(1);
  ASSERT_EQ(player.Start(&part), 1);
  EXPECT_GT(Run(40), 0);
  player.Stop();
  Run(200);
  EXPECT_EQ(plugin->GetController().CountActiveGenerators(true), 0);
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(PreviewsPluginTest, ARecordingReachesTheFirstPairWithNoPartRoutedThere) {
  ASSERT_TRUE(WriteWholeFile(JoinPath(s_folder, "stl004.brs"), ConstantWav(8000, -4000, 2000)));
  SetRegistryOverride(
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\r\n"
      "\"InstallPath\"=\"" +
          s_folder + "\"\r\n",
      s_folder);
  CAudioPreview& preview = plugin->GetModel().GetAudioPreview();
  ASSERT_EQ(preview.ReadInstallPath(kPluginRegistryKey), 1);
  ClearRegistryOverride();

  // Every part on the second pair: only the preview can make the first one sound.
  COutputStage& stage = plugin->GetEngine().GetOutputStage();
  stage.m_routingMode.store(1);
  for (int p = 0; p < kPartCount; ++p) stage.m_busOfPart[p].store(1);
  stage.m_partsPerBus[0].store(0);
  stage.m_partsPerBus[1].store(kPartCount);

  ASSERT_EQ(preview.Start(4), 1);
  Run(1);
  EXPECT_NEAR(channels[0][300], 8000 * 2.5e-5f, 1e-3f);
  EXPECT_NEAR(channels[1][300], -4000 * 2.5e-5f, 1e-3f);
  Run(4);  // 2000 frames are over
  EXPECT_FALSE(preview.IsPlaying());
  Run(1);
  EXPECT_EQ(Peak(0), 0.0f);
  EXPECT_EQ(Peak(1), 0.0f);
}

}  // namespace
