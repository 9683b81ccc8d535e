#pragma once
#include <cstdint>

#include "engine/SampleStream.h"

// The wave ROM code: every sample byte is a signed 8-bit delta; each page of
// 1,048,576 bytes starts with a 32,768-byte table of 4-bit shifts, one nibble
// per 16 samples. A stream's accumulator (wrapping modulo 2^32) adds
// (delta x 2^24) >> ((10 - shift) mod 32) per sample, so full scale is +-2^31.
namespace stream_decoder {

inline constexpr uint32_t kPageMask = ~static_cast<uint32_t>(0xFFFFF);
// Samples the decoder keeps behind the read index; a ring with fewer free
// slots than this gets no refill.
inline constexpr uint32_t kKeepBehind = 10;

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
  uint8_t shifts = rom[(position & kPageMask) + ((position >> 5) & 32767)];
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
    case kLoopOneShot:
      p = p == end ? p - length : p + 1;
      break;
    case kLoopAlternating:
      if (s.direction == 1 && p == end) {
        s.direction = -1;
      } else if (s.direction == -1 && p == end - length) {
        s.direction = 1;
      } else {
        p += static_cast<uint32_t>(s.direction);
      }
      break;
    case kLoopBackward:
      p = p == end ? p + length : p - 1;
      break;
    default:
      break;
  }
  s.position = static_cast<int32_t>(p);
}

inline bool DecodesSamples(uint32_t loopMode) {
  return loopMode <= kLoopOneShot || loopMode == kLoopBackward;
}

// What a build brings to the decoder: Build::ToFloat (its integer-to-float
// conversion) and Build::DecodeGroups (rom, position, groups, accumulator,
// out): whole groups of 16 samples from a position on a group boundary
// inside the image, each group under its own shift nibble, returning the new
// accumulator.

// The shift byte of the 32 samples that hold `position` (inside the image):
// the low nibble serves the first 16, the high nibble the next.
inline uint32_t ShiftByteAt(const uint8_t* rom, uint32_t position) {
  return rom[(position & kPageMask) + ((position >> 5) & 32767)];
}

// The shift nibble of the 16 samples that hold `position` (inside the image).
inline uint32_t ShiftAt(const uint8_t* rom, uint32_t position) {
  return (ShiftByteAt(rom, position) >> ((position >> 2) & 4)) & 15;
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

// `count` samples (inside the image) that share one shift, one after another.
template <typename Build>
uint32_t DecodeOneShift(const uint8_t* bytes, uint32_t shift, uint32_t count, uint32_t accumulator, float* out) {
  if (shift <= 10) {
    // Up to shift 10 the code is d x 2^(14 + shift): one shift instead of two.
    const uint32_t up = 14 + shift;
    for (uint32_t i = 0; i < count; ++i) {
      accumulator += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[i]))) << up;
      out[i] = Build::ToFloat(static_cast<int32_t>(accumulator));
    }
    return accumulator;
  }
  for (uint32_t i = 0; i < count; ++i) {
    accumulator += static_cast<uint32_t>(ScaledDelta(bytes[i], shift));
    out[i] = Build::ToFloat(static_cast<int32_t>(accumulator));
  }
  return accumulator;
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
  // The samples up to the first group boundary, the whole groups of 16 that
  // share one shift nibble, then the rest.
  // (A run that ends on the image's last sample has no shift byte after it.)
  uint32_t head = (16 - (first & 15)) & 15;
  if (head > count) head = count;
  if (head > 0) accumulator = DecodeOneShift<Build>(rom + first, ShiftAt(rom, first), head, accumulator, ring);
  const uint32_t groups = (count - head) / 16;
  accumulator = Build::DecodeGroups(rom, first + head, groups, accumulator, ring + head);
  const uint32_t done = head + 16 * groups;
  if (done == count) return accumulator;
  return DecodeOneShift<Build>(rom + first + done, ShiftAt(rom, first + done), count - done, accumulator, ring + done);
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
  bool upwards = s.loopMode == kLoopForward || s.loopMode == kLoopOneShot ||
                 (s.loopMode == kLoopAlternating && s.direction == 1);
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
    case kLoopBackward:
      s.position = static_cast<int32_t>(end + length);
      break;
    default:
      s.position = static_cast<int32_t>(end - length);
      break;
  }
  return count;
}

// Refills one stream's ring up to kKeepBehind slots behind its read index
// (the ring slot of its phase); equal indices count as an empty ring.
template <typename Build>
void RefillRing(StreamDecoderState& s, uint32_t phase, const uint8_t* rom, uint32_t romSize) {
  uint32_t read = (phase >> 15) & (kStreamRingSlots - 1);
  uint32_t first = s.writeIndex & (kStreamRingSlots - 1);
  uint32_t budget = kStreamRingSlots;
  if (read != first) {
    uint32_t free = (read - first) & (kStreamRingSlots - 1);
    if (free <= kKeepBehind) return;
    budget = free - kKeepBehind;
  } else if (s.loopMode == kLoopAlternating) {
    s.direction = 1;
  }
  if (!DecodesSamples(s.loopMode)) return;
  float* ring = s.ring;
  uint32_t write = first;
  for (uint32_t left = budget; left > 0;) {
    uint32_t room = kStreamRingSlots - write;
    uint32_t done = DecodeSegment<Build>(s, left < room ? left : room, rom, romSize, ring + write);
    write = (write + done) & (kStreamRingSlots - 1);
    left -= done;
  }
  s.writeIndex = write;
  for (uint32_t j = 0; j < kStreamRingGuard; ++j) {
    if (((j - first) & (kStreamRingSlots - 1)) < budget) ring[kStreamRingSlots + j] = ring[j];
  }
}

// The portable group decoder: one sample after another.
inline uint32_t DecodeGroupsScalar(const uint8_t* rom, uint32_t position, uint32_t groups, uint32_t accumulator,
                                   float* out) {
  for (uint32_t g = 0; g < groups; ++g, position += 16, out += 16) {
    const uint32_t shift = ShiftAt(rom, position);
    for (uint32_t i = 0; i < 16; ++i) {
      accumulator += static_cast<uint32_t>(ScaledDelta(rom[position + i], shift));
      out[i] = static_cast<float>(static_cast<int32_t>(accumulator));
    }
  }
  return accumulator;
}

}  // namespace stream_decoder
