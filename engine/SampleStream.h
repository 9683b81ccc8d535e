#pragma once
#include <cstdint>

// One sample stream: what the generator asks the renderer to play this block.
// Every per-frame value has a current value (the renderer's running value at
// the start of the block), a target (its value at the end of the block) and a
// per-frame delta; the generator writes targets and deltas, the renderer ramps
// the current values and sets them to their targets at the end of the block.
struct SampleStream {
  uint8_t active;  // 1 while the stream is in its part's list
  uint8_t kind;    // the note's kind; the renderer does not read it
  uint8_t unused0;
  uint8_t part;        // 0..15: the part list that holds the stream
  uint32_t loopField;  // (loop start - start) x 4096, kept for the generator
  uint32_t unused1;
  uint32_t phase;       // bits 15-24 ring slot, bits 0-14 fraction; modulo 2^25
  uint32_t incrementA;  // 17.15 step while the countdown is positive
  uint32_t incrementB;  // step once the countdown is 0 or below
  int32_t countdown;    // lowered by every frame's step

  float filterFreq;
  float filterDamping;
  float filterFreqTarget;
  float filterDampingTarget;
  float filterFreqDelta;
  float filterDampingDelta;
  float bandState;
  float lowState;
  uint32_t filterType;  // 0..6

  float amplitude;
  float leftGain;
  float rightGain;
  float amplitudeTarget;
  float leftGainTarget;
  float rightGainTarget;
  float amplitudeDelta;
  float leftGainDelta;
  float rightGainDelta;

  float reverbSend;
  float chorusSend;
  float reverbSendTarget;
  float chorusSendTarget;
  float reverbSendDelta;
  float chorusSendDelta;

  uint8_t ending;          // the note's amplitude envelope is idle or releasing
  uint32_t oneShotLength;  // samples the stream may consume; 0 = no limit
  uint32_t consumed;       // samples consumed so far
};
static_assert(sizeof(SampleStream) == 136, "SampleStream layout");

// Ring slots per stream, and the guard copies of slots 0..3 kept after them so
// a four-tap read at slot 1021..1023 needs no wrap.
inline constexpr uint32_t kStreamRingSlots = 1024;
inline constexpr uint32_t kStreamRingGuard = 4;
inline constexpr uint32_t kStreamRingFloats = kStreamRingSlots + kStreamRingGuard;

// Loop modes of a decoder state.
enum : uint32_t {
  kLoopForward = 0,
  kLoopAlternating = 1,
  kLoopOneShot = 2,
  kLoopBackward = 6,
};

// The decoder's position in one stream's wave. The generator sets it up when
// the stream starts; only the decoder advances it.
struct StreamDecoderState {
  float* ring;          // kStreamRingFloats floats
  uint32_t writeIndex;  // next ring slot to fill, 0..1023
  uint32_t romIndex;    // which wave ROM (0..4) holds the wave
  int32_t position;     // byte position of the next sample to decode
  int32_t loopLength;   // distance of the jump made at the end position
  int32_t endPosition;  // where the loop rule applies
  int32_t direction;    // +1 or -1 (alternating mode)
  uint32_t loopMode;    // 0..6
  int32_t accumulator;  // the running sample value
};
