/*
 * Drives MIDI messages through a router into sixteen channels and compares what a listening part
 * hears, as text and in order. Send puts channel 3 into the status byte, the channel updates its
 * state and calls its listeners, and PartProbe records the calls. Take hands the list over and
 * leaves it empty, so a check sees just what arrived since the one before. Learned controllers are
 * reported by another route, the controller's listener registry. The last tests use the channel
 * state alone.
 */
#include "controller/MidiChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/MidiRouter.h"
#include "controller/SynthController.h"

namespace {

// Writes every MIDI call it hears as a short text.
struct PartProbe : IMidiListener {
  std::vector<std::string> calls;
  void Add(std::string s) { calls.push_back(std::move(s)); }
  static std::string N(int32_t v) { return std::to_string(v); }
  void OnNoteOn(int32_t k, int32_t v) override { Add("on " + N(k) + " " + N(v)); }
  void OnNoteOff(int32_t k, int32_t v) override { Add("off " + N(k) + " " + N(v)); }
  void OnProgramChange(int32_t p) override { Add("pc " + N(p)); }
  void OnControlChange(int32_t c, int32_t v) override { Add("cc " + N(c) + " " + N(v)); }
  // The last number tells the two data entry controllers apart: 1 for controller 6, 0 for
  // controller 38. "rpn 0 0 12 1" is thus RPN 0/0 receiving 12 from controller 6.
  void OnRpn(int32_t m, int32_t l, int32_t v, int32_t msb) override {
    Add("rpn " + N(m) + " " + N(l) + " " + N(v) + " " + N(msb));
  }
  void OnNrpn(int32_t m, int32_t l, int32_t v, int32_t msb) override {
    Add("nrpn " + N(m) + " " + N(l) + " " + N(v) + " " + N(msb));
  }
  void OnPitchBend(int32_t v) override { Add("bend " + N(v)); }
  void OnChannelPressure(int32_t v) override { Add("press " + N(v)); }
};

struct LearnProbe : IMidiListener {
  std::vector<std::string> calls;
  void OnControlChangeLearn(int32_t ch, int32_t c) override {
    calls.push_back("learn " + std::to_string(ch) + " " + std::to_string(c));
  }
};

// Sixteen channels behind a router, one part listening on channel 3.
struct ChannelFixture : ::testing::Test {
  CSynthController controller;
  CMidiChannel channels[16];
  CMidiRouter router;
  PartProbe part;
  LearnProbe learner;
  static constexpr uint32_t kCh = 3;

  void SetUp() override {
    // These cases are about the channel itself: no controller is bound.
    controller.GetCcMap().Clear();
    router.Init(&controller, channels);
    router.InitChannels(&controller);
    router.AttachListener(&part, kCh);
    controller.GetListenerRegistry().Subscribe(&learner);
  }
  // Members are destroyed in reverse order, so the probes would go before the router and the
  // controller they are registered with. They are taken out first.
  void TearDown() override {
    router.DetachListener(&part);
    controller.GetListenerRegistry().Unsubscribe(&learner);
  }
  // The status passed in must have its low four bits clear, as the channel is put there by OR:
  // 0x90 becomes 0x93.
  void Send(uint32_t status, uint32_t d1, uint32_t d2 = 0) { router.ReceiveShortMessage(status | kCh, d1, d2); }
  void Cc(uint32_t c, uint32_t v) { Send(0xB0, c, v); }
  CMidiChannel& Ch() { return channels[kCh]; }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(part.calls);
    return out;
  }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(ChannelFixture, ChannelMessagesBecomeListenerCalls) {
  Send(0x90, 60, 100);
  Send(0x90, 60, 0);  // velocity 0 is a note-off with velocity 64
  Send(0xC0, 5);
  Send(0xD0, 33);
  // The second data byte is the high half of the bend: 127 x 128 + 127 = 16383, and 0x40 alone
  // gives 64 x 128 = 8192, the centre.
  Send(0xE0, 0x7F, 0x7F);
  Send(0xE0, 0, 0x40);
  Send(0xA0, 60, 10);  // polyphonic key pressure: ignored
  EXPECT_EQ((Calls{"on 60 100", "off 60 64", "pc 5", "press 33", "bend 16383", "bend 8192"}), Take());
}

TEST_F(ChannelFixture, NoteOffsReachPartsOnlyForUnmatchedNoteOns) {
  // Key 61 was never on, so its note-off is dropped. Key 62 is counted up twice, which lets two
  // note-offs through; the third finds the count at 0 and must not take it below.
  Send(0x80, 61, 40);
  Send(0x90, 62, 90);
  Send(0x90, 62, 91);
  Send(0x80, 62, 10);
  Send(0x80, 62, 11);
  Send(0x80, 62, 12);
  EXPECT_EQ((Calls{"on 62 90", "on 62 91", "off 62 10", "off 62 11"}), Take());
  EXPECT_EQ(0, Ch().GetChannelState().GetNoteCount(62));
}

// Data bytes above 127 are not MIDI and would index key, controller and
// program tables: the whole message is dropped where it is parsed.
TEST_F(ChannelFixture, DataBytesAbove127AreRejected) {
  Send(0x90, 200, 100);
  Send(0x90, 60, 128);
  Send(0x80, 255, 0);
  Send(0xB0, 130, 1);
  // Masking to seven bits would turn 0x1FF into a valid 127; the full value has to be tested.
  Send(0xB0, 7, 0x1FF);
  Send(0xC0, 128);
  Send(0xE0, 0, 255);
  EXPECT_TRUE(Take().empty());
  // A rejected message leaves the activity flag alone, unlike key pressure, which is ignored but
  // still counts as activity.
  EXPECT_EQ(0, Ch().TakeActivity());
  Send(0xC0, 1, 0xFF);  // a program change does not carry a second byte
  EXPECT_EQ((Calls{"pc 1"}), Take());
}

TEST_F(ChannelFixture, ActivityFlagIsSetByEveryMessageThatReachesTheChannel) {
  // Routing uses just the low four bits, even for a status that is no channel message: 0x7F goes
  // to channel 15 and 0xF8 to channel 8.
  router.ReceiveShortMessage(0x7F, 0, 0);  // below 0x80: reaches channel 15, ignored
  EXPECT_EQ(1, channels[15].TakeActivity());
  EXPECT_EQ(0, channels[15].TakeActivity());
  Send(0xA0, 1, 2);
  EXPECT_EQ(1, Ch().TakeActivity());
  router.ReceiveShortMessage(0xF8, 0, 0);
  EXPECT_EQ(1, channels[8].TakeActivity());
  EXPECT_TRUE(Take().empty());
}

TEST_F(ChannelFixture, ControllersAreStoredAndPassedOn) {
  Cc(7, 90);
  Cc(0, 1);
  Cc(32, 2);
  Cc(121, 0);
  EXPECT_EQ((Calls{"cc 7 90", "cc 0 1", "cc 32 2", "cc 121 0"}), Take());
  // Both values are read after controller 121 went through, so that message does not reset them in
  // the stored state.
  EXPECT_EQ(90, Ch().GetChannelState().GetControllerValue(7));
  EXPECT_EQ(2, Ch().GetChannelState().GetControllerValue(32));
}

TEST_F(ChannelFixture, BankModeOneFoldsControllerZero) {
  controller.GetCcMap().m_bankMode = 1;
  // One controller 0 value is split into a bank pair: 9 becomes 1 and 2, 3 becomes 0 and 3. The
  // value 14 and the separate controller 32 produce no call.
  Cc(0, 9);
  Cc(0, 3);
  Cc(0, 14);
  Cc(32, 5);
  EXPECT_EQ((Calls{"cc 0 1", "cc 32 2", "cc 0 0", "cc 32 3"}), Take());
}

TEST_F(ChannelFixture, RpnDataEntryKeepsTheNumbersSelected) {
  // Selecting a number makes no call by itself, and data entry leaves the selection in place, so
  // controller 38 still applies to RPN 0/0.
  Cc(101, 0);
  Cc(100, 0);
  Cc(6, 12);
  Cc(38, 5);
  EXPECT_EQ((Calls{"rpn 0 0 12 1", "rpn 0 0 5 0"}), Take());
}

TEST_F(ChannelFixture, NrpnDataEntryAndTheFallThroughOfANullRpn) {
  Cc(99, 88);
  Cc(98, 64);
  Cc(6, 1);
  // 127/127 deselects the RPN but not the NRPN chosen earlier, so the next data entry goes to NRPN
  // 88/64 again.
  Cc(101, 127);
  Cc(100, 127);
  Cc(6, 2);
  Cc(101, 1);  // an RPN whose MSB is not 0 also falls through
  Cc(100, 0);
  Cc(38, 3);
  EXPECT_EQ((Calls{"nrpn 88 64 1 1", "nrpn 88 64 2 1", "nrpn 88 64 3 0"}), Take());
  // With both selections forgotten, data entry has no target and is not passed on.
  Ch().ResetRpnNrpn();
  Cc(6, 4);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ChannelFixture, LearningDivertsControllersButNotBankSelect) {
  controller.GetCcMap().m_learn = 1;
  Cc(7, 50);
  Cc(0, 1);
  Cc(32, 0);
  Cc(121, 0);
  EXPECT_EQ((Calls{"cc 0 1", "cc 32 0", "cc 121 0"}), Take());
  EXPECT_EQ((std::vector<std::string>{"learn 3 7"}), learner.calls);
  // A learned controller is not stored either: 127 is the reset value, not the 50 just sent.
  EXPECT_EQ(127, Ch().GetChannelState().GetControllerValue(7));
}

TEST_F(ChannelFixture, AMappedControllerNeverReachesTheParts) {
  // The map holds one row of kControllers entries per channel. SetUp cleared it, so controller 10
  // has no entry and still reaches the part.
  controller.GetCcMap().m_entries[kCh * CCcMap::kControllers + 7] = 0x01010300;
  Cc(7, 20);
  Cc(10, 20);
  EXPECT_EQ((Calls{"cc 10 20"}), Take());
  EXPECT_EQ(127, Ch().GetChannelState().GetControllerValue(7));
}

TEST_F(ChannelFixture, ProgramChangeOnAChannelNobodyReceivesReachesNobodyWithoutAFreePart) {
  Send(0xC0, 9);
  router.ReceiveShortMessage(0xC5, 9, 0);
  EXPECT_EQ((Calls{"pc 9"}), Take());
  // The part on channel 3 is not moved over to receive the message.
  EXPECT_EQ(0, channels[5].GetRegistry().GetCount());
}

TEST_F(ChannelFixture, RouterKeepsAListenerOnOneChannel) {
  EXPECT_EQ(0, router.FindUnusedChannel());
  for (int i = 0; i < 16; ++i) {
    if (i != static_cast<int>(kCh)) router.AttachListener(&learner, i);
  }
  // Attaching moves a listener instead of adding it twice: after this call channel 15 is empty
  // again and channel 0 holds it.
  router.AttachListener(&learner, 0);
  EXPECT_EQ(1, channels[0].GetRegistry().GetCount());
  EXPECT_EQ(0, channels[15].GetRegistry().GetCount());
  EXPECT_EQ(1, router.FindUnusedChannel());
  PartProbe filler[16];
  for (int i = 0; i < 16; ++i) router.AttachListener(&filler[i], i);
  EXPECT_EQ(-1, router.FindUnusedChannel());
  // The fillers are locals, so they must leave the router before the test returns.
  for (auto& f : filler) router.DetachListener(&f);
  router.DetachListener(&learner);
  EXPECT_EQ(0, router.FindUnusedChannel());
}

TEST(ChannelState, ResetValuesAndTheBendRule) {
  CChannelState s;
  s.SetBank(6);
  s.SetControllerValue(7, 3);
  s.IncrementNote(5);
  s.SetBendValue(0);
  s.Reset();
  // The bank survives a reset; notes, controllers and bend do not.
  EXPECT_EQ(6, s.GetBank());
  EXPECT_EQ(0, s.GetNoteCount(5));
  EXPECT_EQ(20, s.GetControllerValue(2));
  EXPECT_EQ(127, s.GetControllerValue(7));
  EXPECT_EQ(64, s.GetControllerValue(10));
  EXPECT_EQ(127, s.GetControllerValue(11));
  EXPECT_EQ(0, s.GetControllerValue(1));
  EXPECT_EQ(8192, s.GetBend().GetValue());
  EXPECT_EQ(200.0f, s.GetBend().GetRangeCents());
  // There are 8191 steps above the centre and 8192 below, yet both ends must reach the full range.
  // Dividing by 8192 on both sides would give 199.98 cents here.
  s.SetBendValue(16383);
  EXPECT_FLOAT_EQ(200.0f, s.GetBend().GetCurrentCents());
  s.SetBendValue(0);
  EXPECT_FLOAT_EQ(-200.0f, s.GetBend().GetCurrentCents());
  // 12 semitones and 64/128 of another make 1250 cents. The current bend has to follow at once,
  // without a new bend message.
  s.SetBendRange(12, 64);
  EXPECT_FLOAT_EQ(1250.0f, s.GetBend().GetRangeCents());
  EXPECT_FLOAT_EQ(-1250.0f, s.GetBend().GetCurrentCents());
  s.IncrementNote(300);  // out of the key range: nothing
  EXPECT_EQ(0, s.GetNoteCount(300));
}

TEST(ChannelState, NoteCountersWrapAtEightBits) {
  CChannelState s;
  for (int i = 0; i < 256; ++i) s.IncrementNote(60);
  // The count is one byte, so 256 note-ons read the same as none.
  EXPECT_EQ(0, s.GetNoteCount(60));
  s.IncrementNote(61);
  s.ClearNoteCounters();
  EXPECT_EQ(0, s.GetNoteCount(61));
}
