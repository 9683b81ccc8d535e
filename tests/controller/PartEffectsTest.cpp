// A part's reach into the engine's effect units: its equaliser settings and
// the chorus and reverb NRPNs, against a real engine (without ROMs).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/MidiListener.h"
#include "controller/MidiRouter.h"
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
    SetRegistryOverride(
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\TALVEN\\Belvantine VST]\n", m_folder);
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
  void Nrpn(int lsb, int value, bool isMsb = true) { controller.GetPart(0).OnNrpn(88, lsb, value, isMsb ? 1 : 0); }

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

TEST_F(PartEffectsTest, ReverbNrpnsSetTheUnitAndAnnounceTheEdit) {
  CReverb& reverb = engine.GetReverb();
  Nrpn(0x40, 63);
  EXPECT_EQ(reverb.GetSwitch(), 0);
  Nrpn(0x41, 3);
  EXPECT_EQ(reverb.GetType(), 4u);
  Nrpn(0x42, 99);
  EXPECT_EQ(reverb.GetLevel(), 99u);
  EXPECT_EQ(heard.ids, (std::vector<uint32_t>{0x04000000, 0x04020000, 0x04130000, 0x04010000, 0x04130000}));

  // Values outside a row's range, and type 1 by this message, change and send nothing.
  heard.ids.clear();
  Nrpn(0x41, 0);
  Nrpn(0x42, 128);
  Nrpn(0x4A, 37);
  Nrpn(0x4D, 16);
  EXPECT_EQ(reverb.GetType(), 4u);
  EXPECT_EQ(reverb.GetLevel(), 99u);
  EXPECT_TRUE(heard.ids.empty());

  // Types 2 to 4: LSB 0x43 + n writes element n.
  struct Case {
    int type, lsb, value, element;
    uint32_t id;
  };
  const Case cases[] = {
      {2, 0x43, 125, 0, 0x04080000}, {3, 0x45, 7, 2, 0x040A0000},  {4, 0x4A, 36, 7, 0x040F0000},
      {4, 0x4C, 20, 9, 0x04110000},  {1, 0x45, 17, 2, 0x04060000}, {1, 0x43, 5, 0, 0x04040000},
  };
  for (const Case& c : cases) {
    reverb.SetType(static_cast<uint32_t>(c.type));
    heard.ids.clear();
    Nrpn(c.lsb, c.value);
    ASSERT_NE(reverb.GetParams(), nullptr);
    EXPECT_EQ(reverb.GetParams()[c.element], c.value) << c.type << " " << c.lsb;
    EXPECT_EQ(heard.ids, (std::vector<uint32_t>{c.id, 0x04130000})) << c.type << " " << c.lsb;
  }
  // Type 1 has four parameters only.
  heard.ids.clear();
  Nrpn(0x47, 10);
  EXPECT_TRUE(heard.ids.empty());

  Nrpn(0x4D, 5);
  EXPECT_EQ(reverb.m_presetIndex, 5u);
  EXPECT_EQ(heard.ids, (std::vector<uint32_t>{0x04120000, 0x04130000}));
}

TEST_F(PartEffectsTest, ChorusAndDelayNrpnsFollowTheType) {
  CChorus& chorus = engine.GetChorus();
  Nrpn(0x51, 0);
  ASSERT_EQ(chorus.GetType(), 1u);
  Nrpn(0x52, 40);
  Nrpn(0x53, 90);
  EXPECT_EQ(chorus.GetSendToReverb(), 40u);
  EXPECT_EQ(chorus.GetLevel(), 90u);
  // Chorus: 0x54 is the rate, straight from its MSB; 0x57 the phase up to 90.
  heard.ids.clear();
  Nrpn(0x54, 100);
  Nrpn(0x57, 91);
  Nrpn(0x57, 90);
  Nrpn(0x5B, 5);
  EXPECT_EQ(chorus.GetParams()[0], 100);
  EXPECT_EQ(chorus.GetParams()[3], 90);
  EXPECT_EQ(heard.ids, (std::vector<uint32_t>{0x05060000, 0x05150000, 0x05080000, 0x05150000}));

  Nrpn(0x51, 1);
  ASSERT_EQ(chorus.GetType(), 2u);
  // Delay feedback arrives as 15..113 and is kept as 0..98.
  Nrpn(0x58, 64);
  EXPECT_EQ(chorus.GetParams()[4], 49);
  Nrpn(0x58, 14);
  EXPECT_EQ(chorus.GetParams()[4], 49);
  Nrpn(0x5B, 127);
  EXPECT_EQ(chorus.GetParams()[7], 127);

  // A delay time: the MSB waits for the LSB; 424 ms is taken, 1152 ms is not.
  heard.ids.clear();
  Nrpn(0x54, 3);
  EXPECT_TRUE(heard.ids.empty());
  Nrpn(0x54, 40, false);
  EXPECT_EQ(chorus.GetParams()[0], 424);
  EXPECT_EQ(heard.ids, (std::vector<uint32_t>{0x050D0000, 0x05150000}));
  Nrpn(0x54, 9);
  Nrpn(0x54, 0, false);
  EXPECT_EQ(chorus.GetParams()[0], 424);
  Nrpn(0x56, 5);
  Nrpn(0x56, 0, false);  // 640 ms, the right tap
  EXPECT_EQ(chorus.GetParams()[2], 640);
  // Without an MSB since the controllers were reset, an LSB alone does nothing.
  controller.GetPart(0).ResetControllers();
  heard.ids.clear();
  Nrpn(0x55, 100, false);
  EXPECT_EQ(heard.ids.size(), 0u);

  Nrpn(0x50, 0);
  EXPECT_EQ(chorus.GetSwitch(), 0);
  Nrpn(0x5C, 2);
  EXPECT_EQ(chorus.m_presetIndex, 2u);
}

// Parts 0 and 3 both receive on channel 1: an NRPN 88 message that acts on
// the instrument acts once; a scale tune acts on each part.
TEST_F(PartEffectsTest, InstrumentNrpnsActOncePerMessageHoweverManyPartsListen) {
  controller.GetPart(3).SetReceiveChannel(0);
  CMidiRouter& router = *controller.GetRouter();
  auto data = [&](int lsb, int value, int dataController = 6) {
    router.ReceiveShortMessage(0xB0, 99, 88);
    router.ReceiveShortMessage(0xB0, 98, static_cast<uint32_t>(lsb));
    router.ReceiveShortMessage(0xB0, static_cast<uint32_t>(dataController), static_cast<uint32_t>(value));
  };
  auto count = [&](uint32_t id) { return std::count(heard.ids.begin(), heard.ids.end(), id); };
  struct Case {
    int lsb, value;
    uint32_t id;
  } const cases[] = {
      {0x42, 33, 0x04010000},   {0x53, 40, 0x05020000}, {0x70, 90, 0x00000000},
      {0x71, 0x50, 0x00010000}, {0x7F, 0, 0x0B000000},
  };
  for (const Case& c : cases) {
    controller.GetPart(3).SetReceiveChannel(0);  // the reset sends it home
    heard.ids.clear();
    data(c.lsb, c.value);
    EXPECT_EQ(count(c.id), 1) << c.lsb;
  }

  controller.GetPart(3).SetReceiveChannel(0);
  data(0x51, 1);
  ASSERT_EQ(engine.GetChorus().GetType(), 2u);
  heard.ids.clear();
  data(0x54, 3);
  data(0x54, 40, 38);
  EXPECT_EQ(engine.GetChorus().GetParams()[0], 424);
  EXPECT_EQ(count(0x050D0000), 1);

  data(0x34, 64 + 20);
  EXPECT_EQ(controller.GetPart(0).GetParams().GetScaleTune(4), 20);
  EXPECT_EQ(controller.GetPart(3).GetParams().GetScaleTune(4), 20);
}

}  // namespace
