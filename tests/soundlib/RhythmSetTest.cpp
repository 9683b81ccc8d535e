/*
 * Checks a rhythm set by itself: its defaults, its flat working image and its way through the
 * packed form. The image holds the shared blocks in the first 298 bytes and then 88 keys of 193
 * bytes, and GetByte and SetByte address the same layout. Packing goes through a one-record
 * CRhythmBank, whose record is edited in place.
 */
#include "soundlib/RhythmSet.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "RecordFill.h"
#include "soundlib/RhythmBank.h"

namespace {

TEST(RhythmSet, NewSetDefaults) {
  const CRhythmSet set;
  char name[13];
  set.Common().GetName(name);
  EXPECT_STREQ(name, "INIT RHYTHM ");
  EXPECT_EQ(set.Common().GetValue14(), 120u);
  for (int k = 0; k < CRhythmSet::kKeys; ++k) {
    const CRhythmKey& key = *set.Key(k);
    key.GetName(name);
    EXPECT_STREQ(name, "            ");
    EXPECT_EQ(key.GetField(CRhythmKey::kSourceNote), 60u);
    EXPECT_EQ(key.GetLevel(), 127u);
    EXPECT_EQ(key.GetPan(), 64u);
    EXPECT_EQ(key.IsWaveOn(0), 1u);
    EXPECT_EQ(key.GetWaveGroup(0), 1u);
    EXPECT_EQ(key.GetWaveNumber1(0), 1u);
    EXPECT_EQ(key.GetWaveNumber2(0), 0u);
    for (int l = 1; l < 4; ++l) EXPECT_EQ(key.IsWaveOn(l), 0u);
  }
  // Keys are indexed 0 to 87; an index outside gives null on either side, so callers must check
  // before use.
  EXPECT_EQ(set.Key(88), nullptr);
  EXPECT_EQ(set.Key(-1), nullptr);
  EXPECT_EQ(set.Key(0)->GetAmpEnvTime(3), 10u);
  EXPECT_EQ(set.Key(0)->GetLevelVelocitySens(), 96u);
}

TEST(RhythmSet, WorkingImageLayout) {
  CRhythmSet set;
  set.Key(87)->Data()[kRhythmKeyFields - 1] = 33;
  set.Key(0)->SetName("Kick");
  std::vector<uint8_t> image(CRhythmSet::kWorkingSize);
  set.SaveImage(image.data());
  // 298 + 88 * 193 is 17282, which makes 17281 the last valid index.
  EXPECT_EQ(image[17281], 33) << "key 108 ends at the last working byte";
  EXPECT_EQ(image[298], 'K');
  EXPECT_EQ(set.GetByte(17281), 33u);
  EXPECT_EQ(set.GetByte(17282), 0u);
  CRhythmSet loaded;
  loaded.LoadImage(image.data());
  EXPECT_TRUE(loaded == set);
  loaded.SetByte(298 + 193 * 5 + CRhythmKey::LayerByte(2, 0), 1);
  EXPECT_EQ(loaded.Key(5)->IsWaveOn(2), 1u);
  EXPECT_EQ(loaded.Key(0)->SetName("A name longer than twelve"), 12);
  // The image is no longer needed and serves as the buffer for the name and its terminator.
  loaded.Key(0)->GetName(reinterpret_cast<char*>(image.data()));
  EXPECT_STREQ(reinterpret_cast<char*>(image.data()), "A name longe");
  const uint32_t letters[] = {'I', 'E', 'U', 'S'};
  for (uint32_t v = 0; v < 4; ++v) {
    loaded.Key(1)->SetWaveValue1(3, v);
    EXPECT_EQ(loaded.Key(1)->GetWaveValue1Letter(3), letters[v]);
  }
}

TEST(RhythmSet, FittingSetRoundTripsAndUnfittingLayerSwitchFallsBack) {
  std::mt19937 rng(11);
  CRhythmBank bank;
  ASSERT_TRUE(bank.Allocate(1));
  // A reference, not a copy: what is filled in here is what Pack will read.
  CRhythmSet& set = *bank.GetRecord(0);
  const FieldDescriptor* t = FieldTable();
  FillFitting(set.Common().Data(), t + kRowRhythmCommon, kRhythmCommonFields, rng);
  FillFitting(set.Block145().Data(), t + kRowRhythmBlock145, kBlock145Fields, rng);
  FillFitting(set.Block52().Data(), t + kRowRhythmBlock52, kBlock52Fields, rng);
  FillFitting(set.Block83().Data(), t + kRowRhythmBlock83, kBlock83Fields, rng);
  for (int k = 0; k < CRhythmSet::kKeys; ++k) FillFitting(set.Key(k)->Data(), t + kRowRhythmKey, kRhythmKeyFields, rng);
  // Must be copied before the next line spoils a byte, as the expected result is built from it.
  const CRhythmSet original = set;
  set.Key(4)->Data()[CRhythmKey::LayerByte(0, 0)] = 2;

  std::unique_ptr<uint8_t[]> packed;
  size_t size = 0;
  ASSERT_TRUE(bank.Pack(packed, size, 0, 1));
  EXPECT_EQ(size, 20u + 11160);
  CRhythmBank loaded;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(loaded.LoadFromMem(packed.get(), size, false, 0));
  testing::internal::GetCapturedStdout();
  CRhythmSet expected = original;
  // Only this switch may change, from 2 to its fallback 0; each other field must come back
  // exactly.
  expected.Key(4)->Data()[CRhythmKey::LayerByte(0, 0)] = 0;
  EXPECT_TRUE(*loaded.GetRecord(0) == expected);
}

}  // namespace
