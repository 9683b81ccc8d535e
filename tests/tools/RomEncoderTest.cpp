/*
 * Round-trips synthetic looped tones through the wave encoder: each is added, the finished image
 * is taken, and an independent reading of the format and the encoder's own decoder must agree on
 * it exactly. A second test uses silent waves to probe page allocation, where a page would
 * overflow, is filled exactly or could never hold the wave. The image is taken only after the last
 * wave meant to be stored.
 */
#include "tools/dataset/RomEncoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A plain reading of the sample code: each byte a signed delta, its shift the
// nibble at (page start + (p div 32) mod 32768), low nibble when bit 4 of p is
// clear; the accumulator adds (d x 2^24) >> ((10 - s) mod 32) and wraps.
std::vector<int32_t> ReferenceDecode(const std::vector<uint8_t>& rom, const EncodedWave& wave, size_t count) {
  std::vector<int32_t> out;
  uint32_t accumulator = 0;
  uint32_t p = wave.start;
  for (size_t k = 0; k < count; ++k) {
    const uint32_t page = p & ~0xFFFFFu;
    // One table byte serves 32 samples, each nibble 16 of them. At page offset 40000 the byte is
    // 1250, and bit 4 is clear, so the low nibble applies.
    const uint8_t table = rom[page + ((p / 32) % 32768)];
    const int shift = (p & 16) == 0 ? (table & 15) : (table >> 4);
    const int32_t d = static_cast<int8_t>(rom[p]);
    // The mask wraps nibbles above 10 to large shifts: 10 adds d x 2^24 whole, 0 shifts it right
    // by 10, and 15 shifts by 27, leaving -16 to 15.
    accumulator += static_cast<uint32_t>(static_cast<int32_t>(static_cast<uint32_t>(d) << 24) >> ((10 - shift) & 31));
    out.push_back(static_cast<int32_t>(accumulator));
    // The end is inclusive and the accumulator carries over the jump, so the loop repeats exactly
    // only if its deltas sum to zero modulo 2^32.
    p = p == wave.end ? wave.loopStart : p + 1;
  }
  return out;
}

// Whole cycles make the period loopable from the end of the attack; dividing by 1.3 keeps the sum
// of both sines within the peak.
std::vector<int32_t> Tone(size_t attack, size_t period, double cycles, double peak) {
  std::vector<int32_t> targets(attack + period);
  for (size_t n = 0; n < targets.size(); ++n) {
    const double ramp = std::min(1.0, n / static_cast<double>(attack));
    const double x = std::sin(6.283185307179586 * cycles * n / period) +
                     0.3 * std::sin(6.283185307179586 * 7 * cycles * n / period + 1.0);
    targets[n] = static_cast<int32_t>(std::lround(ramp * x / 1.3 * peak * 2147483648.0));
  }
  return targets;
}

TEST(RomEncoderTest, DecodesCloseToTheTargetsAndLoopsWithoutASeam) {
  CRomEncoder encoder;
  struct Case {
    size_t attack, period;
    double cycles, peak;
  };
  const Case cases[] = {{1000, 4410, 10, 0.4}, {333, 5000, 123, 0.9}, {17, 777, 1, 0.001}};
  std::vector<std::pair<EncodedWave, std::vector<int32_t>>> waves;
  for (const Case& c : cases) {
    EncodedWave wave;
    const std::vector<int32_t> targets = Tone(c.attack, c.period, c.cycles, c.peak);
    ASSERT_TRUE(encoder.AddWave(targets, static_cast<uint32_t>(c.attack), wave));
    EXPECT_GE(wave.start % CRomEncoder::kPageSize, CRomEncoder::kShiftTableSize);
    EXPECT_EQ(wave.end - wave.start + 1, targets.size());
    waves.push_back({wave, targets});
  }
  const std::vector<uint8_t> rom = encoder.TakeImage();
  ASSERT_EQ(rom.size() % CRomEncoder::kPageSize, 0u);
  for (const auto& [wave, targets] : waves) {
    const size_t loop = wave.end - wave.loopStart + 1;
    const std::vector<int32_t> decoded = ReferenceDecode(rom, wave, targets.size() + 3 * loop);
    EXPECT_EQ(decoded, CRomEncoder::Decode(rom, wave, static_cast<uint32_t>(decoded.size())));
    double worst = 0.0;
    for (size_t i = 0; i < targets.size(); ++i) worst = std::max(worst, std::fabs(double(decoded[i]) - targets[i]));
    EXPECT_LT(worst / 2147483648.0, 0.004);
    // Every pass through the loop decodes the very same values.
    for (size_t i = wave.loopStart - wave.start; i < targets.size(); ++i) {
      ASSERT_EQ(decoded[i], decoded[i + loop]) << i;
      ASSERT_EQ(decoded[i], decoded[i + 3 * loop]) << i;
    }
  }
}

TEST(RomEncoderTest, WavesNeverCrossIntoTheNextPagesTable) {
  CRomEncoder encoder;
  // Two such waves need 1,200,000 bytes, more than one page of 2^20, so the second has to open a
  // new page.
  const std::vector<int32_t> big(600000, 0);
  EncodedWave first, second;
  ASSERT_TRUE(encoder.AddWave(big, 599000, first));
  ASSERT_TRUE(encoder.AddWave(big, 599000, second));
  EXPECT_EQ(second.start, CRomEncoder::kPageSize + CRomEncoder::kShiftTableSize);
  EXPECT_EQ(encoder.GetPageCount(), 2u);
  // A wave that fills the rest of a page exactly: the next starts on a new page, after its table.
  const std::vector<int32_t> rest(CRomEncoder::kPageSize - (second.end + 1 - CRomEncoder::kPageSize), 0);
  EncodedWave filling, after;
  ASSERT_TRUE(encoder.AddWave(rest, 0, filling));
  EXPECT_EQ(filling.end, 2 * CRomEncoder::kPageSize - 1);
  ASSERT_TRUE(encoder.AddWave(big, 0, after));
  EXPECT_EQ(after.start, 2 * CRomEncoder::kPageSize + CRomEncoder::kShiftTableSize);
  EXPECT_EQ(encoder.TakeImage().size(), 3u * CRomEncoder::kPageSize);
  // One sample more than a page can hold behind its table: such a wave is refused, not split.
  const std::vector<int32_t> tooBig(CRomEncoder::kPageSize - CRomEncoder::kShiftTableSize + 1, 0);
  EncodedWave none;
  EXPECT_FALSE(encoder.AddWave(tooBig, 0, none));
  EXPECT_FALSE(encoder.AddWave({}, 0, none));
}

}  // namespace
