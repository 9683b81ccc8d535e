// The parameter model inside a running plug-in instance with the small data
// set of the data-set builder: controllers of the "Normal Map" reach the parts
// from the host's MIDI, the host parameter sets part 1's volume, and the
// library's names and user banks are read through the model.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "plugin/SynthPlugin.h"
#include "tools/dataset/DataSetBuilder.h"

namespace {

intptr_t QuietHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

class ModelPluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/belv-model-plugin-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    s_folder = pattern;
    DataSetOptions options;
    options.outFolder = s_folder;
    options.full = false;
    ASSERT_TRUE(CDataSetBuilder(options).Build());
  }
  static void TearDownTestSuite() { std::system(("rm -rf '" + s_folder + "'").c_str()); }

  void SetUp() override {
    const char* previous = std::getenv("BELVANTINE_REGISTRY");
    m_previousRegistry = previous != nullptr ? previous : "";
    setenv("BELVANTINE_REGISTRY", (s_folder + "/belvantine.reg").c_str(), 1);
    plugin = std::make_unique<CSynthPlugin>(&QuietHost, 1);
    ASSERT_FALSE(plugin->InitFailed());
  }
  void TearDown() override {
    plugin.reset();
    if (m_previousRegistry.empty()) {
      unsetenv("BELVANTINE_REGISTRY");
    } else {
      setenv("BELVANTINE_REGISTRY", m_previousRegistry.c_str(), 1);
    }
  }

  void Send(const std::vector<uint32_t>& packed) {
    std::vector<VstMidiEvent> midi(packed.size());
    std::vector<char> block(sizeof(VstEvents) + packed.size() * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = static_cast<int32_t>(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
      midi[i] = VstMidiEvent{};
      midi[i].type = kVstMidiType;
      midi[i].byteSize = 24;
      for (int b = 0; b < 3; ++b) midi[i].midiData[b] = static_cast<char>(packed[i] >> (8 * b));
      list->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    plugin->processEvents(list);
    std::vector<std::vector<float>> channels(8, std::vector<float>(256));
    float* outputs[8];
    for (int c = 0; c < 8; ++c) outputs[c] = channels[c].data();
    plugin->processReplacing(nullptr, outputs, 256);
  }
  static uint32_t Cc(int channel, int controller, int value) {
    return static_cast<uint32_t>(0xB0 | channel) | (static_cast<uint32_t>(controller) << 8) |
           (static_cast<uint32_t>(value) << 16);
  }
  CSynthModel& Model() { return plugin->GetModel(); }
  CPartParams& Params(int p) { return plugin->GetController().GetPart(p).GetParams(); }

  static std::string s_folder;
  std::string m_previousRegistry;
  std::unique_ptr<CSynthPlugin> plugin;
};

std::string ModelPluginTest::s_folder;

TEST_F(ModelPluginTest, VolumePanAndSendsArriveThroughTheControlChangeMap) {
  Send({Cc(1, 7, 30), Cc(1, 10, 127), Cc(2, 91, 5), Cc(2, 93, 77)});
  EXPECT_EQ(Params(1).GetVolume(), 30);
  EXPECT_EQ(Params(1).GetPan(), 63);
  EXPECT_EQ(Params(2).GetReverbSend(), 5);
  EXPECT_EQ(Params(2).GetChorusSend(), 77);
  EXPECT_EQ(Model().GetParam(MakeParamId(kGroupPart, 7, 1)), 30);
  // Controller 3 on channel 0 is the master volume.
  Send({Cc(0, 3, 90)});
  EXPECT_EQ(Model().GetParam(MakeParamId(kGroupSystem, 0)), 90);
}

TEST_F(ModelPluginTest, TheHostParameterSetsPartOneVolume) {
  plugin->setParameter(0, 0.25f);
  EXPECT_EQ(Params(0).GetVolume(), 32);
  EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.25f);
  // Another index has no slot.
  plugin->setParameter(3, 1.0f);
  EXPECT_EQ(Params(0).GetVolume(), 32);
}

TEST_F(ModelPluginTest, ProgramNamesAndUserBanksComeFromTheLibrary) {
  char name[40] = {};
  EXPECT_EQ(Model().GetParamText(0x09000000, name, sizeof(name)), 32);
  EXPECT_NE(name[0], 0);
  EXPECT_EQ(Model().IsUserBank(128), 1);
  EXPECT_EQ(Model().IsUserBank(0), 0);
  char empty[40] = {};
  EXPECT_EQ(Model().GetParamText(0x097F7F7F, empty, sizeof(empty)), 0) << "no such bank";
  EXPECT_EQ(Model().GetRegistryKey(), "Software\\TALVEN\\Belvantine VST");
}

}  // namespace
