/*
 * Fixes the memory layout and the numbers that host and plug-in share across a C boundary. The
 * host reaches the plug-in through the function pointers in AEffect, the plug-in reaches the host
 * through audioMasterCallback, and in both directions the opcode decides what index, value, ptr
 * and opt hold. Event lists carry pointers to records with a common header, told apart by their
 * type. The static_asserts stop the build when a change moves a checked field or resizes a checked
 * record.
 */
#pragma once
// The VST 2 binary interface as hosts on Linux use it, written from its public
// facts: the effect record, the opcodes we answer or send, the event lists,
// the pin properties and the editor rectangle. Pointer-sized fields are
// intptr_t so that 64-bit hosts see the layout they expect.
#include <cstddef>
#include <cstdint>

struct AEffect;

using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                         float opt);
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                           float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// A four-character code, the first character in the most significant byte.
constexpr int32_t MakeFourCharCode(char a, char b, char c, char d) {
  // Each char passes through uint8_t first so that a negative one does not spread sign bits over
  // its neighbours, and the shifts are done unsigned. 'V', 's', 't', 'P' are 0x56, 0x73, 0x74,
  // 0x50 and give 0x56737450.
  return static_cast<int32_t>(
      (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
      (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

inline constexpr int32_t kEffectMagic = MakeFourCharCode('V', 's', 't', 'P');

struct AEffect {
  int32_t magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // accumulating
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  intptr_t resvd1;
  intptr_t resvd2;
  int32_t initialDelay;
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  void* object;  // the kit object behind the record
  void* user;    // free for the host
  int32_t uniqueID;
  int32_t version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];
};
static_assert(offsetof(AEffect, dispatcher) == sizeof(void*), "dispatcher follows the magic, pointer aligned");
// The width test comes first, so this check and the next each hold trivially on the other width.
// On 64 bits uniqueID lands at 112 because 4 bytes of padding follow both magic and flags.
static_assert(sizeof(void*) != 8 || (sizeof(AEffect) == 192 && offsetof(AEffect, uniqueID) == 112),
              "64-bit effect record layout");
static_assert(sizeof(void*) != 4 || (sizeof(AEffect) == 144 && offsetof(AEffect, uniqueID) == 72),
              "32-bit effect record layout");

// Effect record flags.
enum : int32_t {
  effFlagsHasEditor = 1 << 0,
  effFlagsHasClip = 1 << 1,
  effFlagsHasVu = 1 << 2,
  effFlagsCanMono = 1 << 3,
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  // Bits 6 and 7 are skipped, so this is 0x100.
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
};

// Host to plug-in.
enum : int32_t {
  // The values are the contract with the host: the gaps, such as 36 to 42, must stay, and no entry
  // may be renumbered.
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effGetVu = 9,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditDraw = 16,
  effEditMouse = 17,
  effEditKey = 18,
  effEditIdle = 19,
  effEditTop = 20,
  effEditSleep = 21,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetNumProgramCategories = 28,
  effGetProgramNameIndexed = 29,
  effCopyProgram = 30,
  effConnectInput = 31,
  effConnectOutput = 32,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetBlockSizeAndSampleRate = 43,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetErrorText = 46,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effKeysRequired = 57,
  effGetVstVersion = 58,
};

// Plug-in to host.
enum : int32_t {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
};

enum VstPlugCategory : int32_t {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

// Text lengths the host reserves (plus the terminating zero).
enum : int32_t {
  kVstMaxProgNameLen = 24,
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
};

enum : int32_t { kVstMidiType = 1, kVstSysExType = 6 };

// type, byteSize, deltaFrames and flags lie at the same offsets in all three event structs, so a
// reader can test type through this one before casting to the specific record.
struct VstEvent {
  int32_t type;
  int32_t byteSize;  // bytes after this field and deltaFrames
  int32_t deltaFrames;
  int32_t flags;
  char data[16];
};
static_assert(sizeof(VstEvent) == 32, "VstEvent layout");

struct VstMidiEvent {
  int32_t type;
  // CControllerEchoQueue fills in 24: the 32 bytes of the record less type and byteSize.
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  int32_t noteLength;
  int32_t noteOffset;
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent layout");

// Refers to its data by pointer, so its size follows the pointer width: 48 bytes with 8-byte
// pointers, 32 with 4-byte ones.
struct VstMidiSysexEvent {
  int32_t type;
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  int32_t dumpBytes;
  intptr_t resvd1;
  char* sysexDump;
  intptr_t resvd2;
};

// A list of events; the host allocates room for numEvents pointers.
struct VstEvents {
  int32_t numEvents;
  intptr_t reserved;
  // Two slots are only the declared size; numEvents is the count to go by. CControllerEchoQueue
  // passes a list of its own with the same start and 256 slots.
  VstEvent* events[2];
};
// Where pointers have 8 bytes numEvents is padded to that size, so events starts at 16 there and
// at 8 on 32 bits.
static_assert(offsetof(VstEvents, events) == 2 * sizeof(void*), "VstEvents layout");

enum : int32_t { kVstPinIsActive = 1 << 0, kVstPinIsStereo = 1 << 1, kVstPinUseSpeaker = 1 << 2 };

struct VstPinProperties {
  char label[64];
  int32_t flags;
  int32_t arrangementType;
  char shortLabel[8];
  char future[48];
};
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");

struct ERect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
static_assert(sizeof(ERect) == 8, "ERect layout");
