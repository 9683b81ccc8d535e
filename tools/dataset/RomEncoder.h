#pragma once
#include <cstdint>
#include <vector>

// Where an encoded wave lies in its wave ROM image (sample positions).
struct EncodedWave {
  uint32_t start = 0;
  uint32_t loopStart = 0;
  uint32_t end = 0;
};

// Encodes waves into the pages of one wave ROM image: every page starts with a
// 32,768-byte shift table (one nibble per 16 samples), the rest holds signed
// 8-bit deltas; a sample adds delta x 2^(14 + shift) to a 32-bit accumulator.
class CRomEncoder {
 public:
  static constexpr uint32_t kPageSize = 1048576;
  static constexpr uint32_t kShiftTableSize = 32768;
  static constexpr uint32_t kGroup = 16;  // samples that share one shift
  static constexpr int kMaxShift = 10;

  // targets: the accumulator value wanted after each sample (full scale is
  // +-2^31). The wave plays targets[0..n-1] and then loops from loopIndex to
  // the end, so the last sample must bring the accumulator back to its value
  // before loopIndex; the encoder closes the loop exactly. False when the wave
  // does not fit a page or the loop cannot be closed.
  bool AddWave(const std::vector<int32_t>& targets, uint32_t loopIndex, EncodedWave& out);

  // The image: whole pages (at least one).
  std::vector<uint8_t> TakeImage();
  uint32_t GetPageCount() const;

  // What a decoder makes of the image from `start` on for `count` samples,
  // following a forward loop (loop length end - loopStart); for tests and checks.
  static std::vector<int32_t> Decode(const std::vector<uint8_t>& image, const EncodedWave& wave, uint32_t count);

 private:
  void NewPage();
  void SetShift(uint64_t position, int shift);

  std::vector<uint8_t> m_image;
  uint64_t m_next = 0;  // next free sample position
};
