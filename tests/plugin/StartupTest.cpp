#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CpuFeatures.h"
#include "platform/MessageBox.h"
#include "plugin/PluginEntry.h"
#include "plugin/SynthPlugin.h"

namespace {

struct HostLog {
  intptr_t version = 2400;
  std::vector<int32_t> opcodes;
  int32_t automateIndex = -1;
  float automateValue = -1.0f;
  std::vector<VstMidiEvent> sent;
  int32_t sentCount = 0;
};
HostLog g_log;

intptr_t LoggingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void* ptr, float opt) {
  g_log.opcodes.push_back(opcode);
  if (opcode == audioMasterVersion) return g_log.version;
  if (opcode == audioMasterAutomate) {
    g_log.automateIndex = index;
    g_log.automateValue = opt;
  }
  if (opcode == audioMasterProcessEvents) {
    const auto* events = static_cast<const VstEvents*>(ptr);
    g_log.sentCount = events->numEvents;
    for (int32_t i = 0; i < events->numEvents; ++i) {
      g_log.sent.push_back(*reinterpret_cast<const VstMidiEvent*>(events->events[i]));
    }
  }
  return 0;
}

struct Boxes {
  std::vector<std::string> texts;
  static int Record(void* context, const char* text, const char* caption, uint32_t style) {
    EXPECT_STREQ(caption, "TALVEN Belvantine");
    EXPECT_EQ(style, MB_OK | MB_ICONERROR);
    static_cast<Boxes*>(context)->texts.push_back(text);
    return IDOK;
  }
};

class StartupTest : public ::testing::Test {
 protected:
  Boxes boxes;
  void SetUp() override {
    g_log = HostLog{};
    SetMessageBoxHandler(&Boxes::Record, &boxes);
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr, nullptr);
    ClearCpuFeaturesOverride();
  }
};

TEST_F(StartupTest, HostVersionZeroBuildsNothingAndShowsNothing) {
  g_log.version = 0;
  EXPECT_EQ(CreatePluginEffect(&LoggingHost), nullptr);
  EXPECT_EQ(g_log.opcodes, std::vector<int32_t>{audioMasterVersion});
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(StartupTest, EngineFailureShowsItsBoxAndGivesNoPlugin) {
  SetCpuFeaturesOverride(0);
  EXPECT_EQ(CreatePluginEffect(&LoggingHost), nullptr);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Not Support CPU. {51CC6594-39D4-4015-B46C-AC1FB5191DE7}");
}

TEST_F(StartupTest, AStartedInstanceIsHandedToTheHost) {
  AEffect* effect = CreatePluginEffect(&LoggingHost);
  ASSERT_NE(effect, nullptr);
  // The test registry names no preset files: the patch library says so in
  // its own boxes and the instance starts all the same.
  for (const std::string& text : boxes.texts) {
    EXPECT_TRUE(text.find("patch file") != std::string::npos || text.find("rhythm file") != std::string::npos) << text;
  }
  EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST_F(StartupTest, WithoutAHostCallbackTheKitDefaultsStay) {
  CSynthPlugin plugin(nullptr, 1);
  EXPECT_EQ(plugin.getAeffect()->numOutputs, 2);
  EXPECT_EQ(plugin.getAeffect()->flags & effFlagsIsSynth, 0);
}

TEST_F(StartupTest, HostNotifierAutomatesAndEchoesControllers) {
  CSynthPlugin plugin(&LoggingHost, 1);
  ASSERT_FALSE(plugin.InitFailed());
  plugin.GetHostNotifier().AutomateParameter(0, 0.25f);
  EXPECT_EQ(g_log.automateIndex, 0);
  EXPECT_EQ(g_log.automateValue, 0.25f);
  plugin.GetHostNotifier().SendControlChange(15, 7, 100);
  ASSERT_EQ(g_log.sentCount, 1);
  const VstMidiEvent& event = g_log.sent.at(0);
  EXPECT_EQ(event.type, kVstMidiType);
  EXPECT_EQ(event.byteSize, 24);
  EXPECT_EQ(event.deltaFrames, 0);
  EXPECT_EQ(event.flags, 0);
  EXPECT_EQ(static_cast<uint8_t>(event.midiData[0]), 0xBF);
  EXPECT_EQ(event.midiData[1], 0x07);
  EXPECT_EQ(event.midiData[2], 0x64);
  EXPECT_EQ(event.midiData[3], 0x00);
  EXPECT_EQ(event.noteOffVelocity, 64);
  EXPECT_EQ(event.detune, 0);
}

}  // namespace
