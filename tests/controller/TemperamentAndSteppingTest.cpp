/*
 * Covers two features of the library model: applying a temperament to a part's twelve scale tune
 * offsets, and stepping a part to the next or previous tone. The temperament tests compare the
 * stored offsets with a table row rotated to the chosen key and shifted so that A stays at 0. The
 * stepping tests select a tone through MIDI messages, step once, and read back the bank and
 * program. Both also check what the listener hears under different notification modes.
 */
#include <gtest/gtest.h>

#include <array>

#include "LibraryModelFixture.h"
#include "controller/model/Temperaments.h"

namespace {

using Offsets = std::array<int, 12>;

class TemperamentTest : public LibraryModelFixture {
 protected:
  Offsets ScaleTune(int part) {
    Offsets out{};
    for (int n = 0; n < 12; ++n) out[n] = Params(part).GetScaleTune(n);
    return out;
  }
};

TEST_F(TemperamentTest, OffsetsFollowTheKeyAndKeepAAtZero) {
  struct Case {
    int temperament, key;
    Offsets expected;
  };
  // Note n takes degree (n - key) mod 12 of the row, minus the degree that A falls on. For
  // Werckmeister on D, A is degree 7 with value 7; C is degree 10, so 7 - 7 = 0, and D is degree
  // 0, so 11 - 7 = 4.
  const Case cases[] = {
      {1, 0, {11, 2, 3, 5, 2, 9, 0, 7, 3, 0, 7, 3}},                 // Werckmeister on C: reference row[9] = 0
      {1, 2, {0, -4, 4, -5, -4, -2, -5, 2, -7, 0, -4, -7}},          // on D: reference row[7] = 7
      {7, 0, {15, 48, 19, 31, 1, 13, 46, 17, 29, 0, 33, 3}},         // Just Minor on C
      {2, 9, {-6, -14, -2, -10, -4, -8, -10, -4, -12, 0, -10, -7}},  // Kirnberger on A: reference row[0] = 10
  };
  for (const Case& c : cases) {
    ASSERT_EQ(model.SetTemperament(2, c.temperament, c.key, kNotifyAll), 1);
    EXPECT_EQ(ScaleTune(2), c.expected) << c.temperament << "/" << c.key;
  }
}

TEST_F(TemperamentTest, EqualIsZeroOnEveryKey) {
  for (int key = 0; key < 12; ++key) {
    // An unequal temperament goes in first, so the zeros have to be written by the second call and
    // cannot be left over from the start.
    ASSERT_EQ(model.SetTemperament(0, 1, 5, kNotifyReportOnly), 1);
    ASSERT_EQ(model.SetTemperament(0, 0, key, kNotifyReportOnly), 1);
    EXPECT_EQ(ScaleTune(0), Offsets{}) << key;
  }
}

// Works on the computing function directly, without a part, for each temperament on each of the
// twelve keys.
TEST_F(TemperamentTest, ResultsAreClampedToTheScaleTuneSpan) {
  int32_t offsets[12];
  for (int t = 0; t < kTemperamentCount; ++t) {
    for (int k = 0; k < 12; ++k) {
      ASSERT_TRUE(ComputeTemperament(t, k, offsets));
      for (int n = 0; n < 12; ++n) {
        EXPECT_GE(offsets[n], -63);
        EXPECT_LE(offsets[n], 63);
      }
    }
  }
  // Just Minor on B flat.
  ASSERT_TRUE(ComputeTemperament(7, 10, offsets));
  // Reference row[11] = 3; C sharp is degree 3 (31 - 3), note 8 degree 10 (33 - 3).
  EXPECT_EQ(offsets[1], 28);
  EXPECT_EQ(offsets[8], 30);
}

// Twelve offsets change, yet the listener gets a single 0x030D0400. The part must start
// unmodified, so that this change is the one that sets the flag.
TEST_F(TemperamentTest, OneNotificationAndAFirstChangeMark) {
  Params(4).SetModified(0);
  listener.params.clear();
  ASSERT_EQ(model.SetTemperament(4, 2, 0, kNotifyAll), 1);
  EXPECT_EQ(listener.Count(0x030D0400), 1);
  EXPECT_EQ(listener.Count(0x01270400), 1);
  EXPECT_EQ(Params(4).GetModified(), 1u);
  EXPECT_NE(Part(4).GetDirtyBits() & kDirtyPitch, 0u);
  listener.params.clear();
  ASSERT_EQ(model.SetTemperament(4, 3, 0, kNotifyReportOnly), 1);
  EXPECT_TRUE(listener.params.empty());
}

TEST_F(TemperamentTest, ATemperamentOrKeyOutsideItsSpanChangesNothing) {
  // Temperament 1 leaves offsets other than zero. If a bad key were accepted together with
  // temperament 0, the zeroed offsets would differ from the saved ones.
  ASSERT_EQ(model.SetTemperament(1, 1, 0, kNotifyReportOnly), 1);
  const Offsets before = ScaleTune(1);
  listener.params.clear();
  struct Case {
    int part, temperament, key;
  };
  for (const Case c : {Case{1, 8, 0}, Case{1, -1, 0}, Case{1, 0, 12}, Case{1, 0, -1}, Case{16, 0, 0}}) {
    EXPECT_EQ(model.SetTemperament(c.part, c.temperament, c.key, kNotifyAll), 0);
  }
  EXPECT_EQ(ScaleTune(1), before);
  EXPECT_TRUE(listener.params.empty());
}

class ToneSteppingTest : public LibraryModelFixture {
 protected:
  // The bank travels as two controller values, 134 as 1 and 6, and takes effect with the program
  // change, which therefore comes last. A failed assertion leaves this helper but does not stop
  // the calling test.
  void Select(int part, uint32_t bank, uint32_t program) {
    Part(part).OnControlChange(0, static_cast<int32_t>(bank / 128));
    Part(part).OnControlChange(32, static_cast<int32_t>(bank % 128));
    Part(part).OnProgramChange(static_cast<int32_t>(program));
    ASSERT_EQ(Params(part).GetBank(), bank);
    ASSERT_EQ(Params(part).GetProgram(), program);
  }
};

// Banks have different lengths and are not contiguous: after bank 6 comes 128, and after the last
// tone, 134/35, stepping wraps to 0/0. Stepping back has to find the last program of the bank
// before, such as 33 in bank 0.
TEST_F(ToneSteppingTest, StepsCrossBankEndsBothWays) {
  struct Case {
    uint32_t bank, program;
    bool forward;
    uint32_t newBank, newProgram;
  };
  const Case cases[] = {
      {0, 5, true, 0, 6},      {0, 33, true, 1, 0},  {6, 2, true, 128, 0},  {134, 35, true, 0, 0},
      {0, 0, false, 134, 35},  {1, 0, false, 0, 33}, {128, 0, false, 6, 2}, {4, 27, true, 5, 0},
      {133, 35, true, 134, 0}, {5, 10, false, 5, 9},
  };
  for (const Case& c : cases) {
    Select(3, c.bank, c.program);
    EXPECT_EQ(c.forward ? model.SelectNextTone(3, kNotifyAll) : model.SelectPreviousTone(3, kNotifyAll), 1);
    EXPECT_EQ(Params(3).GetBank(), c.newBank) << c.bank << "/" << c.program << (c.forward ? " +" : " -");
    EXPECT_EQ(Params(3).GetProgram(), c.newProgram) << c.bank << "/" << c.program << (c.forward ? " +" : " -");
  }
}

// Reading the register would continue in bank 3; the expected tone is 2/5, right after the applied
// 2/4.
TEST_F(ToneSteppingTest, SteppingStartsFromTheAppliedToneNotTheBankRegister) {
  Select(0, 2, 4);
  // A bank select without a program change moves only the register.
  Part(0).OnControlChange(32, 3);
  ASSERT_EQ(model.SelectNextTone(0, kNotifyAll), 1);
  EXPECT_EQ(Params(0).GetBank(), 2u);
  EXPECT_EQ(Params(0).GetProgram(), 5u);
}

TEST_F(ToneSteppingTest, ModeOneStillAnnouncesTheProgram) {
  Select(2, 0, 0);
  listener.params.clear();
  ASSERT_EQ(model.SelectNextTone(2, kNotifyReportOnly), 1);
  // The counts under kNotifyReportOnly serve as the baseline: kNotifyAll adds exactly one
  // 0x01040200, while the program id is sent equally often in both modes.
  const int toneAll = listener.Count(0x01040200);
  const int programAll = listener.Count(0x01000200);
  listener.params.clear();
  ASSERT_EQ(model.SelectNextTone(2, kNotifyAll), 1);
  EXPECT_EQ(listener.Count(0x01040200), toneAll + 1);
  EXPECT_EQ(listener.Count(0x01000200), programAll);
  EXPECT_GE(programAll, 1);
}

}  // namespace
