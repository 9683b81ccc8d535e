/*
 * Sends RPN and NRPN messages to part 0 and checks the part's record, the master tune and what the
 * listener heard. The last argument tells which data half a message carries, 1 for the MSB and 0
 * for the LSB. State persists between the cases of a loop, so loops reset whatever their
 * expectations depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "common/ParamId.h"
#include "controller/Part.h"
#include "controller/SynthController.h"
#include "tests/controller/ControllerFixture.h"

namespace {

class PartRpnHandlerTest : public ControllerFixture {};

TEST_F(PartRpnHandlerTest, ScaleTuneNrpnAcceptsNotes0To11Only) {
  // The low part of the number is the note and the data is centred on 64, so 84 means +20 for note
  // 4.
  Part(0).OnNrpn(88, 0x30 + 4, 64 + 20, 1);
  EXPECT_EQ(Part(0).GetParams().GetScaleTune(4), 20);
  EXPECT_TRUE(listener.HeardParam(MakeParamId(kGroupScaleTune, 4, 0)));
  const size_t heard = listener.params.size();
  // 0x3C would be note 12, one past the last; it must not reach listeners either.
  Part(0).OnNrpn(88, 0x3C, 100, 1);
  EXPECT_EQ(listener.params.size(), heard);
}

// Each half of NRPN 88/0x71 completes the master tune in force.
TEST_F(PartRpnHandlerTest, MasterTuneNrpnHalvesCompleteTheTuningInForce) {
  struct Step {
    int value, isMsb;
  };
  // A lone LSB joins the centre's MSB, 64 * 128 = 8192. A later MSB keeps the LSB already sent, as
  // 0x60 does with 0x10.
  struct Case {
    std::vector<Step> steps;
    int value14;
  } const cases[] = {
      {{{0x50, 1}, {0x10, 0}}, 0x50 * 128 + 0x10},
      {{{0x50, 1}, {0x10, 0}, {0x60, 1}}, 0x60 * 128 + 0x10},
      {{{0x10, 0}}, 8192 + 0x10},
      {{{0x20, 1}}, 0x20 * 128},
  };
  for (const Case& c : cases) {
    // Back to the centre, or a case would inherit the halves of the one before.
    controller->GetMaster().SetTuneCents(0.0f);
    for (const Step& s : c.steps) Part(0).OnNrpn(88, 0x71, s.value, s.isMsb);
    EXPECT_FLOAT_EQ(controller->GetMaster().GetTuneCents(), static_cast<float>((c.value14 - 8192) * 100) / 8192.0f)
        << c.value14;
    EXPECT_EQ(controller->GetMaster().GetTuneValue14(), static_cast<uint32_t>(c.value14));
  }
}

// The MSB sets the semitones as sent; the LSB adds its fine to them.
TEST_F(PartRpnHandlerTest, ModulationDepthRpnTakesSemitonesThenFine) {
  struct Case {
    int msb, lsb;
    // Fine counts in 1/128 semitone: 3 and 64 give 300 + 50 cents. An MSB of 20 counts as 12.
    float cents;
  } const cases[] = {{3, 64, 350.0f}, {0, 32, 25.0f}, {12, 0, 1200.0f}, {20, 127, 1200.0f + 99.21875f}};
  for (const Case& c : cases) {
    Part(0).OnRpn(0, 5, c.msb, 1);
    Part(0).OnRpn(0, 5, c.lsb, 0);
    const CPartParams& p = Part(0).GetParams();
    EXPECT_FLOAT_EQ(p.GetModDepthCents(), c.cents) << c.msb << "/" << c.lsb;
    EXPECT_EQ(p.GetModDepthSemitones(), std::min(c.msb, 12));
    // The fine reads back as sent, whereas setting 50 cents directly yields 63.
    EXPECT_EQ(p.GetModDepthFine(), c.lsb);
  }
}

// RPN 0, 1 and 5 and the direct bend range (the model's and the phrase
// preview's) are performance settings: they leave the modified flag alone.
TEST_F(PartRpnHandlerTest, BendRangeAndPerformanceRpnsLeaveTheRecordUnmodified) {
  struct Case {
    const char* name;
    std::function<void()> act;
    // Proves that the message took effect, so an ignored one cannot pass as leaving the flag
    // alone.
    std::function<bool()> applied;
    bool modifies;
  } const cases[] = {
      {"RPN 0", [&] { Part(0).OnRpn(0, 0, 12, 1); }, [&] { return Part(0).GetParams().GetBendRange() == 12; }, false},
      {"RPN 1", [&] { Part(0).OnRpn(0, 1, 70, 1); }, [&] { return Part(0).GetParams().GetFineTuneCentsInt() == 9; },
       false},
      {"RPN 5 MSB", [&] { Part(0).OnRpn(0, 5, 3, 1); },
       [&] { return Part(0).GetParams().GetModDepthCents() == 300.0f; }, false},
      {"RPN 5 LSB", [&] { Part(0).OnRpn(0, 5, 64, 0); },
       [&] {
         // The semitones come from the record, since an earlier case may have changed them.
         const CPartParams& p = Part(0).GetParams();
         return p.GetModDepthCents() == static_cast<float>(p.GetModDepthSemitones() * 100) + 50.0f;
       },
       false},
      {"direct", [&] { Part(0).SetBendRangeDirect(7); }, [&] { return Part(0).GetParams().GetBendRange() == 7; },
       false},
      {"RPN 2", [&] { Part(0).OnRpn(0, 2, 64 + 3, 1); }, [&] { return Part(0).GetParams().GetCoarseTune() == 3; },
       true},
  };
  const uint32_t modified = MakeParamId(kGroupPart, 39, 0);
  for (const Case& c : cases) {
    // The flag must be down for a rise to be visible, and the list is cleared afterwards because
    // lowering the flag can itself be announced.
    Part(0).GetParams().SetModified(0);
    listener.params.clear();
    c.act();
    EXPECT_TRUE(c.applied()) << c.name;
    EXPECT_EQ(Part(0).GetParams().GetModified(), c.modifies ? 1u : 0u) << c.name;
    EXPECT_EQ(listener.HeardParam(modified), c.modifies) << c.name;
  }
}

TEST_F(PartRpnHandlerTest, RpnBendRangeAndCoarseTuneUpdateTheRecord) {
  // Too wide a bend range is clamped to 24, while the coarse tune below ignores a bad value and
  // keeps 5.
  Part(0).OnRpn(0, 0, 30, 1);
  EXPECT_EQ(Part(0).GetParams().GetBendRange(), 24);
  Part(0).OnRpn(0, 2, 64 + 5, 1);
  EXPECT_EQ(Part(0).GetParams().GetCoarseTune(), 5);
  Part(0).OnRpn(0, 2, 127, 1);  // +63 is outside -48..+48
  EXPECT_EQ(Part(0).GetParams().GetCoarseTune(), 5);
}

}  // namespace
