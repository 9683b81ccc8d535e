/*
 * Exercises the controller map, the host parameter slot and the output mode that decides where a
 * changed parameter is reported. Changes enter through the model, the manager itself or the
 * message router, and RecordingNotifier keeps what would go out, so a test can check both the
 * value set and what was sent. In these tests mode 0 reports nothing, mode 1 sends control changes
 * for bound controllers, and mode 2 automates the bound host parameter. The later tests cover
 * binding rules, names, the listing and the stored forms.
 */
#include "controller/CcMapManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controller/SynthController.h"
#include "controller/model/ParamConversion.h"
#include "controller/model/SynthModel.h"
#include "plugin/HostNotifier.h"
#include "soundlib/Patch.h"
#include "tests/controller/ControllerFixture.h"

namespace {

// What would have gone to the host.
struct RecordingNotifier : CHostNotifier {
  // Serves both lists: automation fills a with the parameter index, and echoes fill a, b and c
  // with channel, controller and value.
  struct Event {
    int32_t a, b, c;
    float value;
  };
  void AutomateParameter(int32_t index, float value) override { automation.push_back({index, 0, 0, value}); }
  void SendControlChange(int32_t channel, int32_t controller, int32_t value) override {
    echoes.push_back({channel, controller, value, 0.0f});
  }
  std::vector<Event> automation;
  std::vector<Event> echoes;
};

// From the top byte down an id holds group, number, part and key, so PartParam(7, 2) is 0x01070200
// and kVolume1 equals PartParam(7, 0).
constexpr ParamId PartParam(uint32_t n, uint32_t part) { return MakeParamId(kGroupPart, n, part); }
constexpr ParamId kVolume1 = 0x01070000;
constexpr ParamId kReverbPreset = 0x04120000;

class CcMapManagerTest : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    LinkModel(model);
    controller->SetHostNotifier(&notifier);
  }
  // The controller closes into its model, so it goes first.
  void TearDown() override {
    ControllerFixture::TearDown();
    controller.reset();
  }
  CCcMapManager& Manager() { return controller->GetCcMapManager(); }
  CCcMap& Map() { return Manager().GetMap(); }
  // The buffer is zeroed first, so a getter that writes nothing yields an empty string.
  std::string Text(int32_t (CCcMapManager::*get)(int32_t, int32_t, char*, size_t), int32_t a, int32_t b) {
    char buffer[64] = {};
    (Manager().*get)(a, b, buffer, sizeof(buffer));
    return buffer;
  }

  // Members of this class are destroyed before the inherited controller, which is why TearDown
  // resets the controller while the model and notifier still exist.
  CSynthModel model;
  RecordingNotifier notifier;
};

TEST_F(CcMapManagerTest, StartsWithTheNormalMapHostAutomationAndPartOneVolume) {
  EXPECT_EQ(Manager().GetOutputMode(), 2);
  EXPECT_EQ(Manager().GetHostParamId(0), kVolume1);
  // In the normal map channel n controls part n, both counted from 0, and controller 7 is the
  // volume.
  EXPECT_EQ(Map().Get(3, 7), PartParam(7, 3));
  EXPECT_EQ(Map().m_learn.load(), 0u);
  EXPECT_EQ(Map().m_bankMode.load(), 0u);
}

TEST_F(CcMapManagerTest, EchoInModeOneSendsTheBoundControllerOnlyForReportingSets) {
  Manager().SetOutputMode(1);
  EXPECT_EQ(model.SetParam(kVolume1, 90, kNotifyAll), 1);
  ASSERT_EQ(notifier.echoes.size(), 1u);
  EXPECT_EQ(notifier.echoes[0].a, 0);
  EXPECT_EQ(notifier.echoes[0].b, 7);
  EXPECT_EQ(notifier.echoes[0].c, 90);
  EXPECT_TRUE(listener.HeardParam(kVolume1));
  // From a mapped controller or the host: broadcast only, nothing goes back.
  model.SetParam(kVolume1, 91, kNotifyBroadcastOnly);
  EXPECT_EQ(notifier.echoes.size(), 1u);
  // Pan converts to the centred controller value.
  model.SetParam(PartParam(8, 4), -63, kNotifyAll);
  ASSERT_EQ(notifier.echoes.size(), 2u);
  EXPECT_EQ(notifier.echoes[1].a, 4);
  EXPECT_EQ(notifier.echoes[1].b, 10);
  EXPECT_EQ(notifier.echoes[1].c, 1);
  EXPECT_TRUE(notifier.automation.empty());
}

TEST_F(CcMapManagerTest, LogicMapEchoesAnEffectOnChannelZeroOnly) {
  Manager().LoadPresetMap(2);
  Manager().SetOutputMode(1);
  // The effect belongs to no part; its one echo goes out on channel 0 with the controller this
  // preset binds, 12.
  Manager().ReportParamChange(kReverbPreset, 7);
  ASSERT_EQ(notifier.echoes.size(), 1u);
  EXPECT_EQ(notifier.echoes[0].a, 0);
  EXPECT_EQ(notifier.echoes[0].b, 12);
  EXPECT_EQ(notifier.echoes[0].c, 7);
  // An unbound parameter sends nothing.
  Manager().ReportParamChange(PartParam(11, 0), 3);
  EXPECT_EQ(notifier.echoes.size(), 1u);
}

TEST_F(CcMapManagerTest, AnEchoIsAlwaysAValidDataByte) {
  Manager().SetOutputMode(1);
  // The normal binding is not relied on here: controller 40 on channel 0 is bound for the test, so
  // both reports have somewhere to go.
  Map().Assign(MakeParamId(kGroupSystem, 2), 0, 40);
  // The key shift reports even a value it ignored; the controller byte stays in range.
  Manager().ReportParamChange(MakeParamId(kGroupSystem, 2), 1000);
  Manager().ReportParamChange(MakeParamId(kGroupSystem, 2), -1000);
  ASSERT_EQ(notifier.echoes.size(), 2u);
  EXPECT_EQ(notifier.echoes[0].c, 127);
  EXPECT_EQ(notifier.echoes[1].c, 0);
}

TEST_F(CcMapManagerTest, AutomationInModeTwoReportsTheBoundHostParameter) {
  EXPECT_EQ(model.SetParam(kVolume1, 64, kNotifyAll), 1);
  ASSERT_EQ(notifier.automation.size(), 1u);
  EXPECT_EQ(notifier.automation[0].a, 0);
  // The host value of a volume is the value over 128, so 64 becomes 0.5.
  EXPECT_FLOAT_EQ(notifier.automation[0].value, 0.5f);
  model.SetParam(PartParam(7, 1), 64, kNotifyAll);  // not bound to the host
  EXPECT_EQ(notifier.automation.size(), 1u);
  Manager().SetOutputMode(0);
  model.SetParam(kVolume1, 65, kNotifyAll);
  EXPECT_EQ(notifier.automation.size(), 1u);
  EXPECT_TRUE(notifier.echoes.empty());
}

TEST_F(CcMapManagerTest, TheHostValueSetsTheBoundParameterOnlyInModeTwo) {
  listener.params.clear();
  // 1.0 would stand for 128, beyond the range, so the volume stops at 127 and reads back as 127 /
  // 128 rather than 1.0.
  Manager().SetHostParamValue(0, 1.0f);
  EXPECT_EQ(Part(0).GetParams().GetVolume(), 127);
  EXPECT_TRUE(listener.HeardParam(kVolume1));
  EXPECT_TRUE(notifier.automation.empty()) << "a host change is not reported back";
  EXPECT_FLOAT_EQ(Manager().GetHostParamValue(0), 127.0f / 128.0f);
  Manager().SetOutputMode(1);
  // In mode 1 the host value is dropped, so the volume keeps the 127 set before.
  Manager().SetHostParamValue(0, 0.0f);
  EXPECT_EQ(Part(0).GetParams().GetVolume(), 127);
  // Index 1 has no slot behind it and reads as 0.
  EXPECT_FLOAT_EQ(Manager().GetHostParamValue(1), 0.0f);
}

TEST_F(CcMapManagerTest, AssigningTheBoundHostParameterAgainUnbindsIt) {
  // SetUp leaves the slot bound to this volume, so the same assignment acts as a toggle and clears
  // it.
  EXPECT_EQ(model.SetHostParamId(kVolume1, 0), 1);
  EXPECT_EQ(Manager().GetHostParamId(0), kParamNone);
  EXPECT_FLOAT_EQ(Manager().GetHostParamValue(0), 0.0f);
  // A value of 0.25 would have set the volume to 32; the 100 expected next shows that it went
  // nowhere.
  Manager().SetHostParamValue(0, 0.25f);  // dropped
  EXPECT_EQ(Part(0).GetParams().GetVolume(), 100);
  // The canonical form drops the fields a group does not use.
  EXPECT_EQ(model.SetHostParamId(0x040100FF, 0), 1);
  EXPECT_EQ(Manager().GetHostParamId(0), 0x04010000u);
  // The search reduces its argument to the canonical form too, so an id with other low bytes still
  // finds the slot.
  EXPECT_EQ(model.FindHostParamIndex(0x04010305), 0);
  EXPECT_EQ(model.SetHostParamId(kVolume1, 1), 0);
  EXPECT_EQ(Manager().GetHostParamId(0), 0x04010000u);
}

TEST_F(CcMapManagerTest, AnEditorCommandOrEmptyIdentifierIsNeverTakenForMasterVolume) {
  CHostParamSlots& slots = Manager().GetHostSlots();
  // A refused id returns 0 and leaves the earlier binding in place, unlike a repeated one, which
  // clears it.
  EXPECT_EQ(slots.Assign(kParamNone, 0), 0);
  EXPECT_EQ(slots.Assign(0x08020000, 0), 0);
  EXPECT_EQ(slots.GetParamId(0), kVolume1);
  // The slot is bound to system parameter 0 before the searches, so a lookup that turned an
  // unusable id into that parameter would show up as a match.
  slots.Assign(MakeParamId(kGroupSystem, 0), 0);
  EXPECT_EQ(slots.FindSlot(MakeParamId(kGroupSystem, 0)), 0);
  EXPECT_EQ(slots.FindSlot(kParamNone), -1);
  EXPECT_EQ(slots.FindSlot(0x08040000), -1);
}

TEST_F(CcMapManagerTest, AssignControllerMovesBindsAndUnbinds) {
  const ParamId volume3 = PartParam(7, 2);
  // A parameter sits at one position at most: binding volume 3 to channel 5, controller 20 takes
  // it away from channel 2, controller 7.
  EXPECT_EQ(model.AssignController(volume3, 5, 20), 1);
  EXPECT_EQ(Map().Get(2, 7), kParamNone);
  EXPECT_EQ(Map().Get(5, 20), volume3);
  // Controllers 0 and 32, controllers from 120 up and channels from 16 up cannot be bound. The
  // call still returns 1, but the existing binding must survive it.
  const int32_t invalid[][2] = {{0, 32}, {0, 0}, {0, 120}, {16, 5}};
  for (const auto& p : invalid) {
    EXPECT_EQ(model.AssignController(volume3, p[0], p[1]), 1);
    EXPECT_EQ(Map().Get(5, 20), volume3) << p[0] << " " << p[1];
  }
  // Channel -1 unbinds. The second such call returns 0 because there is nothing left to remove.
  EXPECT_EQ(model.AssignController(volume3, -1, 0), 1);
  EXPECT_EQ(Map().Get(5, 20), kParamNone);
  EXPECT_EQ(model.AssignController(volume3, -1, 0), 0);
  // The canonical form is what is bound: the key field of a part parameter goes.
  model.AssignController(0x010702AA, 1, 50);
  EXPECT_EQ(Map().Get(1, 50), volume3);
  int32_t channel = -1;
  int32_t controller = -1;
  EXPECT_EQ(model.FindControllerOfParam(0x010702AA, &channel, &controller), 1);
  EXPECT_EQ(channel, 1);
  EXPECT_EQ(controller, 50);
}

TEST_F(CcMapManagerTest, AssignToAllPartsNeedsAPartGroupAndAValidController) {
  // Preset 0 is the empty map, so the scan below proves that none of the three refused calls wrote
  // a single entry.
  Manager().LoadPresetMap(0);
  EXPECT_EQ(model.AssignControllerAllParts(PartParam(7, 9), 32), 0);
  EXPECT_EQ(model.AssignControllerAllParts(MakeParamId(kGroupSystem, 0), 7), 0);
  EXPECT_EQ(model.AssignControllerAllParts(PartParam(7, 9), 120), 0);
  for (int32_t i = 0; i < CCcMap::kEntryCount; ++i) ASSERT_EQ(Map().GetRaw(i), kParamNone);
  // The part in the id does not matter: part 9 is passed, yet channel n receives part n for all 16
  // channels.
  EXPECT_EQ(model.AssignControllerAllParts(PartParam(7, 9), 7), 1);
  for (uint32_t n = 0; n < 16; ++n) EXPECT_EQ(Map().Get(static_cast<int32_t>(n), 7), PartParam(7, n));
  EXPECT_EQ(model.AssignControllerAllParts(MakeParamId(kGroupScaleTune, 4), 70), 1);
  EXPECT_EQ(Map().Get(15, 70), MakeParamId(kGroupScaleTune, 4, 15));
  // Controller -1 removes the parameter from every part, whichever part the id names.
  EXPECT_EQ(model.AssignControllerAllParts(PartParam(7, 0), -1), 1);
  EXPECT_EQ(Map().Get(6, 7), kParamNone);
  EXPECT_EQ(model.AssignControllerAllParts(PartParam(7, 0), -1), 0) << "nothing was bound any more";
}

TEST_F(CcMapManagerTest, NamesOfControllersAndTheHostParameter) {
  EXPECT_EQ(Text(&CCcMapManager::GetControllerName, 0, 64), "Hold 1");
  // Controller 2 has neither a binding nor a name to show here, so the placeholder appears.
  EXPECT_EQ(Text(&CCcMapManager::GetControllerName, 0, 2), "----------");
  EXPECT_EQ(Text(&CCcMapManager::GetControllerName, 3, 101), "RPN MSB");
  char buffer[64] = {};
  // The return value counts characters without the terminator: "Hold 1" has 6.
  EXPECT_EQ(CCcMapManager::GetStandardControllerName(64, buffer, sizeof(buffer)), 6);
  const int32_t length = Manager().GetHostParamLabel(0, buffer, sizeof(buffer));
  EXPECT_EQ(std::string(buffer).substr(0, 5), " 0 : ");
  EXPECT_EQ(length, static_cast<int32_t>(std::string(buffer).size()));
  // A small buffer is never overrun.
  char tiny[4] = {'x', 'x', 'x', 'x'};
  // A size of 3 leaves room for two characters and the terminator.
  EXPECT_EQ(CCcMapManager::GetStandardControllerName(11, tiny, 3), 2);
  EXPECT_EQ(std::string(tiny), "Ex");
}

TEST_F(CcMapManagerTest, TheListingHasSixHeadLinesAndOneLinePerPosition) {
  std::vector<uint8_t> listing;
  const int32_t length = model.WriteCcMapListing(listing);
  ASSERT_EQ(length, static_cast<int32_t>(listing.size()));
  ASSERT_EQ(listing.back(), 0);
  const std::string text(reinterpret_cast<const char*>(listing.data()));
  // The reported length includes the terminating zero byte, which the string built from the
  // listing does not.
  EXPECT_EQ(static_cast<size_t>(length), text.size() + 1);
  EXPECT_EQ(text.rfind("# Control Change Map\n# \n\n\nCh  CC#  Parameter\n\n", 0), 0u);
  // Controllers 0 to 119 without 0 and 32 make 118 lines per channel, so 6 + 16 * 118 = 1894 line
  // ends are expected.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6 + 16 * 118);
  EXPECT_NE(text.find("\n 1   64  Hold 1\n"), std::string::npos);
  EXPECT_NE(text.find("\n16  119  ----------\n"), std::string::npos);
  // The controller column is three characters wide, so these spaced patterns would match a line
  // for controller 32 or 0 but no other number.
  EXPECT_EQ(text.find("  32  "), std::string::npos);
  EXPECT_EQ(text.find("   0  "), std::string::npos);
}

TEST_F(CcMapManagerTest, TheManagerBlockKeepsTheModeWhenItsByteIsOutOfRange) {
  Manager().SetOutputMode(1);
  Manager().LoadPresetMap(2);
  Manager().GetHostSlots().Assign(MakeParamId(kGroupChorus, 2), 0);
  std::vector<uint8_t> block(CCcMapManager::kBlockSize);
  // The block is the mode in byte 0, the 7681-byte map image in bytes 1 to 7681 and the host slot
  // in the last four. The image is 16 * 120 entries of 4 bytes plus the bank mode, which therefore
  // lands in byte 7681.
  ASSERT_EQ(Manager().Save(block.data()), 7686);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[7681], 1) << "Logic folds banks";
  EXPECT_EQ(block[7682], 0x05);  // host slot, big-endian
  EXPECT_EQ(block[7683], 0x02);

  CCcMapManager other;
  // Mode 3 is out of range. The new manager must keep its default of 2 and still take the map and
  // the slot from the block.
  block[0] = 3;
  EXPECT_EQ(other.Load(block.data(), block.size() - 1), 0);
  EXPECT_EQ(other.GetMap().Get(0, 7), PartParam(7, 0)) << "a short block changes nothing";
  EXPECT_EQ(other.Load(block.data(), block.size()), 7686);
  EXPECT_EQ(other.GetOutputMode(), 2);
  EXPECT_EQ(other.GetMap().Get(0, 12), kReverbPreset);
  EXPECT_EQ(other.GetHostParamId(0), MakeParamId(kGroupChorus, 2));
  block[0] = 0;
  other.Load(block.data(), block.size());
  EXPECT_EQ(other.GetOutputMode(), 0);
  // A stored editor command is never bound to the host parameter.
  block[7682] = 0x08;
  block[7683] = 0x16;
  other.Load(block.data(), block.size());
  EXPECT_EQ(other.GetHostParamId(0), kParamNone);
}

TEST_F(CcMapManagerTest, AssignableParametersFollowTheTable) {
  // Many ids in the two lists are neighbours, such as 0x030B0000 and 0x030C0000, so they pin the
  // edges of the assignable ranges. A new assignable parameter may need to move from one list to
  // the other.
  const ParamId yes[] = {0x00000000, 0x00060000, 0x01070000, 0x01250F00, 0x012C0000, 0x01320000,
                         0x02010000, 0x02080000, 0x030B0000, 0x04000000, 0x04040000, 0x04120000,
                         0x05000000, 0x05050000, 0x05140000, 0x06010000, 0x07030000};
  const ParamId no[] = {0x00030000, 0x00070000, 0x01000000, 0x01060000, 0x01260000, 0x01330000, 0x01350000,
                        0x01360000, 0x01370000, 0x02000000, 0x02070000, 0x030C0000, 0x04030000, 0x05040000,
                        0x06020000, 0x07040000, 0x08000000, 0x0E020000, kParamNone};
  for (ParamId id : yes) EXPECT_EQ(CCcMapManager::IsAssignableParam(id), 1) << std::hex << id;
  for (ParamId id : no) EXPECT_EQ(CCcMapManager::IsAssignableParam(id), 0) << std::hex << id;
}

// The host parameter carries a value of every parameter it can be bound to;
// one it cannot carry (a tone step) is never bound, not even from a file.
TEST_F(CcMapManagerTest, TheHostParameterBindsOnlyWhatItCanCarry) {
  // Sweeps 16 groups of 64 numbers, so a parameter made assignable without a host conversion in
  // that range fails here.
  for (uint32_t group = 0; group < 16; ++group) {
    for (uint32_t n = 0; n < 64; ++n) {
      const ParamId id = MakeParamId(group, n);
      if (CCcMapManager::IsAssignableParam(id) == 0) continue;
      EXPECT_TRUE(HasHostConversion(id)) << std::hex << id;
    }
  }
  CHostParamSlots& slots = Manager().GetHostSlots();
  // Number 53 is 0x35, the same id as in the stored bytes below. Assign refuses it and keeps the
  // volume, whereas Load has no earlier binding to honour and leaves the slot empty.
  EXPECT_EQ(slots.Assign(PartParam(53, 0), 0), 0);
  EXPECT_EQ(slots.GetParamId(0), kVolume1);
  const uint8_t stored[4] = {0x01, 0x35, 0x00, 0x00};
  slots.Load(stored);
  EXPECT_EQ(slots.GetParamId(0), kParamNone);
}

// Host values reach each bound parameter's whole range, both ways.
TEST_F(CcMapManagerTest, TheHostValueReachesTheWholeRangeOfTheBoundParameter) {
  struct Case {
    ParamId id;
    float host;
    int32_t value;
  } const cases[] = {
      {PartParam(8, 0), 0.0f, -63}, {PartParam(8, 0), 1.0f, 63}, {PartParam(45, 0), 0.0f, -63},
      {PartParam(44, 0), 1.0f, 1},  {PartParam(44, 0), 0.0f, 0}, {PartParam(49, 0), 0.0f, -10},
      {PartParam(50, 0), 1.0f, 2},  {PartParam(50, 0), 0.0f, 1},
  };
  CPatch stereo;  // stereo applies to a tone with a two-wave partial
  stereo.Partial(0).SetWaveNumber1(1);
  stereo.Partial(0).SetWaveNumber2(2);
  Part(0).SelectTone(&stereo, nullptr, nullptr);
  for (const Case& c : cases) {
    // The slot goes back to its default before each case, because consecutive cases use the same
    // id and assigning a bound id again would unbind it.
    Manager().GetHostSlots().SetDefaults();
    ASSERT_EQ(model.SetHostParamId(c.id, 0), 1) << std::hex << c.id;
    Manager().SetHostParamValue(0, c.host);
    EXPECT_EQ(model.GetParam(c.id), c.value) << std::hex << c.id << " " << c.host;
    int32_t back = 0;
    float host = Manager().GetHostParamValue(0);
    // Converts the host value read back into the parameter's own units, so the round trip is
    // compared there and not as a float.
    ConvertParamHostValue(c.id, &back, &host, 1);
    EXPECT_EQ(back, c.value) << std::hex << c.id << " " << c.host;
  }
}

TEST_F(CcMapManagerTest, LearningIsNeverStoredAndAMapFileIsExactlyOneImage) {
  model.StartControllerLearn();
  EXPECT_EQ(Map().m_learn.load(), 1u);
  std::vector<uint8_t> image;
  // The image is saved while learning is on. Loading it afterwards must leave the running learn
  // state as it was.
  ASSERT_EQ(model.SaveCcMapFile(image), 7681);
  EXPECT_EQ(model.LoadCcMapFile(image.data(), image.size()), 7681);
  EXPECT_EQ(Map().m_learn.load(), 1u);
  // A map file is exactly one image.
  model.LoadPresetCcMap(0);
  image.push_back(0);
  EXPECT_EQ(model.LoadCcMapFile(image.data(), image.size()), 0);
  // The image is now 7682 bytes long, so this passes 7680, one byte short.
  EXPECT_EQ(model.LoadCcMapFile(image.data(), image.size() - 2), 0);
  EXPECT_EQ(Map().Get(0, 7), kParamNone);
  model.StopControllerLearn();
  EXPECT_EQ(Map().m_learn.load(), 0u);
}

TEST_F(CcMapManagerTest, AMappedControllerReachesThePartThroughTheModel) {
  // Status 0xB2 is a control change on channel 2 counted from 0, which the normal map takes to
  // part 2.
  controller->GetRouter()->ReceiveShortMessage(0xB2, 7, 33);
  EXPECT_EQ(Part(2).GetParams().GetVolume(), 33);
  // Controller value 0 lies 64 below the centre, but pan ends at -63.
  controller->GetRouter()->ReceiveShortMessage(0xB2, 10, 0);
  EXPECT_EQ(Part(2).GetParams().GetPan(), -63);
  controller->GetRouter()->ReceiveShortMessage(0xB5, 91, 127);
  controller->GetRouter()->ReceiveShortMessage(0xB5, 93, 12);
  EXPECT_EQ(Part(5).GetParams().GetReverbSend(), 127);
  EXPECT_EQ(Part(5).GetParams().GetChorusSend(), 12);
  EXPECT_TRUE(listener.HeardParam(PartParam(7, 2)));
  EXPECT_TRUE(notifier.automation.empty());
  EXPECT_TRUE(notifier.echoes.empty());
  // Setting the value is not enough: the part must also be marked so that its level or pan is
  // known to have changed.
  EXPECT_NE(Part(2).GetDirtyBits() & (kDirtyLevel | kDirtyPan), 0u);
}

}  // namespace
