// The voices inside a running plug-in instance with the default data set of
// the data-set builder: program and bank numbering, rhythm mute groups, the
// polyphony limit, and no generator left sounding once everything is over.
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

using plugintest::Msg;

class VoicesPluginTest : public plugintest::PluginDataSetTest<VoicesPluginTest> {
 public:
  static constexpr char kFolderPattern[] = "/tmp/belv-voices-plugin-XXXXXX";

 protected:
  // Host calls of 512 frames; the largest count of busy generator voices seen.
  int Run(int calls) {
    plugintest::HostOutputs out(512);
    int most = 0;
    for (int i = 0; i < calls; ++i) {
      plugin->processReplacing(nullptr, out.outputs, 512);
      most = std::max(most, Controller().CountActiveGenerators(true));
    }
    return most;
  }
  void Select(int channel, int msb, int lsb, int program) {
    Send({Msg(0xB0 | channel, 0, msb), Msg(0xB0 | channel, 32, lsb), Msg(0xC0 | channel, program)});
  }
  CSynthController& Controller() { return plugin->GetController(); }
  CPart& Part(int p) { return Controller().GetPart(p); }
  static std::string PatchName(const CPatch& patch) {
    char name[13] = {};
    patch.Common().GetName(name);
    return name;
  }
  static std::string KitName(const CRhythmSet& set) {
    char name[13] = {};
    set.Common().GetName(name);
    return name;
  }
};

TEST_F(VoicesPluginTest, BankAndProgramChangesSelectTheLibrarysNumbering) {
  Select(0, 0, 0, 2);
  Select(1, 0, 5, 0);
  Select(9, 0, 6, 1);
  Select(2, 1, 0, 0);  // bank 128: the first user bank, seeded from preset bank 0
  Run(1);
  EXPECT_EQ(PatchName(Part(0).GetPatch()), "Violin Secti");
  EXPECT_EQ(PatchName(Part(1).GetPatch()), "Concert Pian");
  EXPECT_FALSE(Part(9).IsTonePart());
  EXPECT_EQ(KitName(Part(9).GetRhythmSet()), "Marching Kit");
  EXPECT_EQ(PatchName(Part(2).GetPatch()), "Violin Warm ");
  EXPECT_EQ(Part(2).GetParams().GetBank(), 128u);
  // An empty slot changes nothing.
  Select(0, 0, 0, 120);
  Run(1);
  EXPECT_EQ(PatchName(Part(0).GetPatch()), "Violin Secti");
  EXPECT_EQ(Part(0).GetParams().GetProgram(), 2u);
}

TEST_F(VoicesPluginTest, ARhythmKeyStopsTheSoundingKeyOfItsMuteGroup) {
  Send({Msg(0x99, 46, 100)});  // open hi-hat, group 2
  Run(2);
  CVoice* open = Part(9).GetSounding().FindByKey(46);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetMuteGroup(), 2u);
  Send({Msg(0x99, 42, 100)});  // closed hi-hat, same group
  Run(1);
  EXPECT_EQ(Part(9).GetSounding().FindByKey(46), nullptr);
  EXPECT_NE(Part(9).GetSounding().FindByKey(42), nullptr);
  // Keys of group 0 ring together.
  Send({Msg(0x99, 36, 100), Msg(0x99, 38, 100)});
  Run(1);
  EXPECT_NE(Part(9).GetSounding().FindByKey(36), nullptr);
  EXPECT_NE(Part(9).GetSounding().FindByKey(38), nullptr);
}

TEST_F(VoicesPluginTest, ThePolyphonyLimitHoldsAndNothingSoundsOnceEverythingIsOver) {
  Controller().GetMaster().SetVoiceLimit(12);
  Select(0, 0, 0, 2);
  Select(1, 0, 0, 2);
  Send({Msg(0xB0, 64, 127)});
  std::vector<uint32_t> notes;
  for (int key = 40; key < 80; ++key) notes.push_back(Msg(0x90, key, 100));
  for (int key = 50; key < 70; ++key) notes.push_back(Msg(0x91, key, 80));
  Send(notes, 200);
  EXPECT_LE(Run(4), 12);
  std::vector<uint32_t> offs;
  for (int key = 40; key < 80; ++key) offs.push_back(Msg(0x80, key));
  Send(offs);
  Send({Msg(0xB1, 66, 127), Msg(0xB1, 123, 0), Msg(0xB1, 66, 0)}, 100);
  EXPECT_LE(Run(4), 12);
  Send({Msg(0xB0, 64, 0)});
  Run(400);  // about 4.6 s: every release has run its course
  EXPECT_EQ(Controller().CountActiveGenerators(true), 0);
  EXPECT_EQ(Controller().GetIdleList()->GetCount(), CSynthController::kVoiceCount);
}

}  // namespace
