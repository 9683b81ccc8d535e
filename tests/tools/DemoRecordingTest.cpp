// The demo recordings of the fourteen performance templates that a fresh
// small data set brings: every one is there in the form the audio preview
// reads, a preview through the model plays it on the first pair with no part
// sounding, and it sounds as loud as the template played live.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controller/SynthController.h"
#include "platform/FileIo.h"
#include "tests/support/PluginDataSetTest.h"
#include "tools/dataset/DataSetBuilder.h"
#include "tools/dataset/DemoPhrase.h"
#include "tools/dataset/DemoRecorder.h"
#include "tools/dataset/PluginPlayer.h"

namespace {

constexpr double kRate = 44100.0;

double RmsDb(const StereoRender& sound) {
  double sum = 0.0;
  for (size_t i = 0; i < sound.Frames(); ++i) sum += sound.left[i] * sound.left[i] + sound.right[i] * sound.right[i];
  return 10.0 * std::log10(sum / static_cast<double>(sound.Frames()) + 1e-30);
}

class DemoRecordingTest : public plugintest::PluginDataSetTest<DemoRecordingTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-demo-XXXXXX";
};

TEST_F(DemoRecordingTest, EveryTemplateHasARecordingThePreviewPlays) {
  CAudioPreview& preview = plugin->GetModel().GetAudioPreview();
  EXPECT_EQ(preview.GetInstallPath(), JoinPath(s_folder, CDataSetBuilder::kPreviewFolderName));
  for (int index = 0; index < CDemoRecorder::kRecordings; ++index) {
    EXPECT_TRUE(FileExists(JoinPath(preview.GetInstallPath(), CDemoRecorder::FileName(index)))) << index;
    EXPECT_EQ(preview.Start(index), 1) << index;
    preview.Stop();
  }
  EXPECT_EQ(preview.Start(CDemoRecorder::kRecordings), 0);
}

TEST_F(DemoRecordingTest, APreviewSoundsAsLoudAsItsTemplatePlayedLive) {
  constexpr int kTemplate = 7;  // "String Trio"
  double seconds = 0.0;
  // A small data set records the brief phrase.
  const std::vector<TimedMessage> phrase = CDemoPhrase::Make(kTemplate, true, seconds);
  plugin->GetModel().ApplyTemplate(kTemplate, 1);
  const StereoRender live = CPluginPlayer::Render(*plugin, phrase, seconds, kRate);
  // Everything of the live take has died away before the preview starts.
  CPluginPlayer::Render(*plugin, {}, 4.0, kRate);
  ASSERT_EQ(plugin->GetController().CountActiveGenerators(true), 0);

  plugin->GetModel().PlayAudioPreview(kTemplate, 1);
  ASSERT_TRUE(plugin->GetModel().GetAudioPreview().IsPlaying());
  const StereoRender previewed = CPluginPlayer::Render(*plugin, {}, seconds, kRate);
  EXPECT_EQ(plugin->GetController().CountActiveGenerators(true), 0);
  EXPECT_GT(RmsDb(previewed), -60.0);
  EXPECT_NEAR(RmsDb(previewed), RmsDb(live), 1.0);
  CPluginPlayer::Render(*plugin, {}, 1.0, kRate);
  EXPECT_FALSE(plugin->GetModel().GetAudioPreview().IsPlaying());
}

// Instances share what the first one loaded, so recordings made beside a
// running instance would play its data set: the builder refuses.
TEST_F(DemoRecordingTest, NoRecordingIsMadeBesideARunningInstance) {
  DataSetOptions options;
  options.outFolder = JoinPath(s_folder, "beside");
  options.full = false;
  EXPECT_FALSE(CDataSetBuilder(options).Build());
  EXPECT_FALSE(
      FileExists(JoinPath(options.outFolder, std::string(CDataSetBuilder::kPreviewFolderName) + "/stl000.brs")));
}

}  // namespace
