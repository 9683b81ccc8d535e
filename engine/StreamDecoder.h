#pragma once
#include <cstdint>

#include "engine/SampleStream.h"

// The wave ROM code: every sample byte is a signed 8-bit delta; each page of
// 1,048,576 bytes starts with a 32,768-byte table of 4-bit shifts, one nibble
// per 16 samples. A stream's accumulator (wrapping modulo 2^32) adds
// (delta x 2^24) >> ((10 - shift) mod 32) per sample, so full scale is +-2^31.
namespace stream_decoder {

inline constexpr uint32_t kPageBytes = 1048576;
inline constexpr uint32_t kPageMask = ~(kPageBytes - 1);
// Samples the decoder keeps behind the read index; a ring with fewer free
// slots than this gets no refill.
inline constexpr uint32_t kKeepBehind = 10;

// Where the shift byte of the 32 samples that hold `position` lies: the low
// nibble serves the first 16, the high nibble the next.
inline uint32_t ShiftByteIndex(uint32_t position) { return (position & kPageMask) + ((position >> 5) & 32767); }

// The delta code of the sample byte `code` under shift s: (code x 2^24) >> ((10 - s) mod 32).
inline int32_t ScaledDelta(uint8_t code, uint32_t shift) {
  int32_t scaled = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int8_t>(code)) << 24);
  return scaled >> ((10 - shift) & 31);
}

// The delta the sample at `position` adds to the accumulator. A position
// outside the image (or no image at all) adds nothing, so a wave record that
// points past its ROM plays silence instead of reading stray memory.
inline int32_t SampleDelta(const uint8_t* rom, uint32_t romSize, uint32_t position) {
  if (position >= romSize) return 0;
  // The shift byte lies in the same page at or before the sample, so it is inside too.
  uint8_t shifts = rom[ShiftByteIndex(position)];
  uint32_t shift = (position & 16) != 0 ? shifts >> 4 : shifts & 15;
  return ScaledDelta(rom[position], shift);
}

// Moves the position on after a sample by the state's loop mode. Arithmetic
// wraps modulo 2^32 so a stray loop length cannot overflow.
inline void AdvancePosition(StreamDecoderState& s) {
  uint32_t p = static_cast<uint32_t>(s.position);
  uint32_t end = static_cast<uint32_t>(s.endPosition);
  uint32_t length = static_cast<uint32_t>(s.loopLength);
  switch (s.loopMode) {
    case kLoopForward:
    case kLoopOneShot: p = p == end ? p - length : p + 1; break;
    case kLoopAlternating:
      if (s.direction == 1 && p == end) {
        s.direction = -1;
      } else if (s.direction == -1 && p == end - length) {
        s.direction = 1;
      } else {
        p += static_cast<uint32_t>(s.direction);
      }
      break;
    case kLoopBackward: p = p == end ? p + length : p - 1; break;
    default: break;
  }
  s.position = static_cast<int32_t>(p);
}

inline bool DecodesSamples(uint32_t loopMode) { return loopMode <= kLoopOneShot || loopMode == kLoopBackward; }

// What a build brings to the decoder: Build::ToFloat (its integer-to-float
// conversion); Build::DecodeGroups (bytes, shifts, high, groups,
// accumulator, out): whole groups of 16 samples from `bytes` (on a group
// boundary, inside the image and within one page), the first group under
// the nibble `high` (see Nibble) of the shift byte at `shifts`, the next
// ones under the nibbles that follow; returns the new accumulator; and
// Build::DecodeOneShift (bytes, shift, count, accumulator, out, readable):
// as DecodeOneShift below, `readable` bytes from `bytes` on being inside the
// image.

// The shift nibble of the 16 samples that hold `position` (inside the image).
inline uint32_t ShiftAt(const uint8_t* rom, uint32_t position) {
  return (rom[ShiftByteIndex(position)] >> ((position >> 2) & 4)) & 15;
}

// Samples i..end-1 of a run inside the image, one at a time; the samples up
// to the next group boundary (in the run's direction) share one shift, so it
// is looked up once per group. Returns end; `accumulator` runs on.
template <typename Build>
uint32_t DecodeByGroup(const uint8_t* rom, uint32_t first, int32_t step, uint32_t end, uint32_t i,
                       uint32_t& accumulator, float* ring) {
  while (i < end) {
    uint32_t position = first + static_cast<uint32_t>(step) * i;
    uint32_t inGroup = step > 0 ? 16 - (position & 15) : (position & 15) + 1;
    uint32_t stop = end - i < inGroup ? end : i + inGroup;
    uint32_t shift = ShiftAt(rom, position);
    for (; i < stop; ++i) {
      accumulator += static_cast<uint32_t>(ScaledDelta(rom[first + static_cast<uint32_t>(step) * i], shift));
      ring[i] = Build::ToFloat(static_cast<int32_t>(accumulator));
    }
  }
  return end;
}

// One sample of DecodeOneShift, k samples before `out`.
template <typename Build, bool kScaled>
inline void DecodeOneSample(const uint8_t* bytes, uint32_t shift, int k, uint32_t& accumulator, float* out) {
  if constexpr (kScaled) {
    accumulator += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[-k]))) << shift;
  } else {
    accumulator += static_cast<uint32_t>(ScaledDelta(bytes[-k], shift));
  }
  out[-k] = Build::ToFloat(static_cast<int32_t>(accumulator));
}

// Up to 15 samples of one shift, straight through from the first: `bytes`
// and `out` point past the last, so each count enters the same run of steps.
// Scaled: the shift is 14 + the shift nibble, which up to 10 gives the same
// delta with one shift instead of two.
template <typename Build, bool kScaled>
uint32_t DecodeUpTo15(const uint8_t* bytes, uint32_t shift, uint32_t count, uint32_t accumulator, float* out) {
  switch (count) {
    case 15: DecodeOneSample<Build, kScaled>(bytes, shift, 15, accumulator, out); [[fallthrough]];
    case 14: DecodeOneSample<Build, kScaled>(bytes, shift, 14, accumulator, out); [[fallthrough]];
    case 13: DecodeOneSample<Build, kScaled>(bytes, shift, 13, accumulator, out); [[fallthrough]];
    case 12: DecodeOneSample<Build, kScaled>(bytes, shift, 12, accumulator, out); [[fallthrough]];
    case 11: DecodeOneSample<Build, kScaled>(bytes, shift, 11, accumulator, out); [[fallthrough]];
    case 10: DecodeOneSample<Build, kScaled>(bytes, shift, 10, accumulator, out); [[fallthrough]];
    case 9: DecodeOneSample<Build, kScaled>(bytes, shift, 9, accumulator, out); [[fallthrough]];
    case 8: DecodeOneSample<Build, kScaled>(bytes, shift, 8, accumulator, out); [[fallthrough]];
    case 7: DecodeOneSample<Build, kScaled>(bytes, shift, 7, accumulator, out); [[fallthrough]];
    case 6: DecodeOneSample<Build, kScaled>(bytes, shift, 6, accumulator, out); [[fallthrough]];
    case 5: DecodeOneSample<Build, kScaled>(bytes, shift, 5, accumulator, out); [[fallthrough]];
    case 4: DecodeOneSample<Build, kScaled>(bytes, shift, 4, accumulator, out); [[fallthrough]];
    case 3: DecodeOneSample<Build, kScaled>(bytes, shift, 3, accumulator, out); [[fallthrough]];
    case 2: DecodeOneSample<Build, kScaled>(bytes, shift, 2, accumulator, out); [[fallthrough]];
    case 1: DecodeOneSample<Build, kScaled>(bytes, shift, 1, accumulator, out); [[fallthrough]];
    default: return accumulator;
  }
}

// `count` (at most 15) samples (inside the image) that share one shift, one after another.
template <typename Build>
uint32_t DecodeOneShift(const uint8_t* bytes, uint32_t shift, uint32_t count, uint32_t accumulator, float* out) {
  if (shift <= 10) return DecodeUpTo15<Build, true>(bytes + count, 14 + shift, count, accumulator, out + count);
  return DecodeUpTo15<Build, false>(bytes + count, shift, count, accumulator, out + count);
}

// The shift nibble of a group from its shift byte: the high nibble when
// `high` is 16, the low one when it is 0.
inline uint32_t Nibble(uint8_t shifts, uint32_t high) { return (shifts >> (high >> 2)) & 15; }

// `count` samples upwards from `first`, inside the image and within one
// page: the samples up to the first group boundary, the whole groups of 16
// that share one shift nibble, then the rest. Within a page the groups'
// nibbles follow one another, two to a byte (low, then high).
// (romSize: the image's size, for the builds' reads ahead of a short run.)
template <typename Build>
uint32_t DecodeInPage(const uint8_t* rom, uint32_t romSize, uint32_t first, uint32_t count, uint32_t accumulator,
                      float* out) {
  const uint8_t* bytes = rom + first;
  const uint8_t* shifts = rom + ShiftByteIndex(first);
  uint32_t high = first & 16;
  const uint32_t head = (0u - first) & 15;
  if (head != 0) {
    const uint32_t n = head < count ? head : count;
    accumulator = Build::DecodeOneShift(bytes, Nibble(*shifts, high), n, accumulator, out, romSize - first);
    if (n == count) return accumulator;
    bytes += n;
    out += n;
    count -= n;
    shifts += high >> 4;
    high ^= 16;
  }
  const uint32_t groups = count / 16;
  accumulator = Build::DecodeGroups(bytes, shifts, high, groups, accumulator, out);
  const uint32_t rest = count & 15;
  if (rest == 0) return accumulator;
  // The nibble after the groups'. (A run that ends on the image's last
  // sample has no shift byte after it, so it is read only for the rest.)
  const uint32_t next = (high >> 4) + groups;
  bytes += 16 * groups;
  return Build::DecodeOneShift(bytes, Nibble(shifts[next >> 1], (next & 1) << 4), rest, accumulator, out + 16 * groups,
                               romSize - static_cast<uint32_t>(bytes - rom));
}

// `count` samples upwards from `first`, the last of them inside the image,
// page by page.
template <typename Build>
uint32_t DecodeUpwards(const uint8_t* rom, uint32_t romSize, uint32_t first, uint32_t count, uint32_t accumulator,
                       float* out) {
  for (;;) {
    const uint32_t inPage = kPageBytes - (first & (kPageBytes - 1));
    if (count <= inPage) return DecodeInPage<Build>(rom, romSize, first, count, accumulator, out);
    accumulator = DecodeInPage<Build>(rom, romSize, first, inPage, accumulator, out);
    first += inPage;
    count -= inPage;
    out += inPage;
  }
}

// Decodes `count` samples at consecutive positions from `first` upwards
// (step +1) or downwards (step -1) into `ring`. A run that lies wholly inside
// the image takes the quick loops; any other run checks every position.
template <typename Build>
uint32_t DecodeRun(const uint8_t* rom, uint32_t romSize, uint32_t first, int32_t step, uint32_t count,
                   uint32_t accumulator, float* ring) {
  uint64_t low = step > 0 ? first : static_cast<uint64_t>(first) - (count - 1);
  uint64_t high = step > 0 ? static_cast<uint64_t>(first) + (count - 1) : first;
  bool inside = step > 0 ? high < romSize : (first >= count - 1 && high < romSize);
  if (!inside || low > high) {
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t position = first + static_cast<uint32_t>(step) * i;
      accumulator += static_cast<uint32_t>(SampleDelta(rom, romSize, position));
      ring[i] = Build::ToFloat(static_cast<int32_t>(accumulator));
    }
    return accumulator;
  }
  if (step < 0) {
    DecodeByGroup<Build>(rom, first, step, count, 0, accumulator, ring);
    return accumulator;
  }
  return DecodeUpwards<Build>(rom, romSize, first, count, accumulator, ring);
}

// Decodes up to `limit` samples of a stream into `ring` as runs of
// consecutive positions, applying its loop rule where a run ends; returns how
// many it decoded (at least 1). Gives the same samples as decoding one by one
// with AdvancePosition.
template <typename Build>
uint32_t DecodeSegment(StreamDecoderState& s, uint32_t limit, const uint8_t* rom, uint32_t romSize, float* ring) {
  uint32_t p = static_cast<uint32_t>(s.position);
  uint32_t end = static_cast<uint32_t>(s.endPosition);
  uint32_t length = static_cast<uint32_t>(s.loopLength);
  uint32_t accumulator = static_cast<uint32_t>(s.accumulator);
  bool upwards =
      s.loopMode == kLoopForward || s.loopMode == kLoopOneShot || (s.loopMode == kLoopAlternating && s.direction == 1);
  bool downwards = s.loopMode == kLoopBackward || (s.loopMode == kLoopAlternating && s.direction == -1);
  if (!upwards && !downwards) {
    // An alternating state without a direction: the position stays.
    accumulator = DecodeRun<Build>(rom, romSize, p, 0, limit, accumulator, ring);
    s.accumulator = static_cast<int32_t>(accumulator);
    return limit;
  }
  // The position at which this direction's rule applies.
  uint32_t turn = s.loopMode == kLoopAlternating && downwards ? end - length : end;
  uint32_t distance = upwards ? turn - p : p - turn;
  bool reachesTurn = distance < limit;
  uint32_t count = reachesTurn ? distance + 1 : limit;
  accumulator = DecodeRun<Build>(rom, romSize, p, upwards ? 1 : -1, count, accumulator, ring);
  s.accumulator = static_cast<int32_t>(accumulator);
  if (!reachesTurn) {
    s.position = static_cast<int32_t>(upwards ? p + count : p - count);
    return count;
  }
  switch (s.loopMode) {
    case kLoopAlternating:
      s.direction = -s.direction;  // the turning sample is decoded again
      s.position = static_cast<int32_t>(turn);
      break;
    case kLoopBackward: s.position = static_cast<int32_t>(end + length); break;
    default: s.position = static_cast<int32_t>(end - length); break;
  }
  return count;
}

// The guard copies of the slots among 0..3 that a pass filled (budget slots from first).
inline void CopyGuards(StreamDecoderState& s, uint32_t first, uint32_t budget) {
  // A pass that neither starts among slots 0..3 nor wraps round filled none of them.
  if (first >= kStreamRingGuard && first + budget <= kStreamRingSlots) return;
  for (uint32_t j = 0; j < kStreamRingGuard; ++j) {
    if (((j - first) & (kStreamRingSlots - 1)) < budget) s.ring[kStreamRingSlots + j] = s.ring[j];
  }
}

// Below this step (17.15) a block reads at most 127 x 7 + 5 slots ahead of
// its first, far fewer than a refill that stops up to 15 samples short of
// the full budget leaves decoded (999).
inline constexpr uint32_t kGroupAlignedStepLimit = 7 * 32768;

// The ring slots a block of at most 128 frames at steps up to `largestStep`
// reads, from the read index on: the last frame's slot (its phase's
// fraction carried) and the three taps after it.
inline uint32_t SlotsOneBlockReads(uint32_t largestStep) {
  return static_cast<uint32_t>((32767u + 127ull * largestStep) >> 15) + 4;
}

// The usual refill: a forward wave whose budget does not reach the loop's
// end, inside the image, is one run (in two parts when it wraps round the
// ring). With `alignEnd` the run stops at the last group boundary within the
// budget, so this refill and the next take whole groups of 16 samples (the
// samples are the same, only decoded a block later). False when the refill
// is not of that kind (nothing is changed then).
template <typename Build>
bool RefillInOneRun(StreamDecoderState& s, uint32_t first, uint32_t budget, const uint8_t* rom, uint32_t romSize,
                    bool alignEnd) {
  if (s.loopMode != kLoopForward && s.loopMode != kLoopOneShot) return false;
  const uint32_t p = static_cast<uint32_t>(s.position);
  if (static_cast<uint32_t>(s.endPosition) - p < budget || static_cast<uint64_t>(p) + budget > romSize) return false;
  const uint32_t past = (p + budget) & 15;
  if (alignEnd && past < budget) budget -= past;
  const uint32_t room = kStreamRingSlots - first;
  uint32_t accumulator = static_cast<uint32_t>(s.accumulator);
  if (budget <= room) {
    accumulator = DecodeUpwards<Build>(rom, romSize, p, budget, accumulator, s.ring + first);
  } else {
    accumulator = DecodeUpwards<Build>(rom, romSize, p, room, accumulator, s.ring + first);
    accumulator = DecodeUpwards<Build>(rom, romSize, p + room, budget - room, accumulator, s.ring);
  }
  s.accumulator = static_cast<int32_t>(accumulator);
  s.position = static_cast<int32_t>(p + budget);
  s.writeIndex = (first + budget) & (kStreamRingSlots - 1);
  CopyGuards(s, first, budget);
  return true;
}

// Refills one stream's ring up to kKeepBehind slots behind its read index
// (the ring slot of its phase); equal indices count as an empty ring. A
// stream whose steps this block (`largestStep`, the larger increment) are
// below kGroupAlignedStepLimit may be left up to 15 samples shorter, and is
// left as it is while the ring holds what this block reads: the refill then
// comes every few blocks, in long runs, with the same samples.
template <typename Build>
void RefillRing(StreamDecoderState& s, uint32_t phase, const uint8_t* rom, uint32_t romSize, uint32_t largestStep) {
  uint32_t read = (phase >> 15) & (kStreamRingSlots - 1);
  uint32_t first = s.writeIndex & (kStreamRingSlots - 1);
  uint32_t budget = kStreamRingSlots;
  if (read != first) {
    uint32_t free = (read - first) & (kStreamRingSlots - 1);
    if (free <= kKeepBehind) return;
    const uint32_t ahead = kStreamRingSlots - free;
    if (largestStep < kGroupAlignedStepLimit && ahead >= SlotsOneBlockReads(largestStep)) return;
    budget = free - kKeepBehind;
  } else if (s.loopMode == kLoopAlternating) {
    s.direction = 1;
  }
  if (!DecodesSamples(s.loopMode)) return;
  float* ring = s.ring;
  if (RefillInOneRun<Build>(s, first, budget, rom, romSize, largestStep < kGroupAlignedStepLimit)) return;
  uint32_t write = first;
  for (uint32_t left = budget; left > 0;) {
    uint32_t room = kStreamRingSlots - write;
    uint32_t done = DecodeSegment<Build>(s, left < room ? left : room, rom, romSize, ring + write);
    write = (write + done) & (kStreamRingSlots - 1);
    left -= done;
  }
  s.writeIndex = write;
  CopyGuards(s, first, budget);
}

// The portable group decoder: one sample after another.
inline uint32_t DecodeGroupsScalar(const uint8_t* bytes, const uint8_t* shifts, uint32_t high, uint32_t groups,
                                   uint32_t accumulator, float* out) {
  for (uint32_t g = 0; g < groups; ++g, bytes += 16, out += 16, shifts += high >> 4, high ^= 16) {
    const uint32_t shift = Nibble(*shifts, high);
    for (uint32_t i = 0; i < 16; ++i) {
      accumulator += static_cast<uint32_t>(ScaledDelta(bytes[i], shift));
      out[i] = static_cast<float>(static_cast<int32_t>(accumulator));
    }
  }
  return accumulator;
}

}  // namespace stream_decoder
