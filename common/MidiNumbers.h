#pragma once
#include <cstdint>

// The MIDI numbers the instrument acts on, by name: status bytes, controller
// numbers, the registered parameters it knows and its own non-registered ones.

// Channel messages by the high nibble of the status byte; the low nibble is the channel.
namespace MidiStatus {
enum : uint32_t {
  kNoteOff = 0x80,
  kNoteOn = 0x90,
  kKeyPressure = 0xA0,
  kControlChange = 0xB0,
  kProgramChange = 0xC0,
  kChannelPressure = 0xD0,
  kPitchBend = 0xE0,
  // The kind of every system message; as a whole byte it opens a system-exclusive message.
  kSystem = 0xF0,
  kSysExEnd = 0xF7,
};
constexpr uint32_t kKindMask = 0xF0;
constexpr uint32_t kChannelMask = 0x0F;
}  // namespace MidiStatus

// The events of a standard MIDI file's track that are no MIDI messages.
namespace MidiFile {
enum : uint8_t {
  kMetaEvent = 0xFF,  // followed by its type and length
  kMetaEndOfTrack = 0x2F,
  kMetaTempo = 0x51,  // three bytes of microseconds per quarter note
};
}  // namespace MidiFile

// Controller numbers (the first data byte of a control change).
namespace MidiCc {
enum : int32_t {
  kBankSelectMsb = 0,
  kModulation = 1,
  kBreath = 2,
  kFoot = 4,
  kPortamentoTime = 5,
  kDataEntryMsb = 6,
  kVolume = 7,
  kPan = 10,
  kExpression = 11,
  kBankSelectLsb = 32,
  kDataEntryLsb = 38,
  kHold = 64,
  kPortamento = 65,
  kSostenuto = 66,
  kSoft = 67,
  kLegato = 68,
  kHold2 = 69,
  // The sound controllers, by their usual meanings.
  kResonance = 71,
  kReleaseTime = 72,
  kAttackTime = 73,
  kBrightness = 74,
  kDecayTime = 75,
  kVibratoRate = 76,
  kVibratoDepth = 77,
  kVibratoDelay = 78,
  kPortamentoControl = 84,
  kReverbSend = 91,
  kChorusSend = 93,
  kDataIncrement = 96,
  kDataDecrement = 97,
  kNrpnLsb = 98,
  kNrpnMsb = 99,
  kRpnLsb = 100,
  kRpnMsb = 101,
  // Channel mode messages, 120 and up.
  kFirstChannelMode = 120,
  kAllSoundOff = 120,
  kResetAllControllers = 121,
  kLocalControl = 122,
  kAllNotesOff = 123,
  kOmniOff = 124,
  kOmniOn = 125,
  kMonoOn = 126,
  kPolyOn = 127,
};
constexpr int32_t kControllers = 128;
// A pedal counts as down from this value on.
constexpr int32_t kPedalDown = 64;
}  // namespace MidiCc

// Registered parameter numbers of MSB 0 (the LSB names the parameter).
namespace MidiRpn {
enum : int32_t {
  kPitchBendSensitivity = 0,
  kFineTune = 1,
  kCoarseTune = 2,
  kModulationDepthRange = 5,
};
// A parameter number byte of 127 selects no parameter.
constexpr uint8_t kNull = 127;
}  // namespace MidiRpn

// The instrument's own non-registered parameters. The rhythm key MSBs take
// the key as the LSB; MSB 88 holds the system, scale tune and effect numbers.
namespace MidiNrpn {
enum : int32_t {
  kRhythmKeyCoarse = 24,
  kRhythmKeyFine = 25,
  kRhythmKeyLevel = 26,
  kRhythmKeyPan = 28,
  kRhythmKeyReverbSend = 29,
  kRhythmKeyChorusSend = 30,
  kRhythmKeyStereoOff = 32,
  kSystem = 88,
};
// LSBs under MSB 88.
enum : int32_t {
  kScaleTuneC = 0x30,  // one per note, C to B
  kScaleTuneB = 0x3B,
  kReverbSwitch = 0x40,
  kReverbType = 0x41,
  kReverbLevel = 0x42,
  kReverbFirstParam = 0x43,
  kReverbLastParam = 0x4C,
  kReverbPreset = 0x4D,
  kChorusSwitch = 0x50,
  kChorusType = 0x51,
  kChorusSendToReverb = 0x52,
  kChorusLevel = 0x53,
  kChorusFirstParam = 0x54,
  kDelayFirstTime = 0x54,  // with the delay type, 0x54..0x56 are its three times
  kDelayLastTime = 0x56,
  kChorusLastParam = 0x5B,
  kChorusPreset = 0x5C,
  kMasterVolume = 0x70,
  kMasterTune = 0x71,
  kKeyShift = 0x72,
  kScaleTuningSwitch = 0x73,
  kSystemReset = 0x7F,
};
}  // namespace MidiNrpn

// Data values.
namespace MidiValue {
constexpr int32_t kMax = 127;  // a data byte
// The centre of a data byte: signed values are sent as value + 64, and a switch is on from here.
constexpr int32_t kCentre = 64;
// Pitch bend and the 14-bit parameter values: two data bytes, centred on 8192.
constexpr int32_t kCentre14 = 8192;
constexpr int32_t kMax14 = 16383;
}  // namespace MidiValue
