/*
 * Drives CPartParams through its setters, its two stored forms and its change notification. Pack
 * and Unpack carry a shorter form that leaves out mixer and selection settings, while WriteImage
 * and ReadImage carry a fuller one that includes them. The setters refuse most out-of-range
 * values, whereas both readers must cope with arbitrary bytes, so the tests probe the two sides
 * separately. Byte offsets are pinned as literals, because a round trip alone would still pass if
 * writer and reader moved a field together. Tests that need notifications attach the record to a
 * registry and collect the ids sent.
 */
#include "controller/PartParams.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "controller/MasterSettings.h"
#include "controller/model/ListenerRegistry.h"

namespace {

// Keeps ids in arrival order with repeats, so a test can check how many broadcasts were sent as
// well as which ones.
struct ChangeRecorder : IMidiListener {
  std::vector<int32_t> ids;
  void OnParameterChanged(int32_t id) override { ids.push_back(id); }
};

// A record attached to a registry, as a part's own record is.
struct AttachedRecord : ::testing::Test {
  // Members are destroyed in reverse order, so params goes first, while the registry whose address
  // it was given still exists. Keep params declared last.
  CListenerRegistry registry;
  ChangeRecorder recorder;
  CPartParams params;
  void SetUp() override {
    // The index becomes part of the broadcast id: part 5 gives 0x01270500, with the 05 in the
    // third byte.
    params.SetPartIndex(5);
    params.AttachBlock(nullptr, &registry, nullptr);
    // Subscribing comes last so that nothing sent during setup could reach the recorder and upset
    // the counts.
    registry.Subscribe(&recorder);
  }
};

// Compares the complete images byte by byte, so a new field is covered as soon as WriteImage
// stores it. Both buffers start zeroed, which keeps bytes the writer might leave alone from
// differing by chance.
void ExpectSameState(const CPartParams& a, const CPartParams& b) {
  std::array<uint8_t, CPartParams::kImageSize> ia{}, ib{};
  a.WriteImage(ia.data());
  b.WriteImage(ib.data());
  EXPECT_EQ(0, std::memcmp(ia.data(), ib.data(), ia.size()));
}

}  // namespace

TEST(PartParams, FreshRecordHasTheDefaults) {
  CPartParams p;
  EXPECT_EQ(100, p.GetVolume());
  EXPECT_EQ(0, p.GetPan());
  EXPECT_EQ(40, p.GetReverbSend());
  EXPECT_EQ(0, p.GetChorusSend());
  EXPECT_EQ(2, p.GetBendRange());
  EXPECT_EQ(7, p.GetEqMidFreq());
  EXPECT_EQ(1, p.GetEqMidQ());
  // The default value and the default cents are not conversions of each other: value 37 converts
  // to 50.9269 cents, yet a fresh record holds exactly 50. The difference disappears once the
  // record has been unpacked.
  EXPECT_EQ(37, p.GetModDepthValue());
  EXPECT_FLOAT_EQ(50.0f, p.GetModDepthCents());
  EXPECT_EQ(0, p.GetModDepthSemitones());
  EXPECT_EQ(63, p.GetModDepthFine());
  EXPECT_EQ(127, p.GetKeyRangeUpper());
  EXPECT_EQ(0, p.GetKeyRangeLower());
  EXPECT_EQ(0u, p.GetModified());
  EXPECT_EQ(1u, p.GetPoly());
  EXPECT_EQ(1u, p.GetSameKeyCut());
  EXPECT_EQ(8192u, p.GetFineTuneRpnValue());
  EXPECT_EQ(4400u, p.GetFineTuneReference());
  // Keys 21 and 108 are the two ends of the rhythm key range; the setters refuse 20 and 109.
  EXPECT_EQ(64, p.GetRhythmKeySpare(21));
  EXPECT_EQ(64, p.GetRhythmKeySpare(108));
  EXPECT_STREQ("", p.GetName());
}

TEST(PartParams, PackRoundTripOfFreshAndEditedRecords) {
  CPartParams fresh;
  std::array<uint8_t, CPartParams::kPackedSize> buf{};
  EXPECT_EQ(441, fresh.Pack(buf.data()));
  CPartParams other;
  EXPECT_EQ(441, other.Unpack(buf.data(), 0));
  // Packing the unpacked record again and comparing the bytes covers every packed field, including
  // those without a check of their own.
  std::array<uint8_t, CPartParams::kPackedSize> again{};
  other.Pack(again.data());
  EXPECT_EQ(buf, again);
  // The packed depth is the value; its cents come back through the conversion.
  EXPECT_NEAR(50.9269f, other.GetModDepthCents(), 1e-4f);

  // Many of these values sit at a limit (-48, -2, -12, 127, -63) or at the end of a table (note
  // 11, keys 21 and 108), where a lost sign or an index off by one would show.
  CPartParams edited;
  ASSERT_TRUE(edited.SetFineTune(-37));
  ASSERT_TRUE(edited.SetCoarseTune(-48));
  ASSERT_TRUE(edited.SetVelocityCurve(-2));
  ASSERT_TRUE(edited.SetEqMidGain(-12));
  ASSERT_TRUE(edited.SetModDepthValue(127));
  ASSERT_TRUE(edited.SetScaleTune(11, -63));
  ASSERT_TRUE(edited.SetRhythmKeyCoarse(108, -48));
  ASSERT_TRUE(edited.SetRhythmKeyFine(21, 50));
  ASSERT_TRUE(edited.SetRhythmKeySpare(60, 3));
  ASSERT_TRUE(edited.SetRhythmKeyStereoOff(100, 1));
  ASSERT_TRUE(edited.SetName("Strings Ensemble"));
  ASSERT_TRUE(edited.SetKeyRangeLower(30));
  ASSERT_TRUE(edited.SetKeyRangeUpper(90));
  ASSERT_TRUE(edited.SetVelocityAttackSens(-63));
  edited.SetPhraseNumber(0x01020304);
  edited.SetToneMenuCode(0xA0B0C0D0);
  ASSERT_TRUE(edited.SetPreviewKey(72));
  edited.Pack(buf.data());
  EXPECT_EQ(1, buf[0]);
  EXPECT_EQ(0xDB, buf[36]);   // fine tune -37 as a signed byte
  EXPECT_EQ(0x04, buf[427]);  // little-endian phrase number
  EXPECT_EQ(0x01, buf[430]);
  // The upper key is stored ahead of the lower one, the reverse of how a range is usually read.
  EXPECT_EQ(90, buf[435]);
  EXPECT_EQ(30, buf[436]);
  CPartParams back;
  // Version 3 must read the same bytes that version 0 does; the two share the 441-byte size.
  back.Unpack(buf.data(), 3);
  EXPECT_EQ(-37, back.GetFineTuneCentsInt());
  EXPECT_FLOAT_EQ(-37.0f, back.GetFineTuneCents());
  // The reference has to follow the fine tune that was read, so the expected figure is computed
  // from -37 cents instead of being written out.
  EXPECT_EQ(CMasterSettings::HzFromCents(-37.0f), back.GetFineTuneReference());
  EXPECT_EQ(-48, back.GetRhythmKeyCoarse(108));
  EXPECT_EQ(50, back.GetRhythmKeyFine(21));
  EXPECT_EQ(1, back.GetRhythmKeyStereoOff(100));
  EXPECT_STREQ("Strings Ensemble", back.GetName());
  EXPECT_EQ(90, back.GetKeyRangeUpper());
  EXPECT_EQ(30, back.GetKeyRangeLower());
  EXPECT_EQ(0x01020304u, back.GetPhraseNumber());
  EXPECT_EQ(0xA0B0C0D0u, back.GetToneMenuCode());
  EXPECT_EQ(72u, back.GetPreviewKey());
  EXPECT_EQ(127, back.GetModDepthValue());
  EXPECT_EQ(-2, back.GetVelocityCurve());
}

// Every value set on the first record differs from its default, so finding defaults in the second
// proves that the packed bytes did not carry them.
TEST(PartParams, PackedFormLeavesOutMixerAndSelection) {
  CPartParams a;
  a.SetVolume(5);
  a.SetPan(-20);
  a.SetReverbSend(1);
  a.SetProgram(9);
  a.SetReceiveChannel(3);
  std::array<uint8_t, CPartParams::kPackedSize> buf{};
  a.Pack(buf.data());
  CPartParams b;
  b.Unpack(buf.data(), 0);
  EXPECT_EQ(100, b.GetVolume());
  EXPECT_EQ(0, b.GetPan());
  EXPECT_EQ(40, b.GetReverbSend());
  EXPECT_EQ(0u, b.GetProgram());
  EXPECT_EQ(0u, b.GetReceiveChannel());
}

TEST(PartParams, PackedSizeByVersion) {
  EXPECT_EQ(441, CPartParams::PackedSize(0));
  EXPECT_EQ(441, CPartParams::PackedSize(3));
  EXPECT_EQ(301, CPartParams::PackedSize(1));
  EXPECT_EQ(301, CPartParams::PackedSize(2));
}

// The stored keys are applied one after the other, upper first, each checked against the range
// held at that moment. With 127/0 held and 60/70 stored, 60 is accepted, then 70 is refused for
// not being below 60, giving 60/0. With 50/40 held and 30/20 stored, 30 is refused against the
// held 40, then 20 is accepted, giving 50/20. The result can therefore mix held and stored keys.
TEST(PartParams, UnpackKeepsTheKeyRangeInvariant) {
  struct Case {
    int holdUpper, holdLower, storedUpper, storedLower, wantUpper, wantLower;
  };
  const Case cases[] = {
      {127, 0, 60, 70, 60, 0},
      {50, 40, 30, 20, 50, 20},
      {127, 0, 90, 10, 90, 10},
      {127, 0, 255, 255, 127, 0},  // bytes beyond the key range cannot become keys
  };
  for (const Case& c : cases) {
    CPartParams holder;
    ASSERT_TRUE(holder.SetKeyRangeLower(c.holdLower));
    ASSERT_TRUE(holder.SetKeyRangeUpper(c.holdUpper));
    std::array<uint8_t, CPartParams::kPackedSize> buf{};
    // A default record supplies valid bytes everywhere else, so only the two key bytes patched
    // below vary between cases.
    CPartParams().Pack(buf.data());
    buf[435] = static_cast<uint8_t>(c.storedUpper);
    buf[436] = static_cast<uint8_t>(c.storedLower);
    holder.Unpack(buf.data(), 0);
    EXPECT_EQ(c.wantUpper, holder.GetKeyRangeUpper()) << c.storedUpper << "/" << c.storedLower;
    EXPECT_EQ(c.wantLower, holder.GetKeyRangeLower()) << c.storedUpper << "/" << c.storedLower;
    EXPECT_GT(holder.GetKeyRangeUpper(), holder.GetKeyRangeLower());
  }
}

// Stored forms may hold any byte; fields that index tables must stay in range.
TEST(PartParams, UnpackClampsTableIndexesAndTerminatesTheName) {
  std::array<uint8_t, CPartParams::kPackedSize> buf{};
  // 127 exceeds the limits of the middle frequency (16), its Q (4), the gains (12) and the bend
  // range (24), so each has to be clamped down. The velocity curve gets -128 to test the lower
  // side as well.
  buf.fill(0x7F);
  buf[16] = 0x80;  // velocity curve -128
  buf[435] = 127;
  buf[436] = 0;
  CPartParams p;
  p.Unpack(buf.data(), 0);
  EXPECT_EQ(-2, p.GetVelocityCurve());
  EXPECT_EQ(16, p.GetEqMidFreq());
  EXPECT_EQ(4, p.GetEqMidQ());
  EXPECT_EQ(12, p.GetEqLowGain());
  EXPECT_EQ(-12 <= p.GetEqMidGain() && p.GetEqMidGain() <= 12, true);
  EXPECT_EQ(24, p.GetBendRange());
  EXPECT_LE(p.GetPreviewKey(), 127u);
  // The filled buffer has no zero byte, so the terminator must come from Unpack; without it strlen
  // would run on past the name.
  EXPECT_EQ(31u, std::strlen(p.GetName()));
  EXPECT_EQ(127, p.GetModDepthValue());
}

TEST(PartParams, ImageLayoutAndRoundTrip) {
  CPartParams a;
  a.SetPartIndex(7);
  a.SetReceiveChannel(16);
  a.SetBank(0x0281);
  a.SetProgram(99);
  a.SetVolume(12);
  a.SetChorusSend(127);
  a.SetFineTuneRpnValue(16383);
  a.SetName("Horns");
  a.SetRhythmKeySpare(108, 1);
  a.SetModWheelOff(1);
  a.SetPreviewKey(64);
  std::array<uint8_t, CPartParams::kImageSize> img{};
  a.WriteImage(img.data());
  // The first sixteen bytes are expected to be zero, and the receive channel follows at 16.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(0, img[i]) << i;
  EXPECT_EQ(16, img[16]);
  // Multi-byte fields are little-endian: bank 0x0281 is stored as 0x81, then 0x02.
  EXPECT_EQ(0x81, img[20]);
  EXPECT_EQ(0x02, img[21]);
  EXPECT_EQ(99, img[24]);
  EXPECT_EQ(1, img[32]);  // modified
  EXPECT_EQ(12, img[43]);
  EXPECT_EQ(127, img[62]);
  EXPECT_EQ(37, img[70]);
  EXPECT_EQ(0xFF, img[92]);  // RPN value 16383, low byte
  EXPECT_EQ(0x3F, img[93]);
  EXPECT_EQ(1, img[363]);
  EXPECT_EQ('H', img[365]);
  EXPECT_EQ(127, img[397]);
  EXPECT_EQ(1, img[491]);
  EXPECT_EQ(64, img[500]);

  CPartParams b;
  // A different index on the target shows that ReadImage leaves the part index alone: 3 survives
  // an image written by part 7. Both records then move to index 0, so that this intended
  // difference cannot fail the comparison.
  b.SetPartIndex(3);
  b.ReadImage(img.data());
  EXPECT_EQ(3u, b.GetPartIndex());
  b.SetPartIndex(0);
  a.SetPartIndex(0);
  ExpectSameState(a, b);
}

TEST(PartParams, ReadImageClampsIndexesAndName) {
  std::array<uint8_t, CPartParams::kImageSize> img{};
  img.fill(0xFF);
  CPartParams p;
  p.ReadImage(img.data());
  EXPECT_EQ(16u, p.GetReceiveChannel());
  EXPECT_EQ(127u, p.GetProgram());
  EXPECT_EQ(127, p.GetVolume());
  // As a signed byte 0xFF is -1, which lies within -2..2 and is kept. The middle frequency treats
  // the same byte as 255 and clamps it to 16.
  EXPECT_EQ(-1, p.GetVelocityCurve());
  EXPECT_EQ(16, p.GetEqMidFreq());
  EXPECT_EQ(31u, std::strlen(p.GetName()));
  EXPECT_EQ(127, p.GetKeyRangeUpper());  // 255/255 is no key range: ours stays
  EXPECT_EQ(0, p.GetKeyRangeLower());
}

// Most of these arguments are one step past a limit, such as 49 against 48 or 25 against 24. A
// refused setter must also leave the modified flag clear, otherwise a failed edit would mark the
// record as changed.
TEST(PartParams, SettersRefuseOutOfRangeAndChangeNothing) {
  CPartParams p;
  EXPECT_FALSE(p.SetCoarseTune(49));
  EXPECT_FALSE(p.SetCharacter(-37));
  EXPECT_FALSE(p.SetVelocityCurve(3));
  EXPECT_FALSE(p.SetEqMidFreq(17));
  EXPECT_FALSE(p.SetBendRange(25));
  EXPECT_FALSE(p.SetFineTune(101));
  EXPECT_FALSE(p.SetScaleTune(12, 0));
  EXPECT_FALSE(p.SetScaleTune(-1, 0));
  EXPECT_FALSE(p.SetRhythmKeyCoarse(20, 0));
  EXPECT_FALSE(p.SetRhythmKeyFine(109, 0));
  EXPECT_FALSE(p.SetRhythmKeyFine(60, 51));
  EXPECT_FALSE(p.SetKeyRangeUpper(0));  // must stay above the lower key
  EXPECT_FALSE(p.SetKeyRangeLower(127));
  EXPECT_FALSE(p.SetName("0123456789012345678901234567890123"));
  EXPECT_FALSE(p.SetReceiveChannel(17));
  EXPECT_EQ(0u, p.GetModified());
  EXPECT_EQ(0, p.GetCoarseTune());
  EXPECT_EQ(127, p.GetKeyRangeUpper());
  // Scale tune clamps the cents instead of refusing them.
  EXPECT_TRUE(p.SetScaleTune(3, 200));
  EXPECT_EQ(63, p.GetScaleTune(3));
}

// The figures fit cents = 600 * (value / 127)^2: value 37 gives 600 * 1369 / 16129 = 50.9269. The
// way back drops the fraction, so 50 cents, about 36.66, becomes 36, and converting there and back
// can lose a step.
TEST(PartParams, ModulationDepthConversions) {
  CPartParams p;
  p.LevelFromValue(127);
  EXPECT_EQ(600.0f, p.GetModDepthCents());
  // The top of the range reads as 5 semitones with a full fine part, not as 6 semitones with none.
  EXPECT_EQ(5, p.GetModDepthSemitones());
  EXPECT_EQ(127, p.GetModDepthFine());
  p.LevelFromValue(37);
  EXPECT_NEAR(50.9269f, p.GetModDepthCents(), 1e-4f);
  EXPECT_EQ(0, p.GetModDepthSemitones());
  EXPECT_EQ(65, p.GetModDepthFine());
  p.LevelFromValue(200);
  EXPECT_EQ(127, p.GetModDepthValue());
  EXPECT_EQ(600.0f, p.GetModDepthCents());
  EXPECT_EQ(127, CPartParams::ValueFromLevel(600.0f));
  EXPECT_EQ(36, CPartParams::ValueFromLevel(50.0f));
  EXPECT_EQ(0, CPartParams::ValueFromLevel(-5.0f));
  ASSERT_TRUE(p.SetModDepthCents(50.0f));
  EXPECT_EQ(0, p.GetModDepthSemitones());
  EXPECT_EQ(63, p.GetModDepthFine());
}

// Only a change of the modified flag is broadcast here, not each edit. The first edit raises it
// and sends one id, the second finds it raised and stays silent, clearing it sends the id again,
// and clearing it twice adds nothing.
TEST_F(AttachedRecord, FirstChangeBroadcastsModifiedOnce) {
  ASSERT_TRUE(params.SetCutoff(10));
  ASSERT_TRUE(params.SetResonance(-10));
  EXPECT_FALSE(params.SetCutoff(100));
  ASSERT_EQ(1u, recorder.ids.size());
  EXPECT_EQ(0x01270500, recorder.ids[0]);
  EXPECT_EQ(1u, params.GetModified());
  params.SetModified(0);
  ASSERT_EQ(2u, recorder.ids.size());
  EXPECT_EQ(0x01270500, recorder.ids[1]);
  params.SetModified(0);
  EXPECT_EQ(2u, recorder.ids.size());
}

TEST_F(AttachedRecord, RefusedChangeBroadcastsNothing) {
  EXPECT_FALSE(params.SetScaleTune(12, 5));
  EXPECT_FALSE(params.SetVolume(128));
  EXPECT_TRUE(recorder.ids.empty());
}

TEST_F(AttachedRecord, UnpackSendsNoNotification) {
  std::array<uint8_t, CPartParams::kPackedSize> buf{};
  CPartParams source;
  source.SetCutoff(5);
  source.Pack(buf.data());
  params.Unpack(buf.data(), 0);
  // The flag goes from 0 to 1 without a broadcast, unlike with a setter, so code that unpacks into
  // an attached record has to tell listeners itself.
  EXPECT_EQ(1u, params.GetModified());
  EXPECT_TRUE(recorder.ids.empty());
}

TEST(PartParams, CopySettingsKeepsSelectionAndMixer) {
  CPartParams src;
  src.SetCutoff(20);
  src.SetName("Flute");
  src.SetFineTune(50);
  // The fine tune RPN value stays behind although other tuning and tone settings are copied, so
  // the target still has 8192 at the end.
  src.SetFineTuneRpnValue(0);
  src.SetVolume(1);
  src.SetPan(30);
  src.SetProgram(4);
  src.SetPartOff(1);
  src.SetPreviewKey(48);
  CPartParams dst;
  dst.SetPartIndex(2);
  dst.SetReceiveChannel(9);
  dst.CopySettings(src);
  EXPECT_EQ(20, dst.GetCutoff());
  EXPECT_STREQ("Flute", dst.GetName());
  EXPECT_EQ(48u, dst.GetPreviewKey());
  EXPECT_EQ(100, dst.GetVolume());
  EXPECT_EQ(0, dst.GetPan());
  EXPECT_EQ(0u, dst.GetProgram());
  EXPECT_EQ(0u, dst.GetPartOff());
  // The source is modified by now, but the copy neither takes over its flag nor raises the
  // target's own.
  EXPECT_EQ(0u, dst.GetModified());
  EXPECT_EQ(9u, dst.GetReceiveChannel());
  EXPECT_EQ(2u, dst.GetPartIndex());
  EXPECT_EQ(8192u, dst.GetFineTuneRpnValue());
}
