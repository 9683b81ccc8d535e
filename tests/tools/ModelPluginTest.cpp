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
#include "tests/support/PluginDataSetTest.h"
#include "tools/dataset/DataSetBuilder.h"

namespace {

class ModelPluginTest : public plugintest::PluginDataSetTest<ModelPluginTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-model-plugin-XXXXXX";

 protected:
  // The messages, then one host call of 256 frames.
  void Send(const std::vector<uint32_t>& packed) {
    PluginDataSetTest::Send(packed);
    plugintest::HostOutputs out(256);
    plugin->processReplacing(nullptr, out.outputs, 256);
  }
  static uint32_t Cc(int channel, int controller, int value) {
    return static_cast<uint32_t>(0xB0 | channel) | (static_cast<uint32_t>(controller) << 8) |
           (static_cast<uint32_t>(value) << 16);
  }
  CSynthModel& Model() { return plugin->GetModel(); }
  CPartParams& Params(int p) { return plugin->GetController().GetPart(p).GetParams(); }
};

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

// The value waits for the next block, which takes the last one set.
TEST_F(ModelPluginTest, TheHostParameterSetsPartOneVolume) {
  const int32_t before = Params(0).GetVolume();
  plugin->setParameter(0, 0.75f);
  plugin->setParameter(0, 0.25f);
  EXPECT_EQ(Params(0).GetVolume(), before) << "not before the block";
  EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.25f) << "the host reads back what it set";
  Send({});
  EXPECT_EQ(Params(0).GetVolume(), 32);
  EXPECT_FLOAT_EQ(plugin->getParameter(0), 0.25f);
  // Another index has no slot.
  plugin->setParameter(3, 1.0f);
  Send({});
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
