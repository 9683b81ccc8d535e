#pragma once
#include <cstdint>

#include "engine/GeneratorCommand.h"

// The records through which a voice describes a note to its generator, the
// command codes it posts and the generator's status word. Units: times in
// seconds, pitches in cents, levels and depths as linear factors, pan as a
// signed 16-bit value with 0 at the centre.

struct SharedLfoClock;

inline constexpr int kPartialCount = 4;
inline constexpr int kWaveSlotCount = 4;
inline constexpr int kStreamsPerGenerator = 8;

// Kinds of note (GeneratorParams::kind).
enum : uint8_t {
  kNoteKindPatch = 0,   // four partials
  kNoteKindRhythm = 1,  // one partial with up to four wave slots
};

// Delay modes of a partial (PartialParams::delayMode).
enum : uint32_t {
  kDelayKeyOn = 0,        // after the key-on delay; a full delay after an early release
  kDelayKeyOnCancel = 1,  // after the key-on delay; an early release cancels it
  kDelayKeyOff = 2,       // a delay time after the release
  kDelayNone = 3,         // at once
};

// LFO fade modes (LfoParams::fadeMode).
enum : uint32_t {
  kLfoFadeInAfterKeyOn = 0,
  kLfoFadeOutAfterKeyOn = 1,
  kLfoFadeInAfterKeyOff = 2,
  kLfoFadeOutAfterKeyOff = 3,
};

// LFO depth slots (PartialParams::lfo1Depths, lfo2Depths).
enum : int {
  kLfoDepthPitch = 0,  // on the faded output
  kLfoDepthFilter = 1,
  kLfoDepthAmplitude = 2,
  kLfoDepthPan = 3,
  kLfoDepthPitchUnfaded = 4,  // on the unfaded value
  kLfoDepthCount = 5,
};

// Loop mode bits the generator reads (the decoder reads the whole mode).
enum : uint32_t {
  kLoopModeOneShot = 2,   // bit 1: played once, the stream ends after end - start samples
  kLoopModeBackward = 4,  // bit 2: played backwards, the decoder starts at the end
};

struct LfoParams {
  uint32_t waveform;      // 0..10
  float period;           // seconds per cycle
  uint32_t offset;        // 0..4: -0.5, -0.25, 0, +0.25, +0.5
  SharedLfoClock* clock;  // null: the phase restarts at every note
  uint32_t fadeMode;      // kLfoFade...
  float delayTime;        // seconds
  float fadeTime;         // seconds
};

// One wave of a slot: addresses are sample positions in the wave ROM.
struct WaveAddress {
  uint32_t romIndex;
  uint32_t start;  // 0: no wave
  uint32_t loopStart;
  uint32_t end;
  uint32_t loopMode;
  float pitchOffsetA;  // cents, while the stream's countdown runs
  float pitchOffsetB;  // cents, afterwards
};

struct WaveSlot {
  uint32_t levelCode;  // 0 x0.5, 1 x1, 2 x2, 3 x4
  float level;         // a rhythm key's per-wave level (patch partials: 1.0)
  int16_t panOffset;   // a rhythm key's per-wave pan offset (patch partials: 0)
  WaveAddress firstWave;
  WaveAddress secondWave;  // a start other than 0 makes the slot stereo
};

struct PartialParams {
  uint8_t on;
  uint32_t delayMode;  // kDelay...
  float delayTime;
  float levelFactor;  // 1.0 at note on; not read by the generator
  float panGain;      // on both pan gains
  float reverbSend;
  float chorusSend;
  int16_t pan;
  uint32_t sustainSwitch;  // 0: the envelopes run through and ignore an ordinary release

  float pitchEnvTimes[4];  // the fourth is the release time
  float pitchEnvLevels[5];
  float pitchEnvDepth;  // cents per unit of envelope output
  float pitch;          // static offset in cents

  float filterEnvTimes[4];
  float filterEnvLevels[5];
  float filterEnvDepth;  // cutoff units per unit of envelope output
  float cutoffOffset;    // cutoff units
  uint32_t filterType;   // 0..6
  uint8_t cutoffValue;   // 0..127
  uint8_t resonance;     // 0..127

  float ampEnvTimes[4];
  float ampEnvLevels[5];  // start and end are set to 0 by the generator at every start
  float level;

  LfoParams lfo1;
  float lfo1Depths[kLfoDepthCount];
  LfoParams lfo2;
  float lfo2Depths[kLfoDepthCount];

  WaveSlot waveSlots[kWaveSlotCount];  // a patch partial uses the first

  float glideTime;  // 0: no glide
  float glideFrom;  // cents
  float glideTo;    // cents
};

struct GeneratorParams {
  uint8_t part;  // 0..15
  uint8_t kind;  // kNoteKind...
  uint32_t voiceCount;
  uint32_t crossfadeSwitch;  // nonzero: the crossfade ramp weights the partials
  PartialParams partials[kPartialCount];
};

// GeneratorStatus flags.
enum : uint16_t {
  kStatusSounding = 1,
  kStatusPending = 2,  // cleared at the start of every block
  kStatusReleased = 4,
};
