/*
 * Checks that a system reset returns parts, voices and master settings to their start state and is
 * announced once. The reset is reached by a direct call, by a SysEx message through the router and
 * by an NRPN on a part. The fixture's listener records what is announced, and the tests count
 * kParamEverythingChanged in it. Resetting a single voice is covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/ParamId.h"
#include "controller/SynthController.h"
#include "tests/controller/ControllerFixture.h"

namespace {

class ControllerResetTest : public ControllerFixture {
 protected:
  int EverythingChangedCount() const {
    return static_cast<int>(std::count(listener.params.begin(), listener.params.end(), kParamEverythingChanged));
  }
  void SendSysEx(std::vector<uint8_t> message) {
    controller->GetRouter()->ReceiveSysEx(static_cast<uint32_t>(message.size()), message.data());
  }
};

TEST_F(ControllerResetTest, ResetAllSilencesEveryPartKeepsToneRemainAndAnnouncesOnce) {
  // The fixture starts with 0, so a 1 after the reset can only be the kept value.
  controller->GetMaster().SetToneRemain(1);
  controller->GetMaster().SetVolume(20);
  Part(3).SetReceiveChannel(7);
  Part(0).OnNoteOn(60, 100);
  Part(3).OnNoteOn(62, 100);
  controller->ResetAll();
  EXPECT_EQ(controller->GetMaster().GetToneRemain(), 1u);
  EXPECT_EQ(controller->GetMaster().GetVolume(), 100u);
  EXPECT_EQ(Part(0).GetSounding().GetCount(), 0);
  EXPECT_EQ(Part(3).GetSounding().GetCount(), 0);
  EXPECT_EQ(Part(3).GetParams().GetReceiveChannel(), 3u);
  EXPECT_EQ(Idle(), CSynthController::kVoiceCount);
  EXPECT_EQ(EverythingChangedCount(), 1);
}

TEST_F(ControllerResetTest, TheDataSetMessageToTheResetAddressResetsOnce) {
  // The last byte before 0xF7 is a checksum over address and data: 0x7F + 0x00 + 0x01 = 0x80, a
  // multiple of 128.
  SendSysEx({0xF0, 0x7D, 0x10, 0x00, 0x6A, 0x12, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7});
  EXPECT_EQ(EverythingChangedCount(), 1);
  // Another address, another model or another command does nothing.
  SendSysEx({0xF0, 0x7D, 0x10, 0x00, 0x6A, 0x12, 0x00, 0x00, 0x00, 0x7E, 0x00, 0x02, 0xF7});
  // The checksum is right here too (0x01 + 0x7F = 0x80), so the address alone decides.
  SendSysEx({0xF0, 0x7D, 0x10, 0x00, 0x6A, 0x12, 0x00, 0x00, 0x01, 0x00, 0x00, 0x7F, 0xF7});
  SendSysEx({0xF0, 0x7D, 0x10, 0x00, 0x6B, 0x12, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7});
  SendSysEx({0xF0, 0x7D, 0x10, 0x00, 0x6A, 0x11, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7});
  // A message cut short reads nothing beyond its end.
  SendSysEx({0xF0, 0x7D, 0x10, 0x00, 0x6A, 0x12, 0x00, 0x00, 0x00});
  EXPECT_EQ(EverythingChangedCount(), 1);
}

TEST_F(ControllerResetTest, NrpnSystemResetAndASilentGeneratorReturnTheVoiceToTheIdleHead) {
  Part(0).OnNoteOn(60, 100);
  CVoice* voice = Newest(0);
  controller->ResetVoice(voice->GetIndex());
  EXPECT_EQ(controller->GetIdleList()->GetHead(), voice);
  EXPECT_EQ(voice->GetPart(), nullptr);
  // Both indexes lie just outside 0 to kVoiceCount - 1 and must be harmless.
  controller->ResetVoice(-1);
  controller->ResetVoice(CSynthController::kVoiceCount);
  Part(0).OnNrpn(88, 0x7F, 0, 1);
  EXPECT_EQ(EverythingChangedCount(), 1);
}

}  // namespace
