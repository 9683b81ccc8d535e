#include "controller/MasterSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <thread>

#include "controller/Part.h"

namespace {

using Form = std::array<uint8_t, CMasterSettings::kPackedSize>;

// Assembles the value least significant byte first by shifting, so the checks fix the byte order
// of the form and do not depend on the machine's own order.
uint32_t U32At(const Form& f, size_t at) {
  return static_cast<uint32_t>(f[at]) | (static_cast<uint32_t>(f[at + 1]) << 8) |
         (static_cast<uint32_t>(f[at + 2]) << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}

}  // namespace

TEST(MasterSettings, FreshFormAndRoundTrip) {
  CMasterSettings m;
  Form f{};
  EXPECT_EQ(23, m.Pack(f.data()));
  EXPECT_EQ(100, f[0]);
  EXPECT_EQ(48, f[1]);
  EXPECT_EQ(120, f[2]);
  EXPECT_EQ(1, f[3]);
  EXPECT_EQ(1, f[4]);
  EXPECT_EQ(0.0f, std::bit_cast<float>(U32At(f, 5)));
  EXPECT_EQ(0u, U32At(f, 9));
  EXPECT_EQ(8192u, U32At(f, 13));
  EXPECT_EQ(4400u, U32At(f, 17));
  // The key shift is stored with 24 added: no shift is 24, and the range -24..24 fits an unsigned
  // byte as 0..48.
  EXPECT_EQ(24, f[21]);
  EXPECT_EQ(0, f[22]);

  CMasterSettings edited;
  edited.SetVolume(90);
  edited.SetVoiceLimit(128);
  edited.SetTuneCents(-12.5f);
  edited.SetKeyShift(-24);
  edited.SetFlag(1);
  edited.SetScaleTuningSwitch(0);
  edited.Pack(f.data());
  CMasterSettings back;
  // Set before Unpack so that the last check can show the receiver's own value surviving.
  back.SetToneRemain(0);
  EXPECT_EQ(23, back.Unpack(f.data(), 0));
  EXPECT_EQ(90u, back.GetVolume());
  EXPECT_EQ(128u, back.GetVoiceLimit());
  EXPECT_EQ(-12.5f, back.GetTuneCents());
  // The fraction is dropped toward zero; a floor would give -13 here.
  EXPECT_EQ(-12, back.GetTuneCentsInt());
  EXPECT_EQ(edited.GetTuneHz(), back.GetTuneHz());
  EXPECT_EQ(-24, back.GetKeyShift());
  EXPECT_EQ(1u, back.GetFlag());
  EXPECT_EQ(0u, back.GetScaleTuningSwitch());
  EXPECT_EQ(0u, back.GetToneRemain());  // tone remain is not taken from the form
}

TEST(MasterSettings, NullBufferIsRefused) {
  CMasterSettings m;
  EXPECT_EQ(-1, m.Pack(nullptr));
  EXPECT_EQ(-1, m.Unpack(nullptr, 0));
  EXPECT_EQ(23, CMasterSettings::PackedSize());
}

TEST(MasterSettings, ResetKeepsLimitFlagAndOnlySetsToneRemain) {
  CMasterSettings m;
  m.SetVoiceLimit(10);
  m.SetFlag(1);
  m.SetToneRemain(0);
  m.SetVolume(5);
  m.SetKeyShift(3);
  m.Reset(0);
  EXPECT_EQ(10u, m.GetVoiceLimit());
  EXPECT_EQ(1u, m.GetFlag());
  EXPECT_EQ(0u, m.GetToneRemain());
  EXPECT_EQ(100u, m.GetVolume());
  EXPECT_EQ(0, m.GetKeyShift());
  m.Reset(1);
  EXPECT_EQ(1u, m.GetToneRemain());
}

TEST(MasterSettings, SettersClamp) {
  CMasterSettings m;
  m.SetTuneHz(4000);
  EXPECT_EQ(4153u, m.GetTuneHz());
  EXPECT_LT(m.GetTuneCents(), -99.0f);
  m.SetTuneHz(9999);
  EXPECT_EQ(4662u, m.GetTuneHz());
  m.SetTuneCents(0.0f);
  EXPECT_EQ(4400u, m.GetTuneHz());
  m.SetTuneCents(100.0f);
  EXPECT_EQ(4662u, m.GetTuneHz());
  m.SetTuneCents(-250.0f);
  EXPECT_EQ(-100.0f, m.GetTuneCents());
  m.SetVoiceLimit(0);
  EXPECT_EQ(1u, m.GetVoiceLimit());
  m.SetVolume(300);
  EXPECT_EQ(127u, m.GetVolume());
  m.SetKeyShift(40);
  EXPECT_EQ(24, m.GetKeyShift());
}

TEST(MasterSettings, VolumeGain) {
  EXPECT_NEAR(1.0f, CMasterSettings::GainFromVolume(127), 1e-6f);
  EXPECT_EQ(0.0f, CMasterSettings::GainFromVolume(0));
}

TEST(MasterSettings, HzAndCentsConversions) {
  EXPECT_EQ(4400u, CMasterSettings::HzFromCents(0.0f));
  EXPECT_EQ(4662u, CMasterSettings::HzFromCents(100.0f));
  EXPECT_EQ(4153u, CMasterSettings::HzFromCents(-100.0f));
  EXPECT_NEAR(0.0f, CMasterSettings::CentsFromHz(4400), 1e-6f);
  // 4400 x 2^(1/12) is 4661.64 and rounds to 4662, so converting that rounded pitch back lands
  // slightly past 100 cents.
  EXPECT_NEAR(100.135f, CMasterSettings::CentsFromHz(4662), 0.001f);
}

// Every stored byte may be anything: the volume, a voice limit of 0 and the
// key shift must land in their ranges.
TEST(MasterSettings, UnpackClampsWhatIndexesOrDivides) {
  Form f{};
  // Four 0xFF bytes read as a float are a NaN. Comparisons with NaN are false, so the two cents
  // bounds below also prove that no NaN is kept.
  f.fill(0xFF);
  f[1] = 0;
  CMasterSettings m;
  m.Unpack(f.data(), 0);
  EXPECT_EQ(127u, m.GetVolume());
  EXPECT_EQ(1u, m.GetVoiceLimit());
  EXPECT_EQ(24, m.GetKeyShift());
  EXPECT_EQ(0u, m.GetFlag());  // only 1 counts as set
  EXPECT_EQ(0u, m.GetScaleTuningSwitch());
  EXPECT_GE(m.GetTuneCents(), -100.0f);
  EXPECT_LE(m.GetTuneCents(), 100.0f);
  EXPECT_GE(m.GetTuneHz(), CMasterSettings::kMinTuneHz);
  EXPECT_LE(m.GetTuneHz(), CMasterSettings::kMaxTuneHz);
  // The low ends: a stored key shift of 0 means 0 - 24 = -24, a limit of 200 is cut to 128, and a
  // tempo of 0 is raised to 1.
  f[21] = 0;
  f[1] = 200;
  f[2] = 0;
  m.Unpack(f.data(), 0);
  EXPECT_EQ(-24, m.GetKeyShift());
  EXPECT_EQ(128u, m.GetVoiceLimit());
  EXPECT_EQ(1u, m.GetTempo());
}

// The audio thread reads the settings at every note while a performance
// loads them: records of raw bytes out of every range, loaded again and again,
// never show it a value that was not brought into range first.
TEST(MasterSettings, ConcurrencyALoadingRecordIsNeverSeenOutOfRange) {
  Form wild{};
  wild.fill(0xFF);
  wild[1] = 0;   // a voice limit of 0
  wild[2] = 0;   // a tempo of 0
  wild[21] = 0;  // a key shift of -24 past its bias
  Form tame{};
  tame.fill(0);
  CMasterSettings m;
  std::atomic<bool> reading{false};
  std::atomic<bool> stop{false};
  std::thread loader([&] {
    // Loads begin once the reader is under way, so the two overlap however
    // the threads are scheduled.
    while (!reading.load()) std::this_thread::yield();
    for (int i = 0; i < 20000; ++i) m.Unpack((i % 2 == 0 ? wild : tame).data(), 0);
    stop.store(true);
  });
  int reads = 0;
  reading.store(true);
  do {
    ASSERT_GE(m.GetTempo(), 1u);
    ASSERT_GE(m.GetVoiceLimit(), 1u);
    ASSERT_LE(m.GetVoiceLimit(), 128u);
    ASSERT_LE(m.GetVolume(), 127u);
    ASSERT_GE(m.GetKeyShift(), -24);
    ASSERT_LE(m.GetKeyShift(), 24);
    const float cents = m.GetTuneCents();
    ASSERT_TRUE(cents >= -100.0f && cents <= 100.0f) << cents;
    ASSERT_GE(m.GetTuneHz(), CMasterSettings::kMinTuneHz);
    ASSERT_LE(m.GetTuneHz(), CMasterSettings::kMaxTuneHz);
    ++reads;
  } while (!stop.load());
  loader.join();
  EXPECT_GT(reads, 0);
}

// Stopping every voice also forgets the held keys; a counter left behind would
// later hold a phantom key (mono fallback, all-notes-off).
TEST(MasterSettings, SilenceAllPartsClearsTheNoteCounters) {
  CPart parts[16];
  for (auto& part : parts) part.GetChannelState().IncrementNote(60);
  CMasterSettings m;
  m.AttachBlock(parts, nullptr, nullptr);
  m.SilenceAllParts();
  for (auto& part : parts) EXPECT_EQ(0, part.GetChannelState().GetNoteCount(60));
}
