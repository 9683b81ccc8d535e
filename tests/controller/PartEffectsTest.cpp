// A part's reach into the engine's effect units: its equaliser settings and
// the chorus and reverb NRPNs, against a real engine (without ROMs).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/MidiListener.h"
#include "controller/Part.h"
#include "controller/PartParams.h"
#include "controller/SynthController.h"
#include "engine/SynthEngine.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "soundlib/Patch.h"

namespace {

constexpr const char* kKey = "Software\\TALVEN\\Belvantine VST";

int QuietBox(void*, const char*, const char*, uint32_t) { return IDOK; }

struct HeardParams : IMidiListener {
  void OnParameterChanged(int32_t id) override { ids.push_back(static_cast<uint32_t>(id)); }
  std::vector<uint32_t> ids;
};

class PartEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/belv-part-effects-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    m_previous = SetMessageBoxHandler(&QuietBox, nullptr, &m_previousContext);
    SetRegistryOverride("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\n",
                        m_folder);
    ASSERT_TRUE(engine.Open(128, 128, 44100, 1, kKey, &controller));
    controller.Bind(&engine, nullptr);
    CPart::AttachAll(&controller);
    controller.AddListener(&heard);
  }
  void TearDown() override {
    controller.RemoveListener(&heard);
    ClearRegistryOverride();
    SetMessageBoxHandler(m_previous, m_previousContext);
    std::system(("rm -rf '" + m_folder + "'").c_str());
  }

  // NRPN 88/lsb with a data entry MSB (or LSB) on part 0.
  void Nrpn(int lsb, int value, bool isMsb = true) {
    controller.GetPart(0).OnNrpn(88, lsb, value, isMsb ? 1 : 0);
  }

  std::string m_folder;
  MessageBoxHandler m_previous = nullptr;
  void* m_previousContext = nullptr;
  CSynthEngine engine;
  CSynthController controller;
  HeardParams heard;
};

TEST_F(PartEffectsTest, ATonesPartSettingsReachThePartEqualiser) {
  CPatch patch;
  CPartParams defaults;
  ASSERT_TRUE(defaults.SetEqSwitch(1));
  ASSERT_TRUE(defaults.SetEqLowGain(-12));
  ASSERT_TRUE(defaults.SetEqHighGain(12));
  ASSERT_TRUE(defaults.SetEqMidGain(5));
  ASSERT_TRUE(defaults.SetEqMidFreq(16));
  ASSERT_TRUE(defaults.SetEqMidQ(4));
  controller.GetPart(3).SelectTone(&patch, nullptr, &defaults);
  CPartEq& eq = engine.GetPartEq();
  EXPECT_EQ(eq.Switches()[3], 1);
  EXPECT_EQ(eq.GetLowGain(3), 3u);
  EXPECT_EQ(eq.GetHighGain(3), 27u);
  EXPECT_EQ(eq.GetMidGain(3), 20u);
  EXPECT_EQ(eq.GetMidFrequency(3), 16u);
  EXPECT_EQ(eq.GetMidQ(3), 4u);
  // Other parts keep the record's reset settings: flat, 7th frequency, 2nd Q, off.
  EXPECT_EQ(eq.Switches()[2], 0);
  EXPECT_EQ(eq.GetLowGain(2), 15u);
  EXPECT_EQ(eq.GetMidFrequency(2), 7u);
  EXPECT_EQ(eq.GetMidQ(2), 1u);

  // A tone without part defaults resets the record, and the equaliser follows.
  controller.GetPart(3).SelectTone(&patch, nullptr, nullptr);
  EXPECT_EQ(eq.Switches()[3], 0);
  EXPECT_EQ(eq.GetLowGain(3), 15u);
  EXPECT_EQ(eq.GetHighGain(3), 15u);
  EXPECT_EQ(eq.GetMidGain(3), 15u);
  EXPECT_EQ(eq.GetMidFrequency(3), 7u);
  EXPECT_EQ(eq.GetMidQ(3), 1u);
}

}  // namespace
